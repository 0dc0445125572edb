#include "cfdtool/system_words.h"

#include <cerrno>
#include <cstring>

namespace qs::cfdtool {

std::string system_words(const DosStatus& status) {
  // The errno each DOS result stands for (the disk layer's own mapping, read back).
  int e = EIO;
  switch (status.code) {
    case doserr::kFileNotFound: e = ENOENT; break;
    case doserr::kPathNotFound: e = ENOTDIR; break;
    case doserr::kTooManyOpenFiles: e = EMFILE; break;
    case doserr::kAccessDenied: e = EACCES; break;
    case doserr::kInvalidHandle: e = EBADF; break;
    case doserr::kNotEnoughMemory: e = ENOMEM; break;
    case doserr::kFileExists: e = EEXIST; break;
    case doserr::kDiskFull:
    case doserr::kShortWrite: e = ENOSPC; break;
    case doserr::kInvalidDrive: e = ENODEV; break;
    default: e = EIO;  // a general or device failure
  }
  return std::strerror(e);
}

}  // namespace qs::cfdtool
