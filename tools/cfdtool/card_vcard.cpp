#include "cfdtool/card_vcard.h"

#include <optional>
#include <vector>

#include "cfdtool/card_fit.h"
#include "cfdtool/card_values.h"
#include "cfdtool/text_codec.h"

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
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      parts.back() += s[i];
      parts.back() += s[++i];
    } else if (s[i] == sep) {
      parts.emplace_back();
    } else {
      parts.back() += s[i];
    }
  }
  return parts;
}

std::string unescape(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      char n = s[++i];
      out += (n == 'n' || n == 'N') ? ' ' : n;  // a card has no line breaks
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

struct ContentLine {
  std::string name;    // upper case, group removed
  std::string params;  // upper case
  std::string value;
};

std::optional<ContentLine> parse_line(std::string_view line) {
  // The value starts at the first colon outside a quoted parameter value.
  bool quoted = false;
  std::size_t colon = std::string_view::npos;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    else if (line[i] == ':' && !quoted) {
      colon = i;
      break;
    }
  }
  if (colon == std::string_view::npos) return std::nullopt;
  std::string_view head = line.substr(0, colon);
  ContentLine cl;
  cl.value = std::string(line.substr(colon + 1));
  std::size_t semi = head.find(';');
  std::string name(head.substr(0, semi));
  if (semi != std::string_view::npos) cl.params = std::string(head.substr(semi + 1));
  if (auto dot = name.find('.'); dot != std::string::npos) name = name.substr(dot + 1);
  for (char& ch : name) ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
  for (char& ch : cl.params) ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
  cl.name = name;
  return cl;
}

}  // namespace

std::string card_to_vcard(const CardRecord& c) {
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

  std::string out = "BEGIN:VCARD\r\nVERSION:4.0\r\n";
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
    if (area == "000") out += "TEL;VALUE=text;TYPE=voice:" + local + "\r\n";
    else out += "TEL;VALUE=uri;TYPE=voice:tel:+1-" + area + "-" + local + "\r\n";
  }
  if (!comments.empty()) out += fold_line("NOTE:" + escape(comments));
  out += "REV:" + iso_date_basic(c.update_date()) + "T000000Z\r\n";
  if (c.date1()) out += "X-QUILLSET-DATE1;VALUE=date:" + iso_date_basic(c.date1()) + "\r\n";
  if (c.date2()) out += "X-QUILLSET-DATE2;VALUE=date:" + iso_date_basic(c.date2()) + "\r\n";
  if (c.ref_nr()) out += "X-QUILLSET-REF:" + std::to_string(c.ref_nr()) + "\r\n";
  out += "END:VCARD\r\n";
  return out;
}

CardImport import_vcards(std::string_view text, std::uint16_t today) {
  CardImport out;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

  // Unfold into logical lines, each with the physical line it began on.
  std::vector<std::pair<std::string, std::size_t>> lines;
  std::size_t line_no = 0;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    std::string_view raw = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    at = end == std::string_view::npos ? text.size() : end + 1;
    ++line_no;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    if (!raw.empty() && (raw.front() == ' ' || raw.front() == '\t') && !lines.empty()) {
      lines.back().first.append(raw.substr(1));
    } else if (!raw.empty()) {
      lines.emplace_back(std::string(raw), line_no);
    }
  }

  struct Pending {
    std::size_t line = 0;
    std::optional<std::string> n, fn, org, adr, tel, note, rev, date1, date2, ref;
  };
  std::optional<Pending> card;

  auto finish = [&](const Pending& p) {
    std::string at = "line " + std::to_string(p.line) + ": ";
    CardRecord c;
    CardText t;
    auto set = [&](CardField f, const std::string& utf8) {
      std::size_t replaced = 0;
      t[f] = utf8_to_card_text(utf8, replaced);
      if (replaced) {
        out.warnings.push_back(at + field_column_name(f) + ": " + std::to_string(replaced) +
                               " character(s) that code page 437 lacks replaced by '?'");
      }
    };
    if (p.n) {
      auto parts = split_unescaped(*p.n, ';');
      set(CardField::LastName, component(parts, 0));
      set(CardField::FirstName, component(parts, 1));
      set(CardField::Middle, component(parts, 2));
      set(CardField::Title, component(parts, 3));
    } else if (p.fn) {
      set(CardField::LastName, unescape(*p.fn));
    }
    if (p.org) set(CardField::Company, component(split_unescaped(*p.org, ';'), 0));
    std::string zip;
    if (p.adr) {
      auto parts = split_unescaped(*p.adr, ';');
      set(CardField::Street, component(parts, 2));
      set(CardField::City, component(parts, 3));
      set(CardField::State, component(parts, 4));
      zip = component(parts, 5);
    }
    if (p.note) set(CardField::Comments, unescape(*p.note));
    for (const FieldCut& cut : fit_card_text(t)) out.warnings.push_back(at + describe_cut(cut));
    pack_text(c, t);
    if (!zip.empty() && !read_zip(zip, c)) {
      out.warnings.push_back(at + "ADR postal code \"" + zip + "\" is not a ZIP code of 5 or 9 digits; left empty");
    }
    if (p.tel) {
      std::string v = *p.tel;
      if (v.rfind("tel:", 0) == 0 || v.rfind("TEL:", 0) == 0) v = v.substr(4);
      if (auto semi = v.find(';'); semi != std::string::npos) v.resize(semi);  // ;ext=...
      if (!read_phone(v, c)) out.warnings.push_back(at + "TEL \"" + *p.tel + "\" is not a telephone number of 10 or 7 digits; left empty");
    }
    struct DateProp {
      const std::optional<std::string>& value;
      const char* name;
      std::uint16_t missing;
      void (CardRecord::*set)(std::uint16_t);
    };
    const DateProp dates[] = {{p.rev, "REV", today, &CardRecord::set_update_date},
                              {p.date1, "X-QUILLSET-DATE1", 0, &CardRecord::set_date1},
                              {p.date2, "X-QUILLSET-DATE2", 0, &CardRecord::set_date2}};
    for (const DateProp& d : dates) {
      std::uint16_t n = d.missing;
      if (d.value && !read_date(*d.value, n)) {
        out.warnings.push_back(at + d.name + " \"" + *d.value + "\" is not a date the card can hold; left empty");
        n = 0;
      }
      (c.*d.set)(n);
    }
    if (p.ref) {
      std::uint16_t ref = 0;
      if (read_ref_nr(*p.ref, ref)) c.set_ref_nr(ref);
      else out.warnings.push_back(at + "X-QUILLSET-REF \"" + *p.ref + "\" is not a number from 0 to 9999; left 0");
    }
    out.cards.push_back(c);
  };

  for (const auto& [raw, no] : lines) {
    auto cl = parse_line(raw);
    if (!cl) continue;
    std::string value_upper = cl->value;
    for (char& ch : value_upper) ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
    if (cl->name == "BEGIN" && value_upper == "VCARD") {
      if (card) out.warnings.push_back("line " + std::to_string(card->line) + ": a vCard without END:VCARD; taken as it stands");
      if (card) finish(*card);
      card = Pending{};
      card->line = no;
      continue;
    }
    if (!card) continue;
    if (cl->name == "END" && value_upper == "VCARD") {
      finish(*card);
      card.reset();
      continue;
    }
    auto take = [&](std::optional<std::string>& slot) {
      if (!slot) slot = cl->value;
    };
    if (cl->name == "N") take(card->n);
    else if (cl->name == "FN") take(card->fn);
    else if (cl->name == "ORG") take(card->org);
    else if (cl->name == "ADR") take(card->adr);
    else if (cl->name == "TEL") take(card->tel);
    else if (cl->name == "NOTE") take(card->note);
    else if (cl->name == "REV") take(card->rev);
    else if (cl->name == "X-QUILLSET-DATE1") take(card->date1);
    else if (cl->name == "X-QUILLSET-DATE2") take(card->date2);
    else if (cl->name == "X-QUILLSET-REF") take(card->ref);
  }
  if (card) {
    out.warnings.push_back("line " + std::to_string(card->line) + ": a vCard without END:VCARD; taken as it stands");
    finish(*card);
  }
  if (out.cards.empty() && out.warnings.empty()) out.error = "no vCard (BEGIN:VCARD ... END:VCARD) in the input";
  return out;
}

}  // namespace qs::cfdtool
