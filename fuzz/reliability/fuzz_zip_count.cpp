// Fuzzes the ZIP REPORT over Zipcount.cfs: any bytes as the file (a trailing part of an entry,
// packed digits that are no digits, counts of every size, up to the whole table), printed as the
// report. The report read back must give the file's entries in their order, each its five digits
// (a nibble above 9 shown as 9) and its count, and the sum of the counts as its total. Entries
// marked as beyond the table (byte 0 is FF) are not listed: their sum has a line of its own
// before the total, which has them too.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "printing/zip_count.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > qs::listops::kZipFileCapacity) return 0;  // the slot reads no more
  std::vector<std::uint8_t> report = qs::listops::zip_report(std::span<const std::uint8_t>(data, size));
  const std::string text(report.begin(), report.end());
  const std::size_t entries = size / qs::listops::kZipEntrySize;
  unsigned long total = 0, beyond = 0;
  std::size_t at = 0;
  for (std::size_t i = 0; i < entries; ++i) {
    const std::uint8_t* e = data + i * qs::listops::kZipEntrySize;
    if (e[0] == qs::listops::kZipBeyondMark) {
      const unsigned n = e[3] | (e[4] << 8);
      beyond += n;
      total += n;
      continue;
    }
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
  auto five = [](unsigned long v) {
    std::string d = std::to_string(v);
    if (d.size() < 5) d.insert(0, 5 - d.size(), '0');
    return d;
  };
  const std::string note = "Pieces of ZIP codes that did not fit the table: ";
  if (beyond > 0) {
    at = text.find(note + five(beyond), at);
    if (at == std::string::npos) std::abort();
  } else if (text.find(note) != std::string::npos) {
    std::abort();
  }
  if (qs::listops::zip_pieces_beyond_table(std::span<const std::uint8_t>(data, size)) != beyond) std::abort();
  std::string last = std::to_string(total);
  if (last.size() < 5) last.insert(0, 5 - last.size(), '0');
  if (text.find("Number of pieces total: " + last, at) == std::string::npos) std::abort();
  return 0;
}
