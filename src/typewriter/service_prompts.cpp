/*
 * Gives the typewriter's services one way to clear the prompt rows, edit a highlighted field and
 * ask for the document name, which later prompts then offer as the default.
 */
#include "typewriter/service_prompts.h"

#include "ui/field_editor.h"

namespace qs::typewriter {

void clear_prompt_rows(Typewriter& tw, int right) { tw.s.clear_window(0, 12, 2, right); }

bool edit_text(Typewriter& tw, std::string& text, int row, int col, int max_len) {
  tw.s.set_cursor(row, col);
  return ui::edit_field(tw.d, text, row, col, max_len, 0x60, ui::field::kNoEndKeys) != ui::InputEnd::Escaped;
}

bool ask_document_name(Typewriter& tw, std::string_view prompt, int col, int blanks) {
  clear_prompt_rows(tw);
  tw.s.write_at(0, 20, prompt, 0x06);
  tw.s.write_at(0, col, tw.document_name, 0x60);
  // Editing works on a copy, so ESC or an emptied field leaves the stored name as it was.
  std::string name = tw.document_name;
  if (!edit_text(tw, name, 0, col, kMaxDocumentName)) return false;
  if (name.empty()) {
    tw.s.two_tone_alert();
    return false;
  }
  tw.document_name = name;
  tw.s.set_cursor(0, col);
  tw.s.write_repeated(' ', blanks, 0x06);
  tw.s.write_at(0, col, tw.document_name, 0x06);
  return true;
}

}  // namespace qs::typewriter
