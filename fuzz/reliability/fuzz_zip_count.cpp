// Fuzzes the ZIP REPORT over Zipcount.cfs: any bytes as the file (a trailing part of an entry,
// packed digits that are no digits, counts of every size), printed as the report.
#include <cstdint>

#include "listops/zip_count.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > qs::listops::kZipFileCapacity) return 0;  // the slot reads no more
  std::vector<std::uint8_t> report = qs::listops::zip_report(std::span<const std::uint8_t>(data, size));
  volatile std::size_t n = report.size();
  (void)n;
  return 0;
}
