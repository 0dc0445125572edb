#include "cfdtool/text_codec.h"

#include <algorithm>

#include "platform/cp437.h"

namespace qs::cfdtool {

std::string card_text_to_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F) out.push_back(static_cast<char>(c));
    else cp437::append_utf8(out, cp437::to_unicode(c));
  }
  return out;
}

std::string utf8_to_card_text(std::string_view utf8, std::size_t& replaced) {
  std::string out = cp437::from_utf8(utf8);
  // from_utf8 writes '?' for what code page 437 lacks: count those beyond the question marks
  // the text had itself.
  auto marks = [](std::string_view s) { return static_cast<std::size_t>(std::count(s.begin(), s.end(), '?')); };
  std::size_t had = marks(utf8), now = marks(out);
  replaced = now > had ? now - had : 0;
  return out;
}

}  // namespace qs::cfdtool
