#include "cfdtool/card_vcard.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <tuple>
#include <vector>

#include "cfdtool/card_fit.h"
#include "cfdtool/card_values.h"
#include "cfdtool/text_codec.h"
#include "vocabulary/ascii.h"

namespace qs::cfdtool {

using namespace qs::cardstore;

namespace {

std::string escape(std::string_view s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case ',': out += "\\,"; break;
      case ';': out += "\\;"; break;
      case '\n': out += "\\n"; break;
      default: out += c;
    }
  }
  return out;
}

// Folds a content line at 75 bytes, never inside a UTF-8 sequence, and ends it with CR LF.
std::string fold_line(std::string_view line) {
  std::string out;
  std::size_t width = 0, limit = 75;
  for (std::size_t i = 0; i < line.size();) {
    std::size_t len = 1;
    unsigned char c = static_cast<unsigned char>(line[i]);
    if (c >= 0xF0) len = 4;
    else if (c >= 0xE0) len = 3;
    else if (c >= 0xC0) len = 2;
    if (width + len > limit) {
      out += "\r\n ";
      width = 1;
    }
    out.append(line.substr(i, len));
    width += len;
    i += len;
  }
  return out + "\r\n";
}

std::string text_of(const CardRecord& c, CardField f) { return card_text_to_utf8(field_text(c, f)); }

// Splits at the separator where it is not escaped; the escapes stay for unescape().
std::vector<std::string> split_unescaped(std::string_view s, char sep) {
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < s.size();) {
    // The text up to the next backslash or separator goes in whole.
    std::size_t j = i;
    while (j < s.size() && s[j] != '\\' && s[j] != sep) ++j;
    parts.back().append(s.substr(i, j - i));
    if (j >= s.size()) break;
    if (s[j] == '\\' && j + 1 < s.size()) {
      parts.back().append(s.substr(j, 2));
      i = j + 2;
    } else if (s[j] == sep) {
      parts.emplace_back();
      i = j + 1;
    } else {
      parts.back() += s[j];  // a backslash at the very end
      i = j + 1;
    }
  }
  return parts;
}

// \n stands for a line break, which the card text codec then makes a blank (and says so).
std::string unescape(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      char n = s[++i];
      out += (n == 'n' || n == 'N') ? '\n' : n;
    } else {
      out += s[i];
    }
  }
  return out;
}

// A component of a compound value: its several values, if any, joined by blanks.
std::string component(const std::vector<std::string>& parts, std::size_t i) {
  if (i >= parts.size()) return {};
  std::string out;
  for (const std::string& v : split_unescaped(parts[i], ',')) {
    std::string u = unescape(v);
    if (u.empty()) continue;
    if (!out.empty()) out += ' ';
    out += u;
  }
  return out;
}

// Splits at the separator where it is not inside double quotes.
std::vector<std::string> split_unquoted(std::string_view s, char sep) {
  std::vector<std::string> parts(1);
  bool quoted = false;
  for (char c : s) {
    if (c == '"') quoted = !quoted;
    else if (c == sep && !quoted) parts.emplace_back();
    else parts.back() += c;
  }
  return parts;
}

struct ContentLine {
  std::size_t line = 0;  // the physical line it begins on
  std::string name;      // upper case, group removed
  // Parameters by upper-case name, values upper case, one pair per value (TYPE=home,voice is
  // two). Version 2.1's bare parameters are filed as they mean: NOTE;QUOTED-PRINTABLE under
  // ENCODING, TEL;FAX under TYPE.
  std::vector<std::pair<std::string, std::string>> params;
  std::string value;

  std::optional<std::string> param(std::string_view n) const {
    for (const auto& [k, v] : params) {
      if (k == n) return v;
    }
    return std::nullopt;
  }
  std::vector<std::string> types() const {
    std::vector<std::string> t;
    for (const auto& [k, v] : params) {
      if (k == "TYPE") t.push_back(v);
    }
    return t;
  }
  // 1 (most preferred) to 100, 101 when not preferred at all: PREF=n of version 4.0, TYPE=pref
  // of 3.0 and a bare PREF of 2.1 count as 1.
  int pref() const {
    int best = 101;
    for (const auto& [k, v] : params) {
      if (k == "TYPE" && v == "PREF") best = std::min(best, 1);
      if (k == "PREF" && !v.empty() && v.size() <= 3 && v.find_first_not_of("0123456789") == std::string::npos) {
        best = std::min(best, std::max(1, std::stoi(v)));
      }
    }
    return best;
  }
};

// Where the value begins: the first colon outside a quoted parameter value.
std::size_t value_colon(std::string_view line) {
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    else if (line[i] == ':' && !quoted) return i;
  }
  return std::string_view::npos;
}

std::optional<ContentLine> parse_line(std::string_view line, std::size_t line_no) {
  std::size_t colon = value_colon(line);
  if (colon == std::string_view::npos) return std::nullopt;
  std::vector<std::string> head = split_unquoted(line.substr(0, colon), ';');
  ContentLine cl;
  cl.line = line_no;
  cl.value = std::string(line.substr(colon + 1));
  cl.name = upper_letters(head[0]);
  if (auto dot = cl.name.find('.'); dot != std::string::npos) cl.name = cl.name.substr(dot + 1);
  for (std::size_t i = 1; i < head.size(); ++i) {
    std::string p = head[i];
    auto eq = p.find('=');
    std::string key = eq == std::string::npos ? std::string() : upper_letters(p.substr(0, eq));
    std::string values = eq == std::string::npos ? p : p.substr(eq + 1);
    for (std::string v : split_unquoted(values, ',')) {
      v = upper_letters(v);
      if (v.empty()) continue;
      std::string k = key;
      if (k.empty()) {
        if (v == "QUOTED-PRINTABLE" || v == "BASE64" || v == "8BIT" || v == "7BIT") k = "ENCODING";
        else k = "TYPE";
      }
      cl.params.emplace_back(k, v);
    }
  }
  return cl;
}

bool is_quoted_printable(std::string_view line) {
  std::size_t colon = value_colon(line);
  return colon != std::string_view::npos && upper_letters(line.substr(0, colon)).find("QUOTED-PRINTABLE") != std::string::npos;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Quoted-printable (RFC 2045): =XX is a byte; the soft line breaks were joined on reading.
std::string quoted_printable(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '=' && i + 2 < s.size() && hex_digit(s[i + 1]) >= 0 && hex_digit(s[i + 2]) >= 0) {
      out += static_cast<char>(hex_digit(s[i + 1]) * 16 + hex_digit(s[i + 2]));
      i += 2;
    } else if (s[i] == '=' && i + 1 == s.size()) {
      break;  // a soft line break at the very end
    } else {
      out += s[i];
    }
  }
  return out;
}

std::optional<std::string> base64(std::string_view s) {
  std::string out;
  unsigned bits = 0;
  int have = 0;
  for (char c : s) {
    int v;
    if (c >= 'A' && c <= 'Z') v = c - 'A';
    else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
    else if (c >= '0' && c <= '9') v = c - '0' + 52;
    else if (c == '+') v = 62;
    else if (c == '/') v = 63;
    else if (c == '=' || c == ' ' || c == '\t') continue;
    else return std::nullopt;
    bits = (bits << 6) | static_cast<unsigned>(v);
    have += 6;
    if (have >= 8) {
      have -= 8;
      out += static_cast<char>((bits >> have) & 0xFF);
    }
  }
  return out;
}

// The text of a property as UTF-8: quoted-printable or base64 undone, then its CHARSET (or the
// one given for the whole input) read through iconv.
std::string value_text(const ContentLine& cl, const std::string& default_charset, std::vector<std::string>& warnings) {
  // Made only for a warning: most values need none.
  auto at = [&] { return "line " + std::to_string(cl.line) + ": " + cl.name + ": "; };
  std::string bytes = cl.value;
  std::string enc = cl.param("ENCODING").value_or("");
  if (enc == "QUOTED-PRINTABLE") {
    bytes = quoted_printable(bytes);
  } else if (enc == "BASE64" || enc == "B") {
    auto b = base64(bytes);
    if (!b) {
      warnings.push_back(at() + "the value is not base64 as its ENCODING says; left empty");
      return {};
    }
    bytes = *b;
  }
  std::string charset = cl.param("CHARSET").value_or(default_charset);
  if (charset.empty() || charset == "UTF-8" || charset == "UTF8") return bytes;
  std::size_t bad = 0;
  auto utf8 = charset_to_utf8(charset, bytes, bad);
  if (!utf8) {
    warnings.push_back(at() + "character set \"" + message_text(charset) + "\" is unknown; read as UTF-8");
    return bytes;
  }
  if (bad) warnings.push_back(at() + std::to_string(bad) + " byte(s) that " + charset + " does not have replaced by '?'");
  return *utf8;
}

// The properties that carry what a person would miss, which a card has no field for; the
// others (VERSION, PRODID, UID, KIND, X- extensions of other programs ...) are left quietly.
bool holds_data_a_card_cannot(const std::string& name) {
  for (const char* n : {"EMAIL", "BDAY", "ANNIVERSARY", "URL", "IMPP", "NICKNAME", "TITLE", "ROLE", "GENDER", "RELATED",
                        "CATEGORIES", "PHOTO", "LOGO", "SOUND", "KEY", "GEO", "TZ", "LABEL", "MAILER", "AGENT", "FBURL",
                        "CALURI", "CALADRURI", "LANG", "MEMBER"}) {
    if (name == n) return true;
  }
  return false;
}

// A telephone or an address of a vCard, one of those a card chooses from.
struct Candidate {
  ContentLine cl;
  std::string text;  // the value as UTF-8
};

std::string lower(std::string s) {
  for (char& ch : s) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
  return s;
}

bool has_type(const ContentLine& cl, std::initializer_list<const char*> names) {
  for (const std::string& t : cl.types()) {
    for (const char* n : names) {
      if (t == n) return true;
    }
  }
  return false;
}

// " (home,pref)", or nothing for a property without TYPE.
std::string kinds(const ContentLine& cl) {
  std::string out;
  for (const std::string& t : cl.types()) out += (out.empty() ? "" : ",") + lower(t);
  return out.empty() ? out : " (" + message_text(out) + ")";
}

// The number of a TEL value: "tel:+1-312-555-1234;ext=5" is +1-312-555-1234.
std::string tel_number(std::string v) {
  if (v.rfind("tel:", 0) == 0 || v.rfind("TEL:", 0) == 0) v = v.substr(4);
  if (auto semi = v.find(';'); semi != std::string::npos) v.resize(semi);
  return v;
}

// Whether a card can hold a telephone: 1 for a number of 10 or 7 digits (or +1 and 10).
int tel_fits(const std::string& text) {
  CardRecord scratch;
  return read_phone(tel_number(text), scratch) ? 1 : 0;
}

// A voice number first, home before work, then a cell phone, then fax, pager and the like.
int tel_kind(const ContentLine& cl) {
  const int home = has_type(cl, {"HOME"}) ? 1 : 0;
  if (has_type(cl, {"VOICE"})) return 2 * 2 + home;
  if (has_type(cl, {"FAX", "PAGER", "MODEM", "BBS", "TEXTPHONE", "TEXT", "VIDEO"})) return 0;
  if (has_type(cl, {"CELL"})) return 1 * 2;
  return 2 * 2 + home;
}

// Whether a card can hold an address: 2 with a ZIP code in the United States, 1 without a postal
// code, 0 abroad or with a postal code that is not a ZIP code.
int adr_fits(const std::string& text) {
  auto parts = split_unescaped(text, ';');
  if (!united_states(component(parts, 6))) return 0;
  std::string zip = component(parts, 5);
  if (zip.empty()) return 1;
  CardRecord scratch;
  return read_zip(zip, scratch) ? 2 : 0;
}

// Home and work addresses (and postal ones, and those without TYPE) are what a mailing list wants.
// Home before work, as a club writes to its members at home.
int adr_kind(const ContentLine& cl) {
  if (has_type(cl, {"HOME"})) return 2;
  return cl.types().empty() || has_type(cl, {"WORK", "POSTAL", "DOM", "INTL", "PREF"}) ? 1 : 0;
}

std::string adr_shown(const std::string& text) {
  auto parts = split_unescaped(text, ';');
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::string c = component(parts, i);
    if (!c.empty()) out += (out.empty() ? "" : ", ") + c;
  }
  return out;
}

bool adr_empty(const std::string& text) { return adr_shown(text).empty(); }

// The candidate a card keeps: one it can hold, then by PREF, then by kind, then the first.
template <typename Fits, typename Kind>
std::size_t choose(const std::vector<Candidate>& c, Fits fits, Kind kind) {
  std::size_t best = 0;
  for (std::size_t i = 1; i < c.size(); ++i) {
    auto key = [&](std::size_t k) { return std::make_tuple(fits(c[k].text), -c[k].cl.pref(), kind(c[k].cl)); };
    if (key(i) > key(best)) best = i;
  }
  return best;
}

}  // namespace

std::string card_uid(const CardRecord& c) {
  // What the duplicate-test order compares, in a fixed form: the ZIP code and telephone as
  // stored, dates 1 and 2 and the Reference Nr, and the texts but the comments with 'a' to 'z'
  // as capitals, each after its length.
  std::string key(reinterpret_cast<const char*>(c.bytes.data()), 10);
  for (std::uint16_t n : {c.date1(), c.date2(), c.ref_nr()}) {
    key += static_cast<char>(n >> 8);
    key += static_cast<char>(n & 0xFF);
  }
  CardText t = unpack_text(c);
  for (int f = 0; f < kCardFields; ++f) {
    if (static_cast<CardField>(f) == CardField::Comments) continue;
    const std::string& v = t[static_cast<CardField>(f)];
    key += static_cast<char>(v.size());
    for (char ch : v) key += static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
  }
  // Two 64-bit FNV-1a hashes of it from different starting values, each mixed once more.
  auto hash = [&](std::uint64_t h) {
    for (unsigned char ch : key) h = (h ^ ch) * 0x100000001B3ull;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 33);
  };
  char buf[48];
  std::snprintf(buf, sizeof buf, "quillset-%016llx%016llx", static_cast<unsigned long long>(hash(0xCBF29CE484222325ull)),
                static_cast<unsigned long long>(hash(0x84222325CBF29CE4ull)));
  return buf;
}

bool is_card_uid(std::string_view uid) {
  if (uid.size() != 41 || uid.substr(0, 9) != "quillset-") return false;
  return uid.substr(9).find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

std::string card_to_vcard(const CardRecord& c, VcardVersion version) {
  const bool v3 = version == VcardVersion::V3;
  std::string title = text_of(c, CardField::Title), last = text_of(c, CardField::LastName),
              first = text_of(c, CardField::FirstName), middle = text_of(c, CardField::Middle),
              company = text_of(c, CardField::Company), street = text_of(c, CardField::Street),
              city = text_of(c, CardField::City), state = text_of(c, CardField::State),
              comments = text_of(c, CardField::Comments);
  std::string fn;
  for (const std::string* part : {&title, &first, &middle, &last}) {
    if (part->empty()) continue;
    if (!fn.empty()) fn += ' ';
    fn += *part;
  }
  if (fn.empty()) fn = company;

  std::string out = v3 ? "BEGIN:VCARD\r\nVERSION:3.0\r\n" : "BEGIN:VCARD\r\nVERSION:4.0\r\n";
  out += "PRODID:-//QUILLSET//cfdtool//EN\r\n";
  out += "UID:" + card_uid(c) + "\r\n";
  out += fold_line("FN:" + escape(fn));
  out += fold_line("N:" + escape(last) + ";" + escape(first) + ";" + escape(middle) + ";" + escape(title) + ";");
  if (!company.empty()) out += fold_line("ORG:" + escape(company));
  std::string zip;
  if (!zip_is_zero(c)) {
    zip = zip_to_text(c);
    if (zip.substr(6) == "0000") zip.resize(5);
  }
  if (!street.empty() || !city.empty() || !state.empty() || !zip.empty()) {
    out += fold_line("ADR:;;" + escape(street) + ";" + escape(city) + ";" + escape(state) + ";" + escape(zip) + ";");
  }
  if (!phone_is_zero(c)) {
    std::string p = phone_to_text(c);  // "(312) 555-1234"
    std::string area = p.substr(1, 3), local = p.substr(6);
    // As text, the form address books and phones read whatever their version (a tel: URI is
    // lost on several).
    out += v3 ? "TEL;TYPE=HOME,VOICE:" : "TEL;TYPE=home,voice:";
    out += (area == "000" ? local : "+1-" + area + "-" + local) + "\r\n";
  }
  if (!comments.empty()) out += fold_line("NOTE:" + escape(comments));
  out += "REV:" + iso_date_basic(c.update_date()) + "T000000Z\r\n";
  if (c.date1()) out += "X-QUILLSET-DATE1;VALUE=date:" + iso_date_basic(c.date1()) + "\r\n";
  if (c.date2()) out += "X-QUILLSET-DATE2;VALUE=date:" + iso_date_basic(c.date2()) + "\r\n";
  if (c.ref_nr()) out += "X-QUILLSET-REF:" + std::to_string(c.ref_nr()) + "\r\n";
  out += "END:VCARD\r\n";
  return out;
}

CardImport import_vcards(std::string_view input, const ImportOptions& opt) {
  CardImport out;
  std::string text = input_as_utf8(input);

  // Unfold into logical lines, each with the physical line it began on. A line ends in CR LF,
  // LF or a lone CR. A quoted-printable value that ends in "=" goes on in the next line
  // (version 2.1's soft line break) whatever that line begins with.
  std::vector<std::pair<std::string, std::size_t>> lines;
  std::size_t line_no = 0;
  bool soft_break = false;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = at;  // the line end (a loop: find_first_of would call memchr for every byte)
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    if (end == text.size()) end = std::string::npos;
    std::string_view raw = std::string_view(text).substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? text.size() : end + 1;
    if (end != std::string::npos && text[end] == '\r' && at < text.size() && text[at] == '\n') ++at;
    ++line_no;
    if (soft_break) {
      lines.back().first.pop_back();  // the "="
      lines.back().first.append(raw);
    } else if (!raw.empty() && (raw.front() == ' ' || raw.front() == '\t') && !lines.empty()) {
      lines.back().first.append(raw.substr(1));
    } else if (!raw.empty()) {
      lines.emplace_back(std::string(raw), line_no);
    } else {
      continue;
    }
    soft_break = !lines.back().first.empty() && lines.back().first.back() == '=' && is_quoted_printable(lines.back().first);
  }

  struct Pending {
    std::size_t line = 0;
    std::optional<ContentLine> n, fn, org, note, rev, date1, date2, ref;
    std::vector<Candidate> tels, adrs;
  };
  std::optional<Pending> card;

  auto finish = [&](const Pending& p) {
    std::string at = "line " + std::to_string(p.line) + ": ";
    CardRecord c;
    CardText t;
    auto text_of = [&](const std::optional<ContentLine>& cl) { return value_text(*cl, opt.charset, out.warnings); };
    auto set = [&](CardField f, const std::string& utf8, std::size_t line) {
      CardTextIn in = utf8_to_card_text(utf8);
      t[f] = std::move(in.text);
      if (!in.blanked && !in.lacking && !in.not_utf8 && in.near.empty()) return;  // nothing to say
      std::string what = "line " + std::to_string(line) + ": " + field_column_name(f) + ": ";
      for (std::string& w : card_text_warnings(in, what)) out.warnings.push_back(std::move(w));
    };
    if (p.n) {
      auto parts = split_unescaped(text_of(p.n), ';');
      set(CardField::LastName, component(parts, 0), p.n->line);
      set(CardField::FirstName, component(parts, 1), p.n->line);
      set(CardField::Middle, component(parts, 2), p.n->line);
      set(CardField::Title, component(parts, 3), p.n->line);
    } else if (p.fn) {
      set(CardField::LastName, unescape(text_of(p.fn)), p.fn->line);
    }
    if (p.org) set(CardField::Company, component(split_unescaped(text_of(p.org), ';'), 0), p.org->line);

    // One address and one telephone: the kept one is named beside each one dropped.
    std::string zip;
    std::size_t zip_line = 0;
    if (!p.adrs.empty()) {
      std::size_t k = choose(p.adrs, adr_fits, adr_kind);
      const Candidate& a = p.adrs[k];
      std::string kept;  // said only beside one dropped
      if (p.adrs.size() > 1) kept = "\"" + message_text(adr_shown(a.text)) + "\"" + kinds(a.cl) + " of line " + std::to_string(a.cl.line);
      for (std::size_t i = 0; i < p.adrs.size(); ++i) {
        if (i == k) continue;
        const Candidate& d = p.adrs[i];
        out.warnings.push_back("line " + std::to_string(d.cl.line) + ": ADR \"" + message_text(adr_shown(d.text)) + "\"" +
                               kinds(d.cl) + " dropped: a card holds one address and keeps " + kept);
      }
      auto parts = split_unescaped(a.text, ';');
      std::string street = component(parts, 2), extended = component(parts, 1), box = component(parts, 0);
      if (!extended.empty()) street += (street.empty() ? "" : " ") + extended;  // "1 Main St Apt 4"
      if (!box.empty()) {
        if (street.empty()) street = box.find_first_not_of("0123456789") == std::string::npos ? "PO Box " + box : box;
        else out.warnings.push_back("line " + std::to_string(a.cl.line) + ": ADR post office box \"" + message_text(box) +
                                    "\" dropped beside the street address");
      }
      set(CardField::Street, street, a.cl.line);
      set(CardField::City, component(parts, 3), a.cl.line);
      set(CardField::State, component(parts, 4), a.cl.line);
      zip = component(parts, 5);
      if (std::string country = component(parts, 6); !united_states(country)) {
        out.warnings.push_back("line " + std::to_string(a.cl.line) + ": ADR country \"" + message_text(country) +
                               "\" dropped: a card holds addresses in the United States");
      }
      zip_line = a.cl.line;
    }
    if (p.note) set(CardField::Comments, unescape(text_of(p.note)), p.note->line);
    for (const FieldCut& cut : fit_card_text(t)) out.warnings.push_back(at + describe_cut(cut));
    (void)pack_text(c, t);  // fitted: cannot be too long
    if (!zip.empty() && !read_zip(zip, c)) {
      out.warnings.push_back("line " + std::to_string(zip_line) + ": ADR postal code \"" + message_text(zip) +
                             "\" is not a ZIP code of 5 or 9 digits; left empty");
    }
    if (!p.tels.empty()) {
      std::size_t k = choose(p.tels, tel_fits, tel_kind);
      const Candidate& tel = p.tels[k];
      std::string kept;  // said only beside one dropped
      if (p.tels.size() > 1) kept = "\"" + message_text(tel.text) + "\"" + kinds(tel.cl) + " of line " + std::to_string(tel.cl.line);
      for (std::size_t i = 0; i < p.tels.size(); ++i) {
        if (i == k) continue;
        const Candidate& d = p.tels[i];
        out.warnings.push_back("line " + std::to_string(d.cl.line) + ": TEL \"" + message_text(d.text) + "\"" +
                               kinds(d.cl) + " dropped: a card holds one telephone and keeps " + kept);
      }
      if (!read_phone(tel_number(tel.text), c)) {
        out.warnings.push_back("line " + std::to_string(tel.cl.line) + ": TEL \"" + message_text(tel.text) +
                               "\" is not a telephone number of 10 or 7 digits; left empty");
      }
    }
    struct DateProp {
      const std::optional<ContentLine>& cl;
      std::uint16_t missing;
      void (CardRecord::*set)(std::uint16_t);
    };
    const DateProp dates[] = {{p.rev, opt.today, &CardRecord::set_update_date},
                              {p.date1, 0, &CardRecord::set_date1},
                              {p.date2, 0, &CardRecord::set_date2}};
    for (const DateProp& d : dates) {
      std::uint16_t n = d.missing;
      if (d.cl) {
        std::string v = text_of(d.cl);
        DateRead r = read_date(v, opt.dates);
        auto quoted = [&] { return "line " + std::to_string(d.cl->line) + ": " + d.cl->name + " \"" + message_text(v) + "\""; };
        if (r.result == DateRead::Ambiguous) {
          if (out.error.empty()) out.error = quoted() + " could be " + r.readings + ": say which with --dates " + r.orders;
        } else if (r.result == DateRead::Ok) {
          n = r.day_number;
        } else {
          out.warnings.push_back(quoted() + " is not a date the card can hold; left empty");
          n = 0;
        }
      }
      (c.*d.set)(n);
    }
    if (p.ref) {
      std::uint16_t ref = 0;
      std::string v = text_of(p.ref);
      if (read_ref_nr(v, ref)) c.set_ref_nr(ref);
      else {
        out.warnings.push_back("line " + std::to_string(p.ref->line) + ": X-QUILLSET-REF \"" + message_text(v) +
                               "\" is not a number from 0 to 9999; left 0");
      }
    }
    out.cards.push_back(c);
  };

  for (const auto& [raw, no] : lines) {
    auto cl = parse_line(raw, no);
    if (!cl) continue;
    // "VCARD" in any case, blanks after it: asked only of BEGIN and END lines.
    auto says_vcard = [&] {
      std::string_view v = cl->value;
      while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
      return v.size() == 5 && upper_letters(v) == "VCARD";
    };
    if (cl->name == "BEGIN" && says_vcard()) {
      if (card) out.warnings.push_back("line " + std::to_string(card->line) + ": a vCard without END:VCARD; taken as it stands");
      if (card) finish(*card);
      card = Pending{};
      card->line = no;
      continue;
    }
    if (!card) continue;
    if (cl->name == "END" && says_vcard()) {
      finish(*card);
      card.reset();
      continue;
    }
    auto take = [&](std::optional<ContentLine>& slot) {
      if (!slot) slot = std::move(*cl);  // the line is not looked at again
    };
    if (cl->name == "N") take(card->n);
    else if (cl->name == "FN") take(card->fn);
    else if (cl->name == "ORG") take(card->org);
    else if (cl->name == "NOTE") take(card->note);
    else if (cl->name == "REV") take(card->rev);
    else if (cl->name == "X-QUILLSET-DATE1") take(card->date1);
    else if (cl->name == "X-QUILLSET-DATE2") take(card->date2);
    else if (cl->name == "X-QUILLSET-REF") take(card->ref);
    else if (holds_data_a_card_cannot(cl->name)) {
      std::string v = value_text(*cl, opt.charset, out.warnings);
      if (v.size() > 60) v = v.substr(0, 57) + "...";
      if (cl->name == "PHOTO" || cl->name == "LOGO" || cl->name == "SOUND" || cl->name == "KEY") v.clear();  // data, not text
      while (!v.empty() && (static_cast<unsigned char>(v.back()) & 0xC0) == 0x80) v.pop_back();  // a cut character
      if (!v.empty() && static_cast<unsigned char>(v.back()) >= 0xC0) v.pop_back();
      out.warnings.push_back("line " + std::to_string(cl->line) + ": " + cl->name + (v.empty() ? "" : " \"" + message_text(unescape(v)) + "\"") +
                             " dropped: a card has no field for it");
    } else if (cl->name == "TEL" || cl->name == "ADR") {
      std::string v = value_text(*cl, opt.charset, out.warnings);
      bool empty = cl->name == "TEL" ? v.find_first_not_of(" \t") == std::string::npos : adr_empty(v);
      if (!empty) {
        auto& to = cl->name == "TEL" ? card->tels : card->adrs;
        to.push_back({std::move(*cl), std::move(v)});
      }
    }
  }
  if (card) {
    out.warnings.push_back("line " + std::to_string(card->line) + ": a vCard without END:VCARD; taken as it stands");
    finish(*card);
  }
  if (!out.error.empty()) out.cards.clear();
  else if (out.cards.empty()) {
    out.error = "no vCard (BEGIN:VCARD ... END:VCARD) in the input";
    out.no_card = true;
  }
  return out;
}

}  // namespace qs::cfdtool
