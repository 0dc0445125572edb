// The ZIP count table of a label run and its file Zipcount.cfs: how many labels went to each
// five-digit ZIP code, for the post office's sorted-mail forms. Labels printed one after the other
// with the same ZIP add to one entry; a change of ZIP starts a new one. The file is a sequence of
// 5-byte entries: the first three bytes of the packed ZIP code (the five digits) and a u16 count,
// little-endian. The ZIP REPORT prints the file as a table grouped by the first three digits.
//
// The table holds 6,399 ZIP codes. The labels of the ZIP codes that come after it is full are
// still counted, in entries of the same form that carry the mark FF FF FF in place of a ZIP code
// (no packed ZIP code begins with the nibble F), up to 65,535 labels each, after the ZIP codes.
// The report adds them to its total, so the total is always the pieces printed, and says how many
// pieces they are.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "cardstore/card_record.h"

namespace qs::listops {

inline constexpr std::size_t kZipEntrySize = 5;
inline constexpr std::size_t kZipEntriesMax = 6399;           // the ZIP codes the table holds
inline constexpr std::size_t kZipBeyondEntriesMax = 1024;     // entries of the pieces beyond them
inline constexpr std::uint8_t kZipBeyondMark = 0xFF;          // byte 0 of such an entry
// What the ZIP report reads of the file: the table and the entries beyond it.
inline constexpr std::size_t kZipFileCapacity = 32000 + kZipBeyondEntriesMax * kZipEntrySize;

class ZipCountTable {
 public:
  // Counts one label of the card; a count that would pass 65,535 starts a new entry for the
  // same ZIP. Once the table is full, every further label that does not add to the last ZIP
  // code's entry is counted beyond it.
  void count(const cardstore::CardRecord& card);
  void clear() { entries_ = 0; beyond_ = 0; }
  std::size_t entries() const { return entries_; }  // the entries beyond the table included
  // The labels counted beyond the table.
  std::uint64_t beyond() const { return beyond_; }
  // The file's bytes.
  std::span<const std::uint8_t> bytes() const { return {raw_.data() + 2, entries_ * kZipEntrySize}; }
  // The table as a buffer of the file slot layer: the byte count word, then the entries.
  std::span<std::uint8_t> slot_buffer();

 private:
  std::array<std::uint8_t, 2 + (kZipEntriesMax + kZipBeyondEntriesMax) * kZipEntrySize> raw_{};
  std::size_t entries_ = 0;
  std::uint64_t beyond_ = 0;
};

// The ZIP report's printed bytes for the file's bytes (entries: its length / 5).
std::vector<std::uint8_t> zip_report(std::span<const std::uint8_t> file_bytes);

// The pieces the file counts beyond its table of ZIP codes.
std::uint64_t zip_pieces_beyond_table(std::span<const std::uint8_t> file_bytes);

}  // namespace qs::listops
