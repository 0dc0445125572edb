/*
 * Compares a name with the scratch file's, and opens a named card file and reads its header. When
 * either step fails, the slot is closed first, then one message is shown and the outcome tells the
 * caller's prompt loop what to do next.
 */
#include "listops/card_file_open.h"

#include "cardstore/store_messages.h"
#include "ui/file_messages.h"

namespace qs::listops {

bool refuse_scratch_name(ui::Dialogue& d, std::string_view name) {
  if (name.size() >= 2 && name[1] == ':') name.remove_prefix(2);
  constexpr std::string_view kScratch = "TEMPFILE.CFD";
  bool same = name.size() == kScratch.size();
  for (std::size_t i = 0; same && i < name.size(); ++i) {
    char c = name[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    same = c == kScratch[i];
  }
  if (same) ui::file_name_invalid(d);
  return same;
}

OpenOutcome open_card_file(ui::Dialogue& d, cardstore::FileSlotTable& slots, int slot) {
  DosStatus st = slots.open(slot);
  if (st) st = slots.read_header(slot);
  if (st) return OpenOutcome::Opened;
  slots.close_quietly(slot);  // only read
  ui::ScreenUnit& s = d.screen();
  if (st.code == doserr::kFileNotFound || st.code == doserr::kPathNotFound) {
    ui::file_not_found(d);
    return s.escape_flag ? OpenOutcome::Leave : OpenOutcome::AskAgain;
  }
  if (st.code == cardstore::kNotCardFile) {
    cardstore::show_not_card_file(s, slots.at(slot).name);
    d.clear_help_lines();
  } else {
    ui::file_name_invalid(d);
  }
  // Cleared so that a caller testing the flag does not take this failure for an ESC.
  s.escape_flag = 0;
  return OpenOutcome::AskAgain;
}

}  // namespace qs::listops
