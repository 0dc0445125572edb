#include "vocabulary/cp437.h"

#include <array>
#include <string>
#include <unordered_map>

namespace qs::cp437 {
namespace {

constexpr std::array<char32_t, 32> kLow = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

constexpr std::array<char32_t, 128> kHigh = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
    0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
    0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1,
    0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD,
    0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562,
    0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534,
    0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
    0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393,
    0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
    0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0,
    0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

const std::unordered_map<char32_t, std::uint8_t>& reverse_table() {
  static const auto* table = [] {
    auto* t = new std::unordered_map<char32_t, std::uint8_t>;
    for (int b = 1; b < 32; ++b) t->emplace(kLow[b], static_cast<std::uint8_t>(b));
    t->emplace(0x2302, 0x7F);
    for (int b = 0; b < 128; ++b) t->emplace(kHigh[b], static_cast<std::uint8_t>(0x80 + b));
    // Common look-alikes a terminal or a file may send.
    t->emplace(0x03B2, 0xE1);  // Greek beta for sharp s
    t->emplace(0x2126, 0xEA);  // Ohm sign
    t->emplace(0x2205, 0xED);  // empty set for phi
    t->emplace(0x2208, 0xEE);  // element of for epsilon
    return t;
  }();
  return *table;
}

}  // namespace

char32_t to_unicode(std::uint8_t byte) {
  if (byte < 32) return kLow[byte];
  if (byte < 0x7F) return byte;
  if (byte == 0x7F) return 0x2302;
  return kHigh[byte - 0x80];
}

std::optional<std::uint8_t> from_unicode(char32_t cp) {
  if (cp >= 0x20 && cp < 0x7F) return static_cast<std::uint8_t>(cp);
  const auto& t = reverse_table();
  auto it = t.find(cp);
  if (it == t.end()) return std::nullopt;
  return it->second;
}

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string to_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    // Inside texts (not on screen) the control bytes stay themselves.
    if (c < 0x80) out.push_back(static_cast<char>(c));
    else append_utf8(out, to_unicode(c));
  }
  return out;
}

namespace {

// UTF-8 to code page 437, one entry a character: its byte, or nothing for a character CP437
// lacks (typed: one it has only as a control byte's glyph) or a broken sequence.
std::vector<std::optional<std::uint8_t>> convert_utf8(std::string_view s, bool as_typed) {
  std::vector<std::optional<std::uint8_t>> out;
  out.reserve(s.size());
  auto put = [&](std::optional<std::uint8_t> b) { out.push_back(b); };
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    char32_t cp;
    std::size_t len;
    if (c < 0x80) { cp = c; len = 1; }
    else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; len = 2; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; len = 3; }
    else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; len = 4; }
    else { put(std::nullopt); ++i; continue; }
    if (i + len > s.size()) { put(std::nullopt); break; }
    bool ok = true;
    for (std::size_t k = 1; k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) { ok = false; break; }
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) { put(std::nullopt); ++i; continue; }
    i += len;
    if (cp < 0x80) { put(static_cast<std::uint8_t>(cp)); continue; }
    put(as_typed ? typed_byte(cp) : from_unicode(cp));
  }
  return out;
}

}  // namespace

std::optional<std::uint8_t> typed_byte(char32_t cp) {
  // The PC's glyphs for control bytes (a smiley for 1, ...) are not typed as controls.
  auto b = from_unicode(cp);
  if (b && *b >= 0x20 && *b != 0x7F) return b;
  return std::nullopt;
}

std::string from_utf8(std::string_view s) {
  std::string out;
  for (auto b : convert_utf8(s, false)) out.push_back(b ? static_cast<char>(*b) : '?');
  return out;
}

std::vector<std::optional<std::uint8_t>> typed_characters(std::string_view s) { return convert_utf8(s, true); }

bool is_utf8_text(std::string_view s) {
  bool beyond_ascii = false;
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    // Lead bytes of two to four bytes; C0, C1 and F5 onwards never start a character.
    std::size_t len = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (len == 0 || i + len > s.size()) return false;
    for (std::size_t k = 1; k < len; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    beyond_ascii = true;
    i += len;
  }
  return beyond_ascii;
}

std::optional<std::string> pc_text_of_utf8(std::string_view s) {
  if (!is_utf8_text(s)) return std::nullopt;
  if (s.starts_with("\xEF\xBB\xBF")) s.remove_prefix(3);
  std::string out;
  out.reserve(s.size());
  // As typed: a character that would be a control byte in the PC's text (a line end, a page
  // break, the end byte) is none of the text's letters.
  for (auto b : convert_utf8(s, true)) out.push_back(b ? static_cast<char>(*b) : '?');
  return out;
}

std::optional<std::string> near_letters(char32_t cp) {
  // U+00C0 to U+017F, one letter each: the letter without its mark ('#': spelled out below,
  // or none). Letters code page 437 has never come here.
  struct Range {
    char32_t first;
    const char* letters;  // one a code point; '#' spelled out below
  };
  static const Range kRanges[] = {
      {0x00C0, "AAAAAA#CEEEEIIIIDNOOOOOxOUUUUY##aaaaaa#ceeeeiiiidnooooo/ouuuuy#y"},
      {0x0100, "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi##JjKkkLlLlLlLlLlNnNnNn#NnOoOoOo##RrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs"},
  };
  struct Spelled {
    char32_t cp;
    const char* text;
  };
  static const Spelled kSpelled[] = {
      {0x00C6, "AE"},  {0x00DE, "Th"}, {0x00E6, "ae"}, {0x00FE, "th"},  {0x0132, "IJ"},   {0x0133, "ij"},
      {0x0149, "'n"},  {0x0152, "OE"}, {0x0153, "oe"}, {0x0150, "\x99"}, {0x0151, "\x94"}, {0x0170, "\x9A"},
      {0x0171, "\x81"}, {0x00DF, "\xE1"},
      {0x0218, "S"},   {0x0219, "s"},  {0x021A, "T"},  {0x021B, "t"},
      {0x2010, "-"},   {0x2011, "-"},  {0x2012, "-"},  {0x2013, "-"},   {0x2014, "-"},    {0x2015, "-"},
      {0x2018, "'"},   {0x2019, "'"},  {0x201A, "'"},  {0x201B, "'"},   {0x2032, "'"},    {0x02BC, "'"},
      {0x201C, "\""},  {0x201D, "\""}, {0x201E, "\""}, {0x201F, "\""},  {0x2033, "\""},   {0x00AB, "\xAE"},
      {0x2026, "..."}, {0x2022, "\xF9"}, {0x00B7, "\xFA"}, {0x20AC, "EUR"}, {0x2122, "TM"},   {0x00A9, "(C)"},
      {0x00AE, "(R)"}, {0x2212, "-"},  {0x00AD, "-"},  {0x2009, " "},   {0x202F, " "},    {0x2002, " "},
      {0x2003, " "},   {0x00D7, "x"}};
  for (const Spelled& sp : kSpelled) {
    if (sp.cp == cp) return std::string(sp.text);
  }
  if (cp >= 0x0300 && cp <= 0x036F) return std::string();  // a combining accent: the letter before it stays
  for (const Range& r : kRanges) {
    std::size_t n = std::char_traits<char>::length(r.letters);
    if (cp >= r.first && cp < r.first + n) {
      char c = r.letters[cp - r.first];
      if (c == '#') return std::nullopt;
      return std::string(1, c);
    }
  }
  return std::nullopt;
}

}  // namespace qs::cp437
