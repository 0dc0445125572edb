/*
 * Counts the labels of a run by ZIP code in a fixed table and turns the saved entries into the
 * printed ZIP report. A label is compared with the last entry alone, so a ZIP code that returns
 * after another one gets a new entry. slot_buffer() hands the entries on behind a length word;
 * zip_report() and zip_pieces_beyond_table() read the same 5-byte entries without that word.
 */
#include "printing/zip_count.h"

#include <string_view>

#include "vocabulary/le_bytes.h"

namespace qs::listops {
namespace {

constexpr std::string_view kColumnHeader =
    "     ZIP   QTY   ZIP   QTY   ZIP   QTY   ZIP   QTY   ZIP   QTY   ZIP   QTY";
constexpr int kEntriesPerLine = 6;
constexpr int kPageLines = 66;
constexpr int kGroupLimit = 62;   // a group starting below this line goes to a new page
constexpr int kPageFillTo = 67;

// The report's lines with the line counter and its page rule.
struct Report {
  std::vector<std::uint8_t> out;
  int line = 0;

  void put(std::string_view s) { out.insert(out.end(), s.begin(), s.end()); }
  // Does not touch the line counter; a caller whose line must count adjusts it itself.
  void raw_line(std::string_view s = {}) {
    put(s);
    put("\r\n");
  }
  void line_out(std::string_view s = {}) {
    raw_line(s);
    // The two blank lines and the column header count as the first three lines of the new page.
    if (++line == kPageLines) {
      raw_line();
      raw_line();
      raw_line(kColumnHeader);
      line = 3;
    }
  }
};

// Pads with zeros but never cuts: with width 5, 42 gives 00042 and 123456 stays whole.
void digits(std::string& s, unsigned long v, int width) {
  std::string d = std::to_string(v);
  if (static_cast<int>(d.size()) < width) s.append(static_cast<std::size_t>(width) - d.size(), '0');
  s += d;
}

}  // namespace

void ZipCountTable::count(const cardstore::CardRecord& card) {
  std::uint8_t* e = raw_.data() + 2;
  const auto zip = card.zip();
  auto add_to_last = [&](const std::uint8_t* key) {
    if (entries_ == 0) return false;
    std::uint8_t* last = e + (entries_ - 1) * kZipEntrySize;
    const std::span<std::uint8_t> count(last + 3, 2);
    const unsigned n = get_u16(count, 0);
    if (last[0] != key[0] || last[1] != key[1] || last[2] != key[2] || n >= 0xFFFF) return false;
    put_u16(count, 0, static_cast<std::uint16_t>(n + 1));
    return true;
  };
  auto start_entry = [&](const std::uint8_t* key) {
    std::uint8_t* next = e + entries_ * kZipEntrySize;
    next[0] = key[0];
    next[1] = key[1];
    next[2] = key[2];
    next[3] = 1;
    next[4] = 0;
    ++entries_;
  };
  // After the first label counted beyond the table no ZIP entry is touched until clear(), so the
  // marked entries stay together at the end.
  if (beyond_ == 0) {
    if (add_to_last(zip.data())) return;
    if (entries_ < kZipEntriesMax) return start_entry(zip.data());
  }
  // The table is full: the label is counted beyond it.
  static constexpr std::uint8_t kMark[3] = {kZipBeyondMark, kZipBeyondMark, kZipBeyondMark};
  if (!add_to_last(kMark)) {
    // More than 67 million labels beyond the table: the last entry stays at 65,535.
    if (entries_ >= kZipEntriesMax + kZipBeyondEntriesMax) return;
    start_entry(kMark);
  }
  ++beyond_;
}

std::span<std::uint8_t> ZipCountTable::slot_buffer() {
  const std::size_t n = entries_ * kZipEntrySize;
  // At most 7,423 entries make 37,115 bytes, which the 16-bit word can hold.
  put_u16(raw_, 0, static_cast<std::uint16_t>(n));
  return {raw_.data(), 2 + n};
}

std::vector<std::uint8_t> zip_report(std::span<const std::uint8_t> file) {
  Report r;
  r.out.push_back(0x0C);  // the form feed that starts the report
  r.raw_line();
  r.raw_line("Number of pieces in each ZIP:");
  r.raw_line();
  r.line = 4;

  const std::size_t entries = file.size() / kZipEntrySize;
  std::string line;
  int in_line = 0;
  unsigned long total = 0;
  unsigned long beyond = 0;
  const std::uint8_t* previous = nullptr;
  auto end_line = [&] {
    if (in_line == 0) return;
    r.line_out(line);
    in_line = 0;
  };
  for (std::size_t i = 0; i < entries; ++i) {
    const std::uint8_t* e = file.data() + i * kZipEntrySize;
    const unsigned n = get_u16(std::span<const std::uint8_t>(e + 3, 2), 0);
    // Added before the mark is tested, because marked entries leave the loop early and still
    // belong in the total.
    total += n;
    if (e[0] == kZipBeyondMark) {
      beyond += n;  // pieces whose ZIP codes did not fit the table
      continue;
    }
    // The first three digits: the low nibble of byte 0 and byte 1.
    const bool new_group = !previous || (e[0] & 0x0F) != (previous[0] & 0x0F) || e[1] != previous[1];
    previous = e;
    if (new_group) {
      end_line();
      if (r.line > kGroupLimit) {
        while (r.line < kPageFillTo) {
          r.raw_line();
          ++r.line;
        }
        r.line = 2;
      }
      r.line_out();
      r.line_out(kColumnHeader);
    }
    if (in_line == 0) line.assign(5, ' ');
    // The bytes 00 29 82 give the digits 0 2 9 8 2, in the group 029.
    const int d[5] = {e[0] & 0x0F, e[1] >> 4, e[1] & 0x0F, e[2] >> 4, e[2] & 0x0F};
    for (int k : d) line += static_cast<char>('0' + (k > 9 ? 9 : k));
    line += ':';
    digits(line, n, 5);
    line += ' ';
    if (++in_line == kEntriesPerLine) end_line();
  }
  end_line();
  if (beyond > 0) {
    std::string note = "Pieces of ZIP codes that did not fit the table: ";
    digits(note, beyond, 5);
    r.line_out();
    r.line_out(note);
  }
  std::string last = "Number of pieces total: ";
  digits(last, total, 5);
  r.raw_line(last);
  r.out.push_back(0x0C);  // the form feed that starts the report
  return r.out;
}

std::uint64_t zip_pieces_beyond_table(std::span<const std::uint8_t> file) {
  std::uint64_t beyond = 0;
  // An incomplete entry at the end is left out: 12 bytes are read as two entries.
  for (std::size_t i = 0; i + kZipEntrySize <= file.size(); i += kZipEntrySize) {
    if (file[i] == kZipBeyondMark) beyond += get_u16(file.subspan(i + 3, 2), 0);
  }
  return beyond;
}

}  // namespace qs::listops
