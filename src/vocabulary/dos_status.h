// The result of a DOS-style service: an error flag and the DOS error code. Expected failures are
// results, never exceptions: a missing file is code 2, a full disk shows up as a short write.
#pragma once

#include <cstdint>

namespace qs {

namespace doserr {
inline constexpr std::uint16_t kInvalidFunction = 1;
inline constexpr std::uint16_t kFileNotFound = 2;
inline constexpr std::uint16_t kPathNotFound = 3;
inline constexpr std::uint16_t kTooManyOpenFiles = 4;
inline constexpr std::uint16_t kAccessDenied = 5;
inline constexpr std::uint16_t kInvalidHandle = 6;
inline constexpr std::uint16_t kNotEnoughMemory = 8;
inline constexpr std::uint16_t kInvalidDrive = 15;
inline constexpr std::uint16_t kNoMoreFiles = 18;
inline constexpr std::uint16_t kDiskFull = 39;       // no room left for a new file, a flush or a rename
inline constexpr std::uint16_t kGeneralFailure = 31;
inline constexpr std::uint16_t kFileExists = 80;
inline constexpr std::uint16_t kFailOnCritical = 83;  // the critical-error handler gave up
inline constexpr std::uint16_t kShortWrite = 0xFF;    // the slot layer's "disk full"
}  // namespace doserr

struct [[nodiscard]] DosStatus {
  bool failed = false;
  std::uint16_t code = 0;

  static constexpr DosStatus ok() { return {}; }
  static constexpr DosStatus error(std::uint16_t c) { return {true, c}; }
  constexpr explicit operator bool() const { return !failed; }  // true when it worked
};

}  // namespace qs
