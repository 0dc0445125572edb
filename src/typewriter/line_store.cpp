/*
 * Edits the block of fixed records in place: setting a line writes its length byte and characters,
 * while inserting or removing one shifts the records behind it with a single memory move.
 */
#include "typewriter/line_store.h"

#include <algorithm>
#include <cstring>

namespace qs::typewriter {

void LineStore::set(int n, std::string_view s) {
  std::size_t len = std::min<std::size_t>(s.size(), kMaxLineBytes);
  std::size_t off = record_offset(n);
  block_[off] = static_cast<std::uint8_t>(len);
  std::memcpy(&block_[off + 1], s.data(), len);
}

void LineStore::clear_all() {
  for (int n = 1; n <= kRecords; ++n) clear(n);
}

void LineStore::insert_after(int n) {
  if (n >= kRecords) return;
  std::size_t from = record_offset(n + 1);
  std::size_t last = record_offset(kRecords);
  // With n = 398, record 399 moves into 400, whose old text is overwritten. Source and target
  // overlap as soon as more than one record moves, so this has to be memmove.
  std::memmove(&block_[from + kRecordSize], &block_[from], last - from);
  clear(n + 1);
}

void LineStore::remove(int n) {
  std::size_t at = record_offset(n);
  std::size_t end = record_offset(kRecords) + kRecordSize;
  std::memmove(&block_[at], &block_[at + kRecordSize], end - at - kRecordSize);
  clear(kRecords);
}

bool ends_with_page_mark(std::string_view s) {
  auto f = [](char c) { return c == 'f' || c == 'F'; };
  return s.size() >= 3 && s.back() == ']' && f(s[s.size() - 2]) && f(s[s.size() - 3]);
}

bool ends_paragraph_text(std::string_view s) {
  return (!s.empty() && s.back() == static_cast<char>(kParagraphMark)) || ends_with_page_mark(s);
}

}  // namespace qs::typewriter
