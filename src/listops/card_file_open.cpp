#include "listops/card_file_open.h"

#include "cardstore/store_messages.h"
#include "ui/file_messages.h"

namespace qs::listops {

OpenOutcome open_card_file(ui::Dialogue& d, cardstore::FileSlotTable& slots, int slot) {
  DosStatus st = slots.open(slot);
  if (st) st = slots.read_header(slot);
  if (st) return OpenOutcome::Opened;
  slots.close(slot);
  ui::ScreenUnit& s = d.screen();
  if (st.code == doserr::kFileNotFound || st.code == doserr::kPathNotFound) {
    ui::file_not_found(d);
    return s.escape_flag ? OpenOutcome::Leave : OpenOutcome::AskAgain;
  }
  if (st.code == cardstore::kNotCardFile) {
    cardstore::show_not_card_file(s);
    d.clear_help_lines();
  } else {
    ui::file_name_invalid(d);
  }
  s.escape_flag = 0;
  return OpenOutcome::AskAgain;
}

}  // namespace qs::listops
