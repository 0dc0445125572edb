#include "cardstore/card_compare.h"

#include <array>
#include <cstring>

namespace qs::cardstore {
namespace {

// The text area position of each text key's string (SortKey order; -1 for non-text keys).
constexpr int kTextFieldOfKey[kSortKeys] = {
    -1, static_cast<int>(CardField::State), static_cast<int>(CardField::City),
    static_cast<int>(CardField::Company), static_cast<int>(CardField::LastName),
    static_cast<int>(CardField::Title), static_cast<int>(CardField::FirstName),
    static_cast<int>(CardField::Middle), static_cast<int>(CardField::Street), -1, -1, -1, -1, -1};

// Five bytes as an unsigned big-endian number (ZIP code at offset 0, telephone at 5: eight bytes
// read from either stay inside the card).
inline int compare_bytes5(const std::uint8_t* a, const std::uint8_t* b) {
  std::uint64_t x, y;
  std::memcpy(&x, a, 8);
  std::memcpy(&y, b, 8);
  x = __builtin_bswap64(x) >> 24;
  y = __builtin_bswap64(y) >> 24;
  return x < y ? -1 : (x > y ? 1 : 0);
}

inline int compare_word(const CardRecord& a, const CardRecord& b, std::size_t at) {
  return static_cast<int>(a.word(at)) - static_cast<int>(b.word(at));
}

// Folds the bytes 'a' to 'z' of eight bytes to capitals at once; no other byte changes.
inline std::uint64_t fold8(std::uint64_t x) {
  constexpr std::uint64_t kHigh = 0x8080808080808080ull, kOnes = 0x0101010101010101ull;
  std::uint64_t low7 = x & ~kHigh;
  std::uint64_t from_a = (low7 + kOnes * (0x80 - 'a')) & kHigh;      // byte >= 'a'
  std::uint64_t past_z = (low7 + kOnes * (0x80 - 'z' - 1)) & kHigh;  // byte > 'z'
  std::uint64_t lower = from_a & ~past_z & ~x;                       // and below 0x80
  return x - (lower >> 2);                                           // 0x80 >> 2 is 0x20
}

// Texts inside cards: every text byte lies at offset 152 or below, so eight bytes read from any
// of them stay inside the 160-byte card. Bytes past the shorter text are masked off.
inline int compare_text(const std::uint8_t* a, unsigned la, const std::uint8_t* b, unsigned lb) {
  unsigned n = la < lb ? la : lb;
  for (unsigned i = 0; i < n; i += 8) {
    unsigned k = n - i < 8 ? n - i : 8;
    std::uint64_t x, y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    std::uint64_t mask = k == 8 ? ~0ull : (1ull << (8 * k)) - 1;
    x = fold8(x & mask);
    y = fold8(y & mask);
    if (x != y) return __builtin_bswap64(x) < __builtin_bswap64(y) ? -1 : 1;
  }
  return static_cast<int>(la) - static_cast<int>(lb);
}

// The nine string positions of a card, found on first need and kept for the comparison.
struct LazySpans {
  const CardRecord& card;
  bool found = false;
  TextSpans spans;
  const TextSpans& get() {
    if (!found) {
      spans = locate_strings(card);
      found = true;
    }
    return spans;
  }
};

CompareResult tie_break(std::uint8_t sa, std::uint8_t sb) {
  if (sa == sb || sa == CARD_STORED || sb == CARD_STORED) return CompareResult::Equal;
  return sa == CARD_INSERT ? CompareResult::BFirst : CompareResult::AFirst;
}

}  // namespace

CardOrder::CardOrder(const SortDescriptor& d) : descriptor_(d) {
  for (int p = 1; p <= kSortKeys; ++p) {
    for (int k = 0; k < kSortKeys; ++k) {
      if (d.priority[k] == p) {
        keys_[count_++] = static_cast<SortKey>(k);
        break;  // the lowest key with this priority
      }
    }
  }
}

CompareResult compare_keys(const CardRecord& a, const CardRecord& b, const CardOrder& order) {
  LazySpans sa{a, false, {}}, sb{b, false, {}};
  for (int i = 0; i < order.key_count(); ++i) {
    SortKey k = order.key(i);
    int d = 0;
    switch (k) {
      case SortKey::Zipcode: d = compare_bytes5(a.bytes.data() + card_offset::kZip, b.bytes.data() + card_offset::kZip); break;
      case SortKey::Phone: d = compare_bytes5(a.bytes.data() + card_offset::kPhone, b.bytes.data() + card_offset::kPhone); break;
      case SortKey::RefCode: d = compare_word(a, b, card_offset::kRefNr); break;
      case SortKey::Date1: d = compare_word(a, b, card_offset::kDate1); break;
      case SortKey::Date2: d = compare_word(a, b, card_offset::kDate2); break;
      case SortKey::Update: d = compare_word(a, b, card_offset::kUpdate); break;
      default: {
        int f = kTextFieldOfKey[static_cast<int>(k)];
        const TextSpans& ta = sa.get();
        const TextSpans& tb = sb.get();
        d = compare_text(a.bytes.data() + ta.offset[f], ta.length[f], b.bytes.data() + tb.offset[f], tb.length[f]);
        break;
      }
    }
    if (d != 0) return d < 0 ? CompareResult::AFirst : CompareResult::BFirst;
  }
  return CompareResult::Equal;
}

CompareResult compare_cards(const CardRecord& a, const CardRecord& b, const CardOrder& order) {
  CompareResult r = compare_keys(a, b, order);
  return r == CompareResult::Equal ? tie_break(a.state(), b.state()) : r;
}

CompareResult compare_cards(const CardRecord& a, const CardRecord& b, const SortDescriptor& d) {
  return compare_cards(a, b, CardOrder(d));
}

bool same_card(const CardRecord& a, const CardRecord& b) {
  static const CardOrder kDup(kDuplicateTestOrder);
  return compare_keys(a, b, kDup) == CompareResult::Equal;
}

}  // namespace qs::cardstore
