/*
 * Wraps single system queries as functions that keep no state, with a fallback value where a query
 * can come back empty-handed.
 */
#include "platform/posix_system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <thread>

namespace qs::posix {

DosDate local_date() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  ::localtime_r(&now, &tm);
  // struct tm counts years from 1900 and months from 0: 124 and 2 become 2024 and 3.
  return DosDate{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

DosDate today(const std::optional<std::string>& setting) {
  if (setting) {
    // A setting that does not parse is treated as absent.
    if (auto d = parse_iso_date(*setting)) return *d;
  }
  return local_date();
}

std::uint32_t local_ticks() {
  timespec ts;
  ::clock_gettime(CLOCK_REALTIME, &ts);
  std::time_t now = ts.tv_sec;
  std::tm tm{};
  ::localtime_r(&now, &tm);
  double secs = tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec + static_cast<double>(ts.tv_nsec) / 1e9;
  // The remainder keeps the result below kTicksPerDay whatever the product is.
  return static_cast<std::uint32_t>(secs * kTicksPerSecond) % kTicksPerDay;
}

std::int64_t monotonic_microseconds() {
  timespec ts;
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

std::optional<std::string> environment(std::string_view name) {
  const char* v = std::getenv(std::string(name).c_str());
  // nullopt means unset; a variable set to nothing gives an empty string.
  if (!v) return std::nullopt;
  return std::string(v);
}

std::uint64_t physical_memory() {
  long pages = ::sysconf(_SC_PHYS_PAGES);
  long page = ::sysconf(_SC_PAGESIZE);
  // sysconf() answers -1 when it cannot tell; 1 GiB is assumed then.
  if (pages <= 0 || page <= 0) return std::uint64_t{1} << 30;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page);
}

unsigned processor_count() {
  unsigned n = std::thread::hardware_concurrency();
  // hardware_concurrency() may answer 0 for unknown.
  return n > 0 ? n : 1;
}

bool regular_file_exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string working_directory() {
  char buf[4096];
  return ::getcwd(buf, sizeof buf) ? buf : "/";
}

}  // namespace qs::posix
