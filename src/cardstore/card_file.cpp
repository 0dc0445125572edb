/*
 * Builds and edits a card file's header, holding name and blocks directly as bytes in their stored
 * layout, with no separate encoding step.
 */
#include "cardstore/card_file.h"

#include <algorithm>

namespace qs::cardstore {

CardFileHeader CardFileHeader::make(std::uint8_t kind, const SortDescriptor& d) {
  CardFileHeader h;
  h.bytes[0] = 'C';
  h.bytes[1] = 'F';
  h.bytes[2] = 'D';
  h.bytes[3] = kind;
  h.set_descriptor(d);
  return h;
}

SortDescriptor CardFileHeader::descriptor() const {
  SortDescriptor d;
  std::copy_n(bytes.begin() + 4, kSortKeys, d.priority.begin());
  return d;
}

void CardFileHeader::set_descriptor(const SortDescriptor& d) {
  std::copy(d.priority.begin(), d.priority.end(), bytes.begin() + 4);
}

void HoldingName::set(std::string_view name) {
  // A longer name is cut to 31 characters, and the zero fill keeps the tail of an earlier, longer
  // name out of the header.
  std::size_t n = std::min(name.size(), kHoldingNameMax);
  bytes.fill(0);
  bytes[0] = static_cast<std::uint8_t>(n);
  std::copy_n(name.begin(), n, bytes.begin() + 1);
}

std::string HoldingName::get() const {
  // The length byte may come from a damaged file; the limit keeps the read inside the 32 bytes.
  std::size_t n = std::min<std::size_t>(bytes[0], kHoldingNameMax);
  return std::string(reinterpret_cast<const char*>(bytes.data()) + 1, n);
}

void BlockBuffer::set_card_count(int n) {
  put_u16(bytes_, 2, static_cast<std::uint16_t>(n));
  // Three cards give 482 bytes; no cards give 0 rather than 2, which card_count() also takes as
  // empty.
  set_byte_count(n == 0 ? 0 : static_cast<std::uint16_t>(2 + kCardSize * n));
}

bool BlockBuffer::append(const CardRecord& c) {
  int n = card_count();
  if (n >= kCardsPerBlock) return false;
  card(n) = c;
  set_card_count(n + 1);
  return true;
}

void take_file_sort_order(CardFileHeader& header, SortDescriptor& current) {
  if (header.kind() != 0) {
    current = header.descriptor();
    return;
  }
  header.set_kind(kKindOther);
  header.set_descriptor(kStandardSortOrder);
  current = kStandardSortOrder;
}

}  // namespace qs::cardstore
