/*
 * Turns a typed name into the one to use, or refuses it: the suffix is settled first, then length
 * and ZIP prefix are tested on the completed name.
 */
#include "cardstore/card_file_name.h"

#include "cardstore/card_file.h"
#include "cardstore/file_slot.h"
#include "vocabulary/ascii.h"

namespace qs::cardstore {

std::optional<std::string> card_file_name(std::string_view typed, CardFileNameKeeper keeper) {
  const bool holding = keeper == CardFileNameKeeper::HoldingFile;
  if (typed.empty()) return std::nullopt;
  if (holding && (typed.find_first_of("/\\:") != std::string_view::npos || typed.find("..") != std::string_view::npos)) {
    return std::nullopt;
  }
  std::string name(typed);
  // The first period decides, so "A.B.CFD" is refused: what follows it is "B.CFD".
  const std::size_t dot = name.find('.');
  if (dot == std::string::npos) {
    name += ".CFD";
  } else if (!same_letters(std::string_view(name).substr(dot + 1), "CFD")) {
    return std::nullopt;
  }
  // The suffix counts here, so a holding-file name typed without a period has at most 27
  // characters.
  if (name.size() > (holding ? kHoldingNameMax : kSlotNameMax)) return std::nullopt;
  if (name.size() > 3 && same_letters(std::string_view(name).substr(0, 3), "ZIP")) return std::nullopt;
  return name;
}

}  // namespace qs::cardstore
