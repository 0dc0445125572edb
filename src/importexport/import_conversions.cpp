#include "importexport/import_conversions.h"

#include <algorithm>

#include "cardstore/dates.h"
#include "importexport/import_reader.h"
#include "printing/merge_codes.h"
#include "printing/spreadsheet_cell.h"
#include "vocabulary/ascii.h"

namespace qs::listops {

using cardstore::CardField;
using cardstore::CardRecord;
using Text = std::span<const std::uint8_t>;

namespace {

constexpr std::uint8_t kCR = 0x0D;
constexpr std::uint8_t kBlank = ' ';
constexpr std::uint8_t kShiftIn = 0x0F;  // skipped in front of a text like a blank
constexpr std::size_t kRecordBytes = kRecordRoom;

bool is_digit(std::uint8_t c) { return c >= '0' && c <= '9'; }
int nibble(std::uint8_t c) { return c & 0x0F; }

// The character at place p (from 0) of a text; places beyond its end read as "0".
std::uint8_t place(Text t, std::size_t p) { return p < t.size() ? t[p] : static_cast<std::uint8_t>('0'); }

std::size_t skip_leading(Text t) {
  std::size_t i = 0;
  while (i < t.size() && (t[i] == kBlank || t[i] == kShiftIn)) ++i;
  return i;
}

bool equal_letters(Text w, std::string_view s) {
  if (w.size() != s.size()) return false;
  for (std::size_t i = 0; i < w.size(); ++i) {
    if (ascii_upper(w[i]) != static_cast<std::uint8_t>(s[i])) return false;
  }
  return true;
}

// Words: a word ends at a blank, a comma, a period or the end; the separator and the blanks
// after it are consumed.
struct Word {
  Text text;
  bool comma = false;  // a comma ended it
  bool last = false;   // nothing follows it
};

class WordReader {
 public:
  explicit WordReader(Text t) : t_(t), pos_(skip_leading(t)) {}
  Word next() {
    Word w;
    const std::size_t start = pos_;
    while (pos_ < t_.size() && t_[pos_] != kBlank && t_[pos_] != ',' && t_[pos_] != '.') ++pos_;
    w.text = t_.subspan(start, pos_ - start);
    if (pos_ < t_.size()) {
      w.comma = t_[pos_] == ',';
      ++pos_;
    }
    while (pos_ < t_.size() && t_[pos_] == kBlank) ++pos_;
    w.last = pos_ >= t_.size();
    return w;
  }
  bool more() const { return pos_ < t_.size(); }

 private:
  Text t_;
  std::size_t pos_;
};

Text first_word(Text t) { return WordReader(t).next().text; }

Text up_to_comma_or_period(Text t) {
  const std::size_t start = skip_leading(t);
  std::size_t end = start;
  while (end < t.size() && t[end] != ',' && t[end] != '.') ++end;
  return t.subspan(start, end - start);
}

Text whole_text(Text t) { return t.subspan(skip_leading(t)); }

bool is_title(Text w) {
  return equal_letters(w, "DR") || equal_letters(w, "MR") || equal_letters(w, "MRS") || equal_letters(w, "MS") ||
         equal_letters(w, "MISS");
}

bool is_suffix(Text w) {
  if (w.size() == 2 && (w[0] == 'J' || w[0] == 'S') && (w[1] == 'R' || w[1] == 'r')) return true;
  const std::string_view s(reinterpret_cast<const char*>(w.data()), w.size());
  return s == "II" || s == "III";
}

bool is_nickname(Text w) { return !w.empty() && (w[0] == '"' || w[0] == '`' || w[0] == '\''); }

void name_line(Text field, ImportTexts& t) {
  WordReader r(field);
  bool comma_form = false;
  bool title_taken = false;
  // First word (after a title and a last name written first).
  for (;;) {
    const Word w = r.next();
    if (w.comma) {
      t.store(CardField::LastName, w.text);
      comma_form = true;
      continue;
    }
    if (w.last) {
      t.store(comma_form ? CardField::FirstName : CardField::LastName, w.text);
      return;
    }
    if (!title_taken && is_title(w.text)) {
      t.store(CardField::Title, w.text);
      title_taken = true;
      continue;
    }
    t.store(CardField::FirstName, w.text);
    break;
  }
  // Second word.
  Word w = r.next();
  if (w.last) {
    t.store(comma_form ? CardField::Middle : CardField::LastName, w.text);
    return;
  }
  if (w.comma && !comma_form) {
    t.store(CardField::LastName, w.text);
    if (r.more()) t.append(CardField::LastName, r.next().text);
    return;
  }
  t.store(CardField::Middle, w.text);
  if (comma_form) {
    if (r.more()) t.append(CardField::LastName, r.next().text);
    return;
  }
  // Third word: a nickname, a suffix or the last name.
  w = r.next();
  if (is_nickname(w.text)) {
    t.append(CardField::Middle, w.text);
    t.store(CardField::LastName, r.more() ? r.next().text : Text{});
    if (r.more()) t.append(CardField::LastName, r.next().text);
    return;
  }
  if (is_suffix(w.text)) {
    std::array<std::uint8_t, kImportTextRoom> middle{};
    const Text m = t.get(CardField::Middle);
    std::copy(m.begin(), m.end(), middle.begin());
    t.store(CardField::LastName, Text(middle.data(), m.size()));
    t.store(CardField::Middle, Text{});
    t.append(CardField::LastName, w.text);
    return;
  }
  t.store(CardField::LastName, w.text);
  if (r.more()) t.append(CardField::LastName, r.next().text);
}

void put_nibble(std::span<std::uint8_t, 5> b, int n, int d) {
  auto& byte = b[static_cast<std::size_t>(n / 2)];
  byte = static_cast<std::uint8_t>(n % 2 == 0 ? (byte & 0x0F) | (d << 4) : (byte & 0xF0) | (d & 0x0F));
}

void zip_code(Text w, CardRecord& card) {
  // The word laid out as five digits, a hyphen and four.
  std::array<std::uint8_t, 10> z{};
  for (std::size_t i = 0; i < 5; ++i) z[i] = place(w, i);
  z[5] = '-';
  if (w.size() > 5 && w[5] == '-') {
    for (std::size_t i = 6; i < 10; ++i) z[i] = place(w, i);
  } else if (w.size() > 5 && is_digit(w[5])) {
    for (std::size_t i = 6; i < 10; ++i) z[i] = place(w, i - 1);
  } else {
    for (std::size_t i = 6; i < 10; ++i) z[i] = '0';
  }
  auto b = card.zip();
  std::fill(b.begin(), b.end(), 0);
  for (int i = 0; i < 5; ++i) put_nibble(b, 1 + i, nibble(z[static_cast<std::size_t>(i)]));
  for (int i = 0; i < 4; ++i) put_nibble(b, 6 + i, nibble(z[static_cast<std::size_t>(6 + i)]));
}

void city_state_zip(Text field, ImportTexts& t, CardRecord& card) {
  std::array<Text, kImportTextRoom> words{};
  int count = 0;
  WordReader r(field);
  do {
    words[static_cast<std::size_t>(count++)] = r.next().text;
  } while (r.more() && count < static_cast<int>(words.size()));
  bool all_city = count < 3;
  int role = 0;  // 0 the ZIP code, 1 the state, then the city
  for (int i = count - 1; i >= 0; --i) {
    const Text w = words[static_cast<std::size_t>(i)];
    if (w.empty()) {
      if (i < 3) all_city = true;
      continue;
    }
    if (all_city || role >= 2) {
      t.prepend(CardField::City, w);
    } else if (role == 0) {
      zip_code(w, card);
      role = 1;
    } else {
      t.store(CardField::State, w);
      role = 2;
    }
  }
}

// The telephone's ten digits from their places in the layout the export writes for the code.
void telephone(Text field, int form, CardRecord& card) {
  static constexpr std::array<std::array<std::int8_t, 10>, 4> kPlaces = {{
      {1, 2, 3, 6, 7, 8, 10, 11, 12, 13},     // (AAA) EEE-NNNN
      {2, 3, 4, 6, 7, 8, 10, 11, 12, 13},     // 1-AAA-EEE-NNNN
      {-1, -1, -1, 0, 1, 2, 4, 5, 6, 7},      // EEE-NNNN
      {0, 1, 2, 4, 5, 6, 8, 9, 10, 11},       // AAA/EEE-NNNN
  }};
  auto b = card.phone();
  std::fill(b.begin(), b.end(), 0);
  for (int i = 0; i < 10; ++i) {
    const int p = kPlaces[static_cast<std::size_t>(form)][static_cast<std::size_t>(i)];
    if (p >= 0) put_nibble(b, i, nibble(place(field, static_cast<std::size_t>(p))));
  }
}

// A one- or two-character number: each character counts by its low four bits.
int small_number(Text token) {
  if (token.empty()) return 0;
  if (token.size() == 1) return nibble(token[0]);
  return nibble(token[0]) * 10 + nibble(token[1]);
}

int month_of(Text token) {
  if (!token.empty() && is_digit(token[0])) return small_number(token);
  const std::uint8_t a = token.empty() ? 0 : ascii_upper(token[0]);
  const std::uint8_t b = token.size() > 1 ? ascii_upper(token[1]) : 0;
  const std::uint8_t c = token.size() > 2 ? ascii_upper(token[2]) : 0;
  const int june_or_july = c == 'N' ? 6 : 7;
  if (a < '0') return c == 'R' ? 3 : 5;  // read as an M word
  switch (a) {
    case 'A': return b == 'P' ? 4 : 8;
    case 'D': return 12;
    case 'F': return 2;
    case 'J': return b == 'U' ? june_or_july : 1;
    case 'M': return c == 'R' ? 3 : 5;
    case 'N': return 11;
    case 'O': return 10;
    case 'S': return 9;
    default: return b == 'U' ? june_or_july : 9;
  }
}

void store_date(std::uint8_t code, std::uint16_t day_number, CardRecord& card) {
  switch (code & 0x06) {
    case 0x04: card.set_date1(day_number); break;
    case 0x06: card.set_date2(day_number); break;
    default: card.set_update_date(day_number); break;
  }
}

// YYYY-MM-DD (the day and month of one or two digits), as a whole: true with its day number when
// the text is one, from 1 January 1900 on.
bool iso_date(Text field, std::uint16_t& day_number) {
  std::size_t i = skip_leading(field);
  auto number = [&](std::size_t min, std::size_t max, int& v) {
    const std::size_t start = i;
    v = 0;
    while (i < field.size() && is_digit(field[i]) && i - start < max) v = v * 10 + (field[i++] - '0');
    return i - start >= min;
  };
  int y = 0, m = 0, d = 0;
  if (!number(4, 4, y) || i >= field.size() || field[i++] != '-') return false;
  if (!number(1, 2, m) || i >= field.size() || field[i++] != '-') return false;
  if (!number(1, 2, d)) return false;
  while (i < field.size() && field[i] == kBlank) ++i;
  if (i != field.size() || y < 1900 || y > 2079 || m < 1 || m > 12 || d < 1 || d > 31) return false;
  const long n = static_cast<long>(cardstore::day_number_from_calendar(y - 1900, m, 1)) + d - 1;
  if (n > static_cast<long>(cardstore::kLastDayNumber)) return false;
  day_number = static_cast<std::uint16_t>(n);
  return true;
}

void date(Text field, std::uint8_t code, CardRecord& card) {
  // A date field of blanks is an empty date, as the export writes one.
  if (skip_leading(field) == field.size()) {
    store_date(code, 0, card);
    return;
  }
  if ((code >> 4) == 0xC) {
    std::uint16_t n = 0;
    if (iso_date(field, n)) {
      store_date(code, n, card);
      return;
    }
    code = static_cast<std::uint8_t>(merge::kDate + (code & 0x06));  // read as DD-MMM-YY
  }
  std::array<Text, 3> tokens{};
  std::size_t pos = skip_leading(field);
  for (auto& token : tokens) {
    const std::size_t start = pos;
    while (pos < field.size() && field[pos] != kBlank && field[pos] != '-' && field[pos] != '/' && field[pos] != ',') {
      ++pos;
    }
    token = field.subspan(start, pos - start);
    if (pos < field.size()) ++pos;
    while (pos < field.size() && field[pos] == kBlank) ++pos;
  }
  const bool month_first = (code & 0x01) != 0;
  const Text day_token = month_first ? tokens[1] : tokens[0];
  const Text month_token = month_first ? tokens[0] : tokens[1];
  const Text year_token = tokens[2];
  const int day = small_number(day_token);
  const int month = month_of(month_token);
  int year = year_token.size() > 2 && is_digit(year_token[2]) ? small_number(year_token.subspan(2))
                                                              : small_number(year_token);
  // A full year from 1900 to 2079 is taken as it stands, so that the dates of this century that
  // the suite itself exports come back unchanged; two-digit years stay in the 1900s.
  if (year_token.size() >= 4 && is_digit(year_token[0]) && is_digit(year_token[1]) && is_digit(year_token[2]) &&
      is_digit(year_token[3])) {
    const int full = small_number(year_token.subspan(0, 2)) * 100 + small_number(year_token.subspan(2, 2));
    if (full >= 1900 && full <= 2079) year = full - 1900;
  }
  // The day is taken without a range test; the result is kept within the day numbers.
  const long n = static_cast<long>(cardstore::day_number_from_calendar(year, month, 1)) + day - 1;
  const auto day_number = static_cast<std::uint16_t>(std::clamp(n, 0L, static_cast<long>(cardstore::kLastDayNumber)));
  store_date(code, day_number, card);
}

void reference_nr(Text field, CardRecord& card) {
  unsigned value = 0;
  for (std::uint8_t c : field) {
    if (c == kBlank) continue;
    value = std::min(value * 10 + static_cast<unsigned>(nibble(c)), 9999u);
  }
  card.set_ref_nr(static_cast<std::uint16_t>(value));
}

void comments(Text field, ImportTexts& t) {
  std::size_t others = 0;
  for (int i = 0; i < cardstore::kCardFields; ++i) {
    if (i != static_cast<int>(CardField::Comments)) others += t.length(static_cast<CardField>(i));
  }
  const Text whole = whole_text(field);
  const std::size_t room = others >= 116 ? 0 : 116 - others;
  t.store(CardField::Comments, whole.first(std::min(room, whole.size())));
}

}  // namespace

void ImportTexts::store(CardField f, Text t, bool exact) {
  const auto i = static_cast<std::size_t>(f);
  std::size_t n = std::min(t.size(), kImportTextRoom);
  while (!exact && n > 0 && t[n - 1] == kBlank) --n;
  std::copy_n(t.begin(), n, text_[i].begin());
  length_[i] = n;
}

void ImportTexts::append(CardField f, Text word) {
  if (word.empty()) return;
  const auto i = static_cast<std::size_t>(f);
  std::size_t& n = length_[i];
  if (n > 0 && n < kImportTextRoom) text_[i][n++] = kBlank;
  const std::size_t take = std::min(word.size(), kImportTextRoom - n);
  std::copy_n(word.begin(), take, text_[i].begin() + static_cast<std::ptrdiff_t>(n));
  n += take;
}

void ImportTexts::prepend(CardField f, Text word) {
  if (word.empty()) return;
  const auto i = static_cast<std::size_t>(f);
  std::array<std::uint8_t, kImportTextRoom> joined{};
  std::size_t n = std::min(word.size(), kImportTextRoom);
  std::copy_n(word.begin(), n, joined.begin());
  if (length_[i] > 0 && n < kImportTextRoom) {
    joined[n++] = kBlank;
    const std::size_t take = std::min(length_[i], kImportTextRoom - n);
    std::copy_n(text_[i].begin(), take, joined.begin() + static_cast<std::ptrdiff_t>(n));
    n += take;
  }
  text_[i] = joined;
  length_[i] = n;
}

void ImportTexts::cut(CardField f, std::size_t n) {
  const auto i = static_cast<std::size_t>(f);
  if (length_[i] <= n) return;
  length_[i] = n;
  while (length_[i] > 0 && text_[i][length_[i] - 1] == kBlank) --length_[i];
}

namespace {

// A field of comma-separated values names one card text: it is taken whole, as it stands.
bool store_whole(Text field, std::uint8_t code, ImportTexts& texts) {
  CardField f;
  switch (code) {
    case merge::kTitle: f = CardField::Title; break;
    case merge::kFirst: f = CardField::FirstName; break;
    case merge::kMiddle: f = CardField::Middle; break;
    case merge::kLast: f = CardField::LastName; break;
    case merge::kCompany: f = CardField::Company; break;
    case merge::kStreet: f = CardField::Street; break;
    case merge::kCity: f = CardField::City; break;
    case merge::kState: f = CardField::State; break;
    case merge::kComments: f = CardField::Comments; break;
    default: return false;
  }
  texts.store(f, field, true);
  return true;
}

}  // namespace

void convert_field(Text field, std::uint8_t code, ImportTexts& texts, CardRecord& card, bool whole_texts) {
  if (whole_texts && store_whole(field, code, texts)) return;
  const int variant = code & 0x0F;
  switch (code >> 4) {
    case 0x1:
      if (variant < 4) telephone(field, variant, card);
      break;
    case 0x2: zip_code(first_word(field), card); break;
    case 0x3:
      switch (variant) {
        case 0: name_line(field, texts); break;
        case 1: texts.store(CardField::Title, up_to_comma_or_period(field)); break;
        case 2: texts.store(CardField::FirstName, first_word(field)); break;
        case 3: texts.store(CardField::Middle, first_word(field)); break;
        case 4: texts.store(CardField::LastName, first_word(field)); break;
        default: break;
      }
      break;
    case 0x4:
      if (variant < 8) date(field, code, card);
      break;
    case 0x5:
      if (variant == 0) texts.store(CardField::Company, whole_text(field));
      if (variant == 1) texts.store(CardField::Street, whole_text(field));
      break;
    case 0x6:
      if (variant == 0) city_state_zip(field, texts, card);
      if (variant == 1) texts.store(CardField::City, up_to_comma_or_period(field));
      if (variant == 2) texts.store(CardField::State, first_word(field));
      break;
    case 0x7:
      if (variant == 0) comments(field, texts);
      break;
    case 0x8: reference_nr(field, card); break;
    case 0xC:
      if (variant < 8) date(field, code, card);
      break;
    default: break;  // page breaks, NUL and the settings codes only skip text
  }
}

void pack_import_texts(ImportTexts& texts, CardRecord& card) {
  auto len = [&](CardField f) { return texts.length(f); };
  auto room = [](std::size_t limit, std::size_t used) { return used >= limit ? 0 : limit - used; };
  // The entry limits of the card form.
  texts.cut(CardField::Title, 30);
  texts.cut(CardField::LastName, 30);
  texts.cut(CardField::FirstName, room(30, len(CardField::LastName)));
  texts.cut(CardField::Middle, room(30, len(CardField::LastName) + len(CardField::FirstName)));
  texts.cut(CardField::Company, 34);
  texts.cut(CardField::Street, 34);
  texts.cut(CardField::City, 18);
  texts.cut(CardField::State, room(20, len(CardField::City)));
  std::size_t names_to_state = 0;
  for (int i = 1; i <= 7; ++i) names_to_state += len(static_cast<CardField>(i));
  texts.cut(CardField::Comments, room(116, names_to_state));

  // The text area: nine length bytes and the characters in 141 bytes.
  constexpr std::size_t kRoom = cardstore::kTextAreaSize - cardstore::kCardFields;
  std::size_t total = 0;
  for (int i = 0; i < cardstore::kCardFields; ++i) total += len(static_cast<CardField>(i));
  if (total > kRoom) {
    const std::size_t c = len(CardField::Comments);
    texts.cut(CardField::Comments, c - std::min(c, total - kRoom));
  }
  for (;;) {
    total = 0;
    int longest = 0;
    for (int i = 0; i < cardstore::kCardFields; ++i) {
      const std::size_t n = len(static_cast<CardField>(i));
      total += n;
      if (n > len(static_cast<CardField>(longest))) longest = i;
    }
    if (total <= kRoom) break;
    texts.cut(static_cast<CardField>(longest), len(static_cast<CardField>(longest)) - 1);
  }

  std::size_t at = cardstore::kTextAreaOffset;
  for (int i = 0; i < cardstore::kCardFields; ++i) {
    const Text t = texts.get(static_cast<CardField>(i));
    card.bytes[at++] = static_cast<std::uint8_t>(t.size());
    std::copy(t.begin(), t.end(), card.bytes.begin() + static_cast<std::ptrdiff_t>(at));
    at += t.size();
  }
}

namespace {

// A delimited field of comma-separated values from pos on: in double quotes (a doubled quote
// inside is one quote, and the delimiter is text there), or up to the delimiter or the line's end
// as it stands, blanks included. The ending character is consumed.
Text csv_field(Text record, std::size_t& pos, std::uint8_t delimiter, std::array<std::uint8_t, kRecordBytes>& out) {
  const std::size_t end = record.size();
  if (pos < end && record[pos] == '"') {
    std::size_t n = 0;
    for (++pos; pos < end && record[pos] != kCR; ++pos) {
      if (record[pos] == '"') {
        if (pos + 1 < end && record[pos + 1] == '"') {
          out[n++] = '"';
          ++pos;
          continue;
        }
        ++pos;
        break;
      }
      out[n++] = record[pos];
    }
    // Anything between the closing quote and the delimiter belongs to the field too.
    while (pos < end && record[pos] != delimiter && record[pos] != kCR) out[n++] = record[pos++];
    if (pos < end) ++pos;
    return Text(out.data(), n);
  }
  const std::size_t start = pos;
  while (pos < end && record[pos] != delimiter && record[pos] != kCR) ++pos;
  const Text field = record.subspan(start, pos - start);
  if (pos < end) ++pos;
  return field;
}

// Cuts the fields of one record by the layout, one after the other.
class FieldCutter {
 public:
  FieldCutter(Text record, const ImportLayout& layout) : layout_(layout) {
    // The record's end mark: a zero byte in the text ends it too.
    const auto zero = std::find(record.begin(), record.end(), std::uint8_t{0});
    record_ = record.first(static_cast<std::size_t>(zero - record.begin()));
  }
  // The text of the next field, f. A cell of comma-separated values comes as the card had it
  // (spreadsheet_cell.h): unquoted, without the apostrophe that kept a formula out and the ="..."
  // that kept leading zeros.
  Text next(const ImportField& f) {
    if (f.delimited() && layout_.csv) return cell_as_written(csv_field(record_, pos_, f.delimiter(), unquoted_));
    if (f.delimited()) {
      while (pos_ < record_.size() && (record_[pos_] == kBlank || record_[pos_] == kCR)) ++pos_;
      const std::size_t start = pos_;
      while (pos_ < record_.size() && record_[pos_] != f.delimiter() && record_[pos_] != kCR) ++pos_;
      const Text field = record_.subspan(start, pos_ - start);
      if (pos_ < record_.size()) ++pos_;
      return field;
    }
    const std::size_t n = std::min<std::size_t>(f.width, record_.size() - pos_);
    const Text field = record_.subspan(pos_, n);
    pos_ += n;
    return field;
  }

 private:
  const ImportLayout& layout_;
  Text record_;
  std::size_t pos_ = 0;
  std::array<std::uint8_t, kRecordBytes> unquoted_;
};

}  // namespace

void build_card(Text record, const ImportLayout& layout, std::uint16_t today, ImportTexts& texts, CardRecord& card) {
  card = CardRecord{};
  card.set_date1(kImportedCardDate);
  card.set_date2(kImportedCardDate);
  card.set_update_date(today);
  texts.clear();
  FieldCutter cut(record, layout);
  for (int k = 0; k < layout.field_count; ++k) {
    const ImportField& f = layout.fields[static_cast<std::size_t>(k)];
    convert_field(cut.next(f), f.code, texts, card, layout.csv);
  }
  pack_import_texts(texts, card);
}

bool is_header_row(Text record, const ImportLayout& layout) {
  FieldCutter cut(record, layout);
  bool reads_a_number = false;
  for (int k = 0; k < layout.field_count; ++k) {
    const ImportField& f = layout.fields[static_cast<std::size_t>(k)];
    const Text field = cut.next(f);
    const int group = f.code >> 4;
    if (group != 0x2 && group != 0x8) continue;
    reads_a_number = true;
    if (std::any_of(field.begin(), field.end(), [](std::uint8_t c) { return ascii_upper(c) >= 'A' && ascii_upper(c) <= 'Z'; }))
      return true;
  }
  return !reads_a_number;
}

}  // namespace qs::listops
