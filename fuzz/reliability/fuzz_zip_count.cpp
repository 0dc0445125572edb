// Fuzzes the ZIP REPORT over Zipcount.cfs: any bytes as the file (a trailing part of an entry,
// packed digits that are no digits, counts of every size, up to the whole table), printed as the
// report. The report read back must give the file's entries in their order, each its five digits
// (a nibble above 9 shown as 9) and its count, and the sum of the counts as its total.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "listops/zip_count.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > qs::listops::kZipFileCapacity) return 0;  // the slot reads no more
  std::vector<std::uint8_t> report = qs::listops::zip_report(std::span<const std::uint8_t>(data, size));
  const std::string text(report.begin(), report.end());
  const std::size_t entries = size / qs::listops::kZipEntrySize;
  unsigned long total = 0;
  std::size_t at = 0;
  for (std::size_t i = 0; i < entries; ++i) {
    const std::uint8_t* e = data + i * qs::listops::kZipEntrySize;
    std::string zip;
    for (int k : {e[0] & 0x0F, e[1] >> 4, e[1] & 0x0F, e[2] >> 4, e[2] & 0x0F}) zip += static_cast<char>('0' + (k > 9 ? 9 : k));
    const unsigned n = e[3] | (e[4] << 8);
    std::string count = std::to_string(n);
    if (count.size() < 5) count.insert(0, 5 - count.size(), '0');
    // The entries stand in the report in the file's order, "ddddd:nnnnn".
    at = text.find(zip + ":" + count, at);
    if (at == std::string::npos) std::abort();
    at += zip.size() + 1 + count.size();
    total += n;
  }
  std::string last = std::to_string(total);
  if (last.size() < 5) last.insert(0, 5 - last.size(), '0');
  if (text.find("Number of pieces total: " + last, at) == std::string::npos) std::abort();
  return 0;
}
