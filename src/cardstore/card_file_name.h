// The card-file name rule of the file-name prompts (QSETLIST's and the card editor's): a name
// with a period must have CFD after its first period, in any case, and nothing else; one without
// gets ".CFD"; a name of more than three characters beginning with ZIP, in any case, belongs to
// the MASTER FILES and is refused for another card file; so is an empty one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qs::cardstore {

// Who keeps the name once accepted.
enum class CardFileNameKeeper {
  // A file slot (the list operations): up to 32 characters, and like any slot's name it may
  // begin with a drive, or carry a path.
  Slot,
  // The card editor's holding file, which names the file its pending changes are for and has
  // room for 31 characters of that name. Its replay at the next start saves those changes into
  // the file of that name, so the name may not lead anywhere but to a plain file of the current
  // directory: no drive, path or ".." (F7 changes the directory).
  HoldingFile,
};

// The name as it is to be used (".CFD" appended where it had no period), or nothing when the
// rule refuses it.
std::optional<std::string> card_file_name(std::string_view typed, CardFileNameKeeper keeper);

}  // namespace qs::cardstore
