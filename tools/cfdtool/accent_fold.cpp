#include "cfdtool/accent_fold.h"

#include <array>
#include <cstdint>

namespace qs::cfdtool {
namespace {

// The plain letter of each code page 437 byte from 0x80 on, or 0 where the byte is kept.
constexpr std::array<char, 0x30> kPlainLetter = {
    'C', 'u', 'e', 'a', 'a', 'a', 'a', 'c', 'e', 'e', 'e', 'i', 'i', 'i', 'A', 'A',  // 0x80 Ç ü é â ä à å ç ê ë è ï î ì Ä Å
    'E', 0,   0,   'o', 'o', 'o', 'u', 'u', 'y', 'O', 'U', 0,   0,   0,   0,   0,    // 0x90 É æ Æ ô ö ò û ù ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    'a', 'i', 'o', 'u', 'n', 'N', 0,   0,   0,   0,   0,   0,   0,   0,   0,   0,    // 0xA0 á í ó ú ñ Ñ
};

}  // namespace

char fold_accent(char cp437) {
  const auto b = static_cast<std::uint8_t>(cp437);
  if (b < 0x80 || b >= 0x80 + kPlainLetter.size()) return cp437;
  const char plain = kPlainLetter[b - 0x80];
  return plain ? plain : cp437;
}

void fold_accents(std::string& text) {
  for (char& c : text) c = fold_accent(c);
}

cardstore::CardRecord fold_card_accents(const cardstore::CardRecord& card) {
  cardstore::CardRecord folded = card;
  const cardstore::TextSpans spans = cardstore::locate_strings(card);
  for (int k = 0; k < cardstore::kCardFields; ++k) {
    for (std::size_t i = 0; i < spans.length[k]; ++i) {
      auto& byte = folded.bytes[spans.offset[k] + i];
      byte = static_cast<std::uint8_t>(fold_accent(static_cast<char>(byte)));
    }
  }
  return folded;
}

}  // namespace qs::cfdtool
