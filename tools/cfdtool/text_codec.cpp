/*
 * Converts outside text to code page 437 for cards and back again, and escapes outside text for
 * quoting in messages. Input in another character set has to become UTF-8 first, through
 * charset_to_utf8 or input_as_utf8, before utf8_to_card_text can take it; what that function had
 * to change is counted in its result, which card_text_warnings puts into words. decode_utf8 does
 * the reading for both the card path and the message path, and both step over a single byte when
 * it refuses one. No state is kept between calls.
 */
#include "cfdtool/text_codec.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <cstdio>

#include "vocabulary/cp437.h"

namespace qs::cfdtool {

namespace {

// One UTF-8 sequence at s[i]: its code point and length, or nothing for a byte that begins no
// well-formed sequence (overlong forms, surrogates and code points past U+10FFFF included).
struct Decoded {
  char32_t cp = 0;
  std::size_t len = 1;
  bool ok = false;
};

Decoded decode_utf8(std::string_view s, std::size_t i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i);
  if (c < 0x80) return {c, 1, true};
  std::size_t len;
  char32_t cp, least;
  // C0 and C1 could begin only overlong forms, and F5 upwards only code points past U+10FFFF, so
  // they are refused as first bytes. `least` is the smallest code point that needs this length,
  // for the overlong test below.
  if (c >= 0xC2 && c <= 0xDF) len = 2, cp = c & 0x1F, least = 0x80;
  else if (c >= 0xE0 && c <= 0xEF) len = 3, cp = c & 0x0F, least = 0x800;
  else if (c >= 0xF0 && c <= 0xF4) len = 4, cp = c & 0x07, least = 0x10000;
  else return {};
  // Must come before the loop, which reads up to s[i + len - 1] without a bounds check.
  if (i + len > s.size()) return {};
  for (std::size_t k = 1; k < len; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return {};
    // Each continuation byte adds six bits: for C3 A9 the first byte gives 3, and 3 << 6 | 0x29 is
    // 0xE9, é.
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  // The first byte alone does not rule these out: E0 80 80 decodes to 0, below 0x800, and ED A0 80
  // to the surrogate D800.
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {};
  return {cp, len, true};
}

bool is_control(char32_t cp) { return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F); }
// U+2028 and U+2029 lie outside the control ranges, so is_control does not catch them.
bool is_line_break(char32_t cp) { return cp == 0x85 || cp == 0x2028 || cp == 0x2029; }

// Names iconv knows are letters, digits and a few marks; anything else (a slash above all,
// which would ask iconv for a transliteration module) is not a character set.
bool plausible_charset(std::string_view name) {
  if (name.empty() || name.size() > 40) return false;
  for (char c : name) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
              c == '.' || c == ':';
    if (!ok) return false;
  }
  return true;
}

iconv_t open_to_utf8(std::string_view charset) {
  // The same value iconv_open returns on failure, so callers need only one test.
  if (!plausible_charset(charset)) return reinterpret_cast<iconv_t>(-1);
  // The copy supplies the terminating zero; a zero inside the name was refused above, so the name
  // is not cut short.
  return ::iconv_open("UTF-8", std::string(charset).c_str());
}

// "0302" for the UTF-8 of U+0302.
std::string code_point_hex(std::string_view utf8) {
  Decoded d = decode_utf8(utf8, 0);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(d.cp));
  return buf;
}

}  // namespace

std::string card_text_to_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F) out.push_back(static_cast<char>(c));
    else cp437::append_utf8(out, cp437::to_unicode(c));
  }
  return out;
}

CardTextIn utf8_to_card_text(std::string_view s) {
  CardTextIn in;
  in.text.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    Decoded d = decode_utf8(s, i);
    if (!d.ok) {
      in.text.push_back('?');
      ++in.not_utf8;
      // Only one byte is given up, so reading resumes at the next: in E9 74 the E9 becomes '?' and
      // the t is kept.
      ++i;
      continue;
    }
    // Moved on before the branches: s[i] is now the character after this one, and this one began
    // at i - d.len.
    i += d.len;
    // Tested before the ASCII branch, which would otherwise copy tabs and line breaks through as
    // they are.
    if (is_control(d.cp) || is_line_break(d.cp)) {
      if (d.cp == '\r' && i < s.size() && s[i] == '\n') ++i;  // CR LF is one line break
      in.text.push_back(' ');
      ++in.blanked;
    } else if (d.cp < 0x80) {
      in.text.push_back(static_cast<char>(d.cp));
    } else if (auto b = cp437::from_unicode(d.cp)) {
      in.text.push_back(static_cast<char>(*b));
    } else if (auto near = cp437::near_letters(d.cp)) {
      // The replacement may be several bytes or none; an empty one drops the character, and the
      // warning then says "left out".
      in.text += *near;
      std::string from(s.substr(i - d.len, d.len)), to = card_text_to_utf8(*near);
      if (std::find_if(in.near.begin(), in.near.end(), [&](const auto& p) { return p.first == from; }) == in.near.end()) {
        in.near.emplace_back(std::move(from), std::move(to));
      }
    } else {
      in.text.push_back('?');
      ++in.lacking;
    }
  }
  return in;
}

std::vector<std::string> card_text_warnings(const CardTextIn& in, const std::string& what) {
  std::vector<std::string> w;
  if (!in.near.empty()) {
    std::string list;
    for (const auto& [from, to] : in.near) {
      // An empty replacement is reported by code point, as "accent U+0302 left out", instead of by
      // the character itself.
      list += (list.empty() ? "" : ", ") + (to.empty() ? "accent U+" + code_point_hex(from) + " left out" : from + " as " + to);
    }
    w.push_back(what + list + " (code page 437 lacks the character; the nearest one taken)");
  }
  if (in.blanked) {
    w.push_back(what + std::to_string(in.blanked) + " line break(s), tab(s) or control character(s) replaced by a blank");
  }
  if (in.lacking) w.push_back(what + std::to_string(in.lacking) + " character(s) that code page 437 lacks replaced by '?'");
  if (in.not_utf8) {
    w.push_back(what + std::to_string(in.not_utf8) +
                " byte(s) that are not UTF-8 replaced by '?' (a file in another character set needs --charset, e.g. "
                "--charset windows-1252)");
  }
  return w;
}

bool charset_known(std::string_view charset) {
  iconv_t cd = open_to_utf8(charset);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  ::iconv_close(cd);
  return true;
}

std::optional<std::string> charset_to_utf8(std::string_view charset, std::string_view bytes, std::size_t& bad) {
  iconv_t cd = open_to_utf8(charset);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  char buf[4096];
  char* in = const_cast<char*>(bytes.data());  // iconv's signature; the input is not written
  std::size_t in_left = bytes.size();
  for (;;) {
    char* o = buf;
    std::size_t o_left = sizeof buf;
    // Once the input is used up, null pointers make iconv write out its remaining shift state
    // instead of converting.
    std::size_t r = ::iconv(cd, in_left ? &in : nullptr, in_left ? &in_left : nullptr, &o, &o_left);
    // Saved at once, since the append below may allocate and change errno.
    int e = errno;
    // Appended even after a failure: iconv has already written what it converted before the point
    // where it stopped.
    out.append(buf, static_cast<std::size_t>(o - buf));
    if (r != static_cast<std::size_t>(-1)) {
      if (in_left == 0) {
        // The input is used up: one more call writes what a stateful set still holds.
        o = buf;
        o_left = sizeof buf;
        ::iconv(cd, nullptr, nullptr, &o, &o_left);
        out.append(buf, static_cast<std::size_t>(o - buf));
        break;
      }
      continue;
    }
    // The buffer was merely full; it has been emptied above and iconv has moved `in` forward, so
    // the next round carries on from there.
    if (e == E2BIG) continue;
    // EILSEQ: a sequence the set does not have; EINVAL: a sequence cut off by the end.
    out.push_back('?');
    ++bad;
    // A sequence cut off by the end gives one '?' for the whole remainder, however many bytes it
    // has.
    if (e == EINVAL || in_left <= 1) break;
    ++in;
    --in_left;
  }
  ::iconv_close(cd);
  return out;
}

bool has_byte_order_mark(std::string_view input) {
  // substr from position 0 accepts input shorter than the mark, even empty input, and the
  // comparison then fails.
  return input.substr(0, 3) == "\xEF\xBB\xBF" || input.substr(0, 2) == "\xFF\xFE" || input.substr(0, 2) == "\xFE\xFF";
}

std::string input_as_utf8(std::string_view input) {
  if (input.substr(0, 3) == "\xEF\xBB\xBF") return std::string(input.substr(3));
  // The byte order is named outright because the mark that would tell it is cut off before the
  // conversion.
  const char* utf16 = input.substr(0, 2) == "\xFF\xFE" ? "UTF-16LE" : input.substr(0, 2) == "\xFE\xFF" ? "UTF-16BE" : nullptr;
  if (!utf16) return std::string(input);
  std::size_t bad = 0;  // a stray half of a UTF-16 pair becomes '?'
  // If iconv cannot open the UTF-16 set, the input comes back unconverted, mark included.
  return charset_to_utf8(utf16, input.substr(2), bad).value_or(std::string(input));
}

std::string message_text(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  char buf[16];
  for (std::size_t i = 0; i < s.size();) {
    Decoded d = decode_utf8(s, i);
    if (!d.ok) {
      // The raw byte is shown, not d.cp, which is 0 after a failed decode. A backslash in the text
      // itself is not doubled, so the result is for reading and cannot be reliably turned back.
      std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned char>(s[i]));
      out += buf;
      ++i;
      continue;
    }
    if (d.cp == '\r') out += "\\r";
    else if (d.cp == '\n') out += "\\n";
    else if (d.cp == '\t') out += "\\t";
    else if (d.cp < 0x20 || d.cp == 0x7F) std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned>(d.cp)), out += buf;
    else if (d.cp >= 0x80 && d.cp <= 0x9F) std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(d.cp)), out += buf;
    else out.append(s.substr(i, d.len));
    i += d.len;
  }
  return out;
}

}  // namespace qs::cfdtool
