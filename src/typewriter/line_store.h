// The typewriter's line store: one block of 32,002 bytes holding 400 fixed line records of 80
// bytes, record n (from 1) at offset 80 x n - 78, its byte 0 the line's length and bytes 1 on
// its characters. Lines 1 to 390 are the work space. Fixed records let every line be found by
// a multiplication; inserting or removing a line moves the records below it. The editor, the
// layout commands, SAVE, GET and PRINT all work on it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qs::typewriter {

inline constexpr int kRecords = 400;
inline constexpr int kWorkSpaceLines = 390;
inline constexpr int kRecordSize = 80;
inline constexpr int kMaxLineBytes = kRecordSize - 1;
inline constexpr std::size_t kLineStoreBytes = 32002;
inline constexpr std::uint8_t kParagraphMark = 0x11;

constexpr std::size_t record_offset(int n) { return static_cast<std::size_t>(kRecordSize * n - 78); }
static_assert(record_offset(kRecords) + kRecordSize == kLineStoreBytes);

class LineStore {
 public:
  LineStore() { block_.fill(0); }

  int length(int n) const { return block_[record_offset(n)]; }
  std::string_view text(int n) const {
    return {reinterpret_cast<const char*>(&block_[record_offset(n) + 1]), static_cast<std::size_t>(length(n))};
  }
  std::string str(int n) const { return std::string(text(n)); }
  // Characters beyond a record's room are a programming error; they are cut, never spilled.
  void set(int n, std::string_view s);
  void clear(int n) { block_[record_offset(n)] = 0; }
  void clear_all();

  // A new empty line after n; the records below move down one (record 400 drops out).
  void insert_after(int n);
  // Removes line n; the records below move up one and record 400 becomes empty.
  void remove(int n);

  bool ends_paragraph(int n) const { return length(n) > 0 && text(n).back() == static_cast<char>(kParagraphMark); }

 private:
  std::array<std::uint8_t, kLineStoreBytes> block_;
};

// Whether a text ends with the page mark: "]" with "F" or "f" twice before it.
bool ends_with_page_mark(std::string_view s);
// Whether a line ends a paragraph for reformatting: the paragraph mark or the page mark.
bool ends_paragraph_text(std::string_view s);

}  // namespace qs::typewriter
