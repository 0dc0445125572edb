// The ZIP count table of a label run and its file Zipcount.cfs: how many labels went to each
// five-digit ZIP code, for the post office's sorted-mail forms. Labels printed one after the other
// with the same ZIP add to one entry; a change of ZIP starts a new one. The file is a sequence of
// 5-byte entries: the first three bytes of the packed ZIP code (the five digits) and a u16 count,
// little-endian. The ZIP REPORT prints the file as a table grouped by the first three digits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "cardstore/card_record.h"

namespace qs::listops {

inline constexpr std::size_t kZipEntrySize = 5;
inline constexpr std::size_t kZipEntriesMax = 6399;
inline constexpr std::size_t kZipFileCapacity = 32000;

class ZipCountTable {
 public:
  void clear() { entries_ = 0; }
  // Counts one label of the card. When the table is full, labels of further ZIP codes are not
  // counted; a count that would pass 65,535 starts a new entry for the same ZIP.
  void count(const cardstore::CardRecord& card);
  std::size_t entries() const { return entries_; }
  // The file's bytes.
  std::span<const std::uint8_t> bytes() const { return {raw_.data() + 2, entries_ * kZipEntrySize}; }
  // The table as a buffer of the file slot layer: the byte count word, then the entries.
  std::span<std::uint8_t> slot_buffer();

 private:
  std::array<std::uint8_t, 2 + kZipEntriesMax * kZipEntrySize> raw_{};
  std::size_t entries_ = 0;
};

// The ZIP report's printed bytes for the file's bytes (entries: its length / 5).
std::vector<std::uint8_t> zip_report(std::span<const std::uint8_t> file_bytes);

}  // namespace qs::listops
