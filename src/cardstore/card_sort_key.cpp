#include "cardstore/card_sort_key.h"

#include <array>
#include <cstring>

namespace qs::cardstore {
namespace {

constexpr std::array<std::uint8_t, 256> make_fold() {
  std::array<std::uint8_t, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = static_cast<std::uint8_t>(i >= 'a' && i <= 'z' ? i - 32 : i);
  return t;
}
constexpr std::array<std::uint8_t, 256> kFold = make_fold();

// The text area position of each text key's string (SortKey order; -1 for the other keys).
constexpr int kTextFieldOfKey[kSortKeys] = {
    -1, static_cast<int>(CardField::State), static_cast<int>(CardField::City),
    static_cast<int>(CardField::Company), static_cast<int>(CardField::LastName),
    static_cast<int>(CardField::Title), static_cast<int>(CardField::FirstName),
    static_cast<int>(CardField::Middle), static_cast<int>(CardField::Street), -1, -1, -1, -1, -1};

// String f of the card as the comparison sees it: a length byte that runs past the text area is
// cut at its end, as locate_strings does.
inline void find_string(const CardRecord& card, int f, std::size_t& offset, std::size_t& length) {
  std::size_t at = kTextAreaOffset;
  for (int i = 0;; ++i) {
    if (at >= kTextAreaEnd) {
      offset = kTextAreaEnd;
      length = 0;
      return;
    }
    std::size_t start = at + 1;
    std::size_t len = card.bytes[at];
    if (len > kTextAreaEnd - start) len = kTextAreaEnd - start;
    if (i == f) {
      offset = start;
      length = len;
      return;
    }
    at = start + len;
  }
}

inline std::uint64_t load_be(const std::uint8_t* p) {
  std::uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = (v << 8) | p[i];
  return v;
}

inline std::uint64_t mix(std::uint64_t h, std::uint64_t w) {
  h ^= w;
  h *= 0x9E3779B97F4A7C15ull;
  return h ^ (h >> 29);
}

}  // namespace

SortPrefixBuilder::SortPrefixBuilder(const CardOrder& order) {
  for (int i = 0; i < order.key_count(); ++i) keys_[count_++] = order.key(i);
}

SortPrefix SortPrefixBuilder::make(const CardRecord& card) const {
  std::uint8_t b[16] = {};
  std::size_t pos = 0;
  auto put = [&](const std::uint8_t* src, std::size_t n) {
    for (std::size_t i = 0; i < n && pos < 16; ++i) b[pos++] = src[i];
  };
  for (int i = 0; i < count_ && pos < 16; ++i) {
    SortKey k = keys_[i];
    switch (k) {
      case SortKey::Zipcode: put(card.bytes.data() + card_offset::kZip, 5); break;
      case SortKey::Phone: put(card.bytes.data() + card_offset::kPhone, 5); break;
      case SortKey::RefCode:
      case SortKey::Date1:
      case SortKey::Date2:
      case SortKey::Update: {
        std::size_t at = k == SortKey::RefCode ? card_offset::kRefNr
                         : k == SortKey::Date1 ? card_offset::kDate1
                         : k == SortKey::Date2 ? card_offset::kDate2
                                               : card_offset::kUpdate;
        const std::uint8_t be[2] = {card.bytes[at + 1], card.bytes[at]};
        put(be, 2);
        break;
      }
      default: {
        // A text key: its folded characters, zeros after the end. The zeros make a shorter
        // string come no later than a longer one it begins; whatever the prefix cannot tell
        // apart (a string that goes on, a zero byte in the text) the full comparison decides.
        // Nothing may follow it in the prefix, because its length varies.
        std::size_t off = 0, len = 0;
        find_string(card, kTextFieldOfKey[static_cast<int>(k)], off, len);
        for (std::size_t j = 0; j < len && pos < 16; ++j) b[pos++] = kFold[card.bytes[off + j]];
        pos = 16;
        break;
      }
    }
  }
  return {load_be(b), load_be(b + 8)};
}

std::uint64_t same_card_hash(const CardRecord& card) {
  // Everything the duplicate-test order compares: ZIP code and telephone (bytes 0 to 9), dates 1
  // and 2 and the Reference Nr (bytes 153 to 158), and the first eight strings, folded, with
  // their lengths as the comparison sees them. Not the comments, not the date of last update.
  std::uint8_t buf[kCardSize + 16] = {};
  std::memcpy(buf, card.bytes.data(), 10);
  std::memcpy(buf + 10, card.bytes.data() + card_offset::kDate1, 6);
  std::size_t n = 16;
  std::size_t at = kTextAreaOffset;
  for (int f = 0; f < 8; ++f) {
    std::size_t len = 0, start = kTextAreaEnd;
    if (at < kTextAreaEnd) {
      start = at + 1;
      len = card.bytes[at];
      if (len > kTextAreaEnd - start) len = kTextAreaEnd - start;
    }
    buf[n++] = static_cast<std::uint8_t>(len);
    for (std::size_t j = 0; j < len; ++j) buf[n++] = kFold[card.bytes[start + j]];
    at = start + len;
  }
  std::uint64_t h = 0x243F6A8885A308D3ull;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, buf + i, 8);
    h = mix(h, w);
  }
  std::uint64_t tail = 0;
  std::memcpy(&tail, buf + i, n - i);
  h = mix(h, tail ^ (static_cast<std::uint64_t>(n) << 56));
  return mix(h, h >> 31);
}

}  // namespace qs::cardstore
