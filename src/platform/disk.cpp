/*
 * Sorts POSIX errnos into DOS results in two tiers. The retry loop asks the device-level table
 * first and goes to the ordinary code table only for errnos the first does not claim, so through
 * the loop EROFS or EIO never comes out as an ordinary DOS code.
 */
#include "platform/disk.h"

#include <cerrno>

namespace qs {

bool is_critical_errno(int e, std::uint8_t& critical) {
  switch (e) {
    case EROFS: critical = 0; return true;
    case ENXIO:
    case ENODEV:
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
      critical = 2;
      return true;
    case EIO: critical = 12; return true;
    default: return false;
  }
}

std::uint16_t dos_code_for_errno(int e) {
  switch (e) {
    case ENOENT: return doserr::kFileNotFound;
    case ENOTDIR: return doserr::kPathNotFound;
    case EMFILE:
    case ENFILE: return doserr::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR: return doserr::kAccessDenied;
    case EBADF: return doserr::kInvalidHandle;
    case ENOMEM: return doserr::kNotEnoughMemory;
    case EEXIST: return doserr::kFileExists;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG: return doserr::kDiskFull;
    default: return doserr::kGeneralFailure;
  }
}

DosStatus with_critical_retries(const CriticalErrorHandler& handler, const std::function<int()>& attempt) {
  for (;;) {
    int err = attempt();
    if (err == 0) return DosStatus::ok();
    std::uint8_t critical = 0;
    // Without a handler a device-level errno fails at once. Retries have no upper limit: with a
    // lasting EIO the handler gets 12 each time until it answers Fail.
    if (is_critical_errno(err, critical)) {
      if (handler && handler(critical) == CriticalAnswer::Retry) continue;
      return DosStatus::error(doserr::kFailOnCritical);
    }
    return DosStatus::error(dos_code_for_errno(err));
  }
}

}  // namespace qs
