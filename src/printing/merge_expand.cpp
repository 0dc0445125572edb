#include "printing/merge_codes.h"

#include <algorithm>
#include <string_view>

#include "cardstore/dates.h"
#include "printing/labels.h"
#include "printing/document_format.h"
#include "printing/merge_csv.h"
#include "vocabulary/ascii.h"

// The expansion: a document copied for one card with each code of its merge table replaced by
// the card's data.
namespace qs::listops {
namespace {

using cardstore::CardField;
using cardstore::CardRecord;

constexpr std::uint8_t kCr = 0x0D;
constexpr std::uint8_t kLf = 0x0A;
constexpr std::uint8_t kFf = 0x0C;
constexpr std::uint8_t kSoftHyphen = 0xA9;
constexpr std::size_t kCommentsLine = 38;

// The output with its bound: what does not fit is cut. Bytes are text unless put as controls.
struct Out {
  ExpandedText& e;
  cardstore::TextSpans spans{};  // where the card's strings lie: found once a card, not once a code
  std::string_view field(const CardRecord& c, CardField f) const {
    const auto i = static_cast<std::size_t>(f);
    return {reinterpret_cast<const char*>(c.bytes.data()) + spans.offset[i], spans.length[i]};
  }
  void put(std::uint8_t b) {
    if (e.length < kExpandedMax) e.bytes[e.length++] = b;
  }
  void put(std::string_view s) {
    for (char c : s) put(static_cast<std::uint8_t>(c));
  }
  void control(std::uint8_t b) {
    if (e.length >= kExpandedMax) return;
    e.controls[e.length / 64] |= std::uint64_t{1} << (e.length % 64);
    e.bytes[e.length++] = b;
  }
  void written_in_utf8(std::uint8_t b) {
    if (e.length >= kExpandedMax) return;
    e.utf8[e.length / 64] |= std::uint64_t{1} << (e.length % 64);
    e.bytes[e.length++] = b;
  }
  void digit(int d) { put(static_cast<std::uint8_t>('0' + d)); }
  void two(int v) {
    digit(v / 10 % 10);
    digit(v % 10);
  }
};

constexpr std::string_view kMonthShort[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                              "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
constexpr std::string_view kMonthLong[12] = {"January", "February", "March",     "April",   "May",      "June",
                                             "July",    "August",   "September", "October", "November", "December"};

void put_date(Out& o, std::uint16_t day_number, int form) {
  const cardstore::CalendarDate c = cardstore::calendar_from_day_number(day_number);
  const int year = 1900 + c.year;
  const int month = (c.month >= 1 && c.month <= 12) ? c.month - 1 : 0;
  if (form == 2) {
    o.two(year / 100);
    o.two(year % 100);
    o.put('-');
    o.two(month + 1);
    o.put('-');
    o.two(c.day);
    return;
  }
  if (form == 0) {
    o.two(c.day);
    o.put(' ');
    o.put(kMonthShort[month]);
    o.put(' ');
  } else {
    o.put(kMonthLong[month]);
    o.put(' ');
    o.two(c.day);
    o.put(", ");
  }
  o.two(year / 100);
  o.two(year % 100);
}

// Nibble n of a packed number, high nibble first.
int nibble(std::span<const std::uint8_t, 5> p, int n) {
  const std::uint8_t b = p[static_cast<std::size_t>(n / 2)];
  return (n % 2 == 0) ? (b >> 4) : (b & 0x0F);
}
char digit_char(int d) { return static_cast<char>('0' + (d > 9 ? 9 : d)); }
// ZIP digit i (0 to 8): the first sits in the low nibble of byte 0.
char zip_digit(const CardRecord& c, int i) { return digit_char(nibble(c.zip(), i + 1)); }
char phone_digit(const CardRecord& c, int i) { return digit_char(nibble(c.phone(), i)); }

void put_phone_digits(Out& o, const CardRecord& c, int from, int count) {
  for (int i = from; i < from + count; ++i) o.put(static_cast<std::uint8_t>(phone_digit(c, i)));
}

void put_zip_text(Out& o, const CardRecord& c) {
  char z[10];
  const std::size_t n = zip_print_text(c, z);
  o.put(std::string_view(z, n));
}

void put_field(Out& o, const CardRecord& c, CardField f) { o.put(o.field(c, f)); }

void put_name_line(Out& o, const CardRecord& c) {
  for (CardField f : {CardField::Title, CardField::FirstName, CardField::Middle, CardField::LastName}) {
    std::string_view v = o.field(c, f);
    if (v.empty()) continue;
    o.put(v);
    o.put(' ');
  }
}

void put_city_line(Out& o, const CardRecord& c) {
  std::string_view city = o.field(c, CardField::City);
  std::string_view state = o.field(c, CardField::State);
  o.put(city);
  if (!city.empty()) o.put(", ");
  o.put(state);
  if (!state.empty()) o.put(' ');
  put_zip_text(o, c);
}

// The comments in lines of 38, or whole for a field of comma-separated values.
void put_comments(Out& o, const CardRecord& c, bool whole) {
  std::string_view v = o.field(c, CardField::Comments);
  for (std::size_t i = 0; i < v.size(); ++i) {
    o.put(static_cast<std::uint8_t>(v[i]));
    if (!whole && (i + 1) % kCommentsLine == 0) {
      o.control(kCr);
      o.control(kLf);
    }
  }
}

bool zip_digits_zero(const CardRecord& c, int from, int to) {
  for (int i = from; i < to; ++i) {
    if (zip_digit(c, i) != '0') return false;
  }
  return true;
}

bool phone_zero(const CardRecord& c) {
  for (int i = 0; i < 10; ++i) {
    if (phone_digit(c, i) != '0') return false;
  }
  return true;
}

// The ZIP template from its first "Z": Z writes the next digit, "-" a hyphen. As a field of
// comma-separated values a ZIP code of zeros is empty, and one whose extension is 0000 ends with
// its five digits.
void put_zip_template(Out& o, const CardRecord& c, std::span<const std::uint8_t> inside, bool csv) {
  if (csv && zip_digits_zero(c, 0, 9)) return;
  const bool five_only = csv && zip_digits_zero(c, 5, 9);
  std::size_t i = 0;
  while (i < inside.size() && ascii_upper(inside[i]) != 'Z') ++i;
  int written = 0;
  for (; i < inside.size() && written < (five_only ? 5 : 9); ++i) {
    const std::uint8_t b = inside[i];
    if (ascii_upper(b) == 'Z') o.put(static_cast<std::uint8_t>(zip_digit(c, written++)));
    else if (b == '-' || b == kSoftHyphen) o.put('-');
    else break;
  }
}

std::uint16_t card_date(const CardRecord& c, int source, std::uint16_t today) {
  switch (source) {
    case 2: return c.update_date();
    case 4: return c.date1();
    case 6: return c.date2();
    default: return today;
  }
}

// The separator of the AA telephone form: the character at that position of the code, a soft
// hyphen written as "-".
void put_separator(Out& o, std::span<const std::uint8_t> text, const MergeCode& m, std::size_t offset) {
  const std::size_t at = m.open + offset;
  if (at >= m.close) return;
  const std::uint8_t b = text[at];
  o.put(b == kSoftHyphen ? static_cast<std::uint8_t>('-') : b);
}

void expand_code(Out& o, std::span<const std::uint8_t> text, const MergeCode& m, const CardRecord& c,
                 std::uint16_t today, bool csv) {
  const std::uint8_t code = m.code;
  switch (code >> 4) {
    case 0x1:
      if (csv && phone_zero(c)) return;  // an empty telephone stays empty
      switch (code) {
        case merge::kPhoneParen:
          o.put('(');
          put_phone_digits(o, c, 0, 3);
          o.put(") ");
          put_phone_digits(o, c, 3, 3);
          o.put('-');
          put_phone_digits(o, c, 6, 4);
          break;
        case merge::kPhoneOne:
          o.put("1-");
          put_phone_digits(o, c, 0, 3);
          o.put('-');
          put_phone_digits(o, c, 3, 3);
          o.put('-');
          put_phone_digits(o, c, 6, 4);
          break;
        case merge::kPhoneLocal:
          put_phone_digits(o, c, 3, 3);
          o.put('-');
          put_phone_digits(o, c, 6, 4);
          break;
        default:
          put_phone_digits(o, c, 0, 3);
          put_separator(o, text, m, 4);
          put_phone_digits(o, c, 3, 3);
          put_separator(o, text, m, 8);
          put_phone_digits(o, c, 6, 4);
          break;
      }
      return;
    case 0x2:
      put_zip_template(o, c, text.subspan(m.open + 1u, m.close - m.open - 1u), csv);
      return;
    case 0x3:
      switch (code) {
        case merge::kNameLine: put_name_line(o, c); break;
        case merge::kTitle: put_field(o, c, CardField::Title); break;
        case merge::kFirst: put_field(o, c, CardField::FirstName); break;
        case merge::kMiddle: put_field(o, c, CardField::Middle); break;
        case merge::kLast: put_field(o, c, CardField::LastName); break;
        default: break;
      }
      return;
    case 0x4:
    case 0xC: {
      const std::uint16_t n = card_date(c, code & 0x06, today);
      if (csv && n == 0) return;  // an empty date stays empty
      put_date(o, n, (code >> 4) == 0xC ? 2 : code & 0x01);
      return;
    }
    case 0x5:
      if (code == merge::kCompany) put_field(o, c, CardField::Company);
      else if (code == merge::kStreet) put_field(o, c, CardField::Street);
      return;
    case 0x6:
      if (code == merge::kCityStZip) put_city_line(o, c);
      else if (code == merge::kCity) put_field(o, c, CardField::City);
      else if (code == merge::kState) put_field(o, c, CardField::State);
      return;
    case 0x7:
      put_comments(o, c, csv);
      return;
    case 0x8: {
      const unsigned r = c.ref_nr();
      o.two(static_cast<int>(r / 100 % 100));
      o.two(static_cast<int>(r % 100));
      return;
    }
    case 0xA:
      o.control(merge::kPageBreak);
      return;
    default:
      return;  // no expansion in this group
  }
}


void expand_range(std::span<const std::uint8_t> text, const MergeTable& table, const CardRecord& card,
                  std::uint16_t today, ExpandedText& out, std::size_t start, std::size_t to) {
  // Only the bits of the last card's text are cleared: a card's text is mostly short.
  const std::size_t used_words = std::min(ExpandedText::kWords, out.length / 64 + 1);
  std::fill_n(out.controls.begin(), used_words, std::uint64_t{0});
  std::fill_n(out.utf8.begin(), used_words, std::uint64_t{0});
  out.length = 0;
  Out o{out, cardstore::locate_strings(card)};
  const std::span<const std::uint8_t> t = text.first(std::min({text.size(), kDocumentMax, to}));
  const std::size_t n = t.size();
  int next = 0;
  std::size_t i = start;
  while (next < table.count && table.codes[static_cast<std::size_t>(next)].open < i) ++next;
  bool after_cr = false;  // a line feed next is the second half of a line end
  while (i < n && out.length < kExpandedMax) {
    if (next < table.count && table.codes[static_cast<std::size_t>(next)].open == i) {
      const MergeCode& m = table.codes[static_cast<std::size_t>(next++)];
      const std::size_t from = out.length;
      expand_code(o, t, m, card, today, table.csv);
      if (table.csv && m.code != merge::kFormFeed) make_csv_cell(out, from, m.code);
      i = m.close + 1u;
      after_cr = false;
      continue;
    }
    const std::uint8_t b = t[i++];
    if (b == kEndMark) break;
    if (table.written_in_utf8 && b >= 0x80) {
      o.written_in_utf8(b);  // a byte of a UTF-8 letter, never the typewriter's soft line end
      after_cr = false;
    } else if (b == kSoftLineEnd && i < n && t[i] == kLf) {
      o.control(kCr);  // the typewriter's soft line end is a line end like any other
      after_cr = true;
    } else if (b == kLf) {
      if (!after_cr) o.control(kCr);  // a lone line feed (a file written on Linux) ends a line too
      o.control(kLf);
      after_cr = false;
    } else if (b == kCr || b == kFf) {
      o.control(b);
      after_cr = b == kCr;
    } else {
      o.put(b);  // text: the document's PC letters as they are
      after_cr = false;
    }
  }
}

}  // namespace

void expand_for_card(std::span<const std::uint8_t> text, const MergeTable& table, const CardRecord& card,
                     std::uint16_t today, ExpandedText& out) {
  expand_range(text, table, card, today, out, table.card_text_start(), text.size());
}

void expand_header(std::span<const std::uint8_t> text, const MergeTable& table, ExpandedText& out) {
  expand_range(text, table, CardRecord{}, 0, out, 0, table.card_text_start());
}

}  // namespace qs::listops
