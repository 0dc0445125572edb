// The file-name prompt (ui/file_name_prompt.h) as every list operation uses it to choose its
// source and destination files, and the selection for its other card file. The mode's low four
// bits choose the name being edited (the text-file slot's, the other-card-file slot's, or the
// current other-file name); bit 7 asks for a card-file name, which keeps to the card-file rule
// of cardstore/card_file_name.h for a slot's name (".CFD" appended when there is no period, no
// other extension, none of the MASTER FILES' ZIP names); a text-file name may not carry a .CF
// extension, so that no card, settings or format file is overwritten as text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "cardstore/file_slot.h"
#include "ui/dialogue.h"

namespace qs::listops {

namespace prompt_mode {
inline constexpr std::uint8_t kTextFileSlot = 0;
inline constexpr std::uint8_t kCardFileSlot = 1;
inline constexpr std::uint8_t kOtherFileName = 2;
inline constexpr std::uint8_t kCardFileName = 0x80;
}  // namespace prompt_mode

// The card-file rule for a slot's name: true with the name as it is to be used (".CFD" appended
// where there was no period); false when the rule refuses it.
bool accept_card_file_name(std::string& name);
// The text-file rule.
bool accept_text_file_name(std::string_view name);

// Edits the chosen name at the cursor. True when a name was accepted and stored; false after ESC.
bool file_name_prompt(ui::Dialogue& d, cardstore::FileSlotTable& slots, std::string& other_file_name,
                      std::uint8_t mode);

}  // namespace qs::listops
