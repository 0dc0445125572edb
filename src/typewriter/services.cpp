#include "typewriter/services.h"

#include "printing/printer_channel.h"
#include "typewriter/document_get.h"
#include "typewriter/document_save.h"
#include "typewriter/editor_screen.h"
#include "typewriter/print_document.h"
#include "typewriter/service_prompts.h"
#include "ui/directory.h"
#include "ui/directory_prompt.h"

namespace qs::typewriter {
namespace {

void show_menu(Typewriter& tw) {
  clear_prompt_rows(tw, 75);
  tw.s.write_at(0, 20, "F1-Save work to Disk.  F2-Get file from Disk.", 0x06);
  tw.s.write_at(1, 20, "F9-List directory.     F7-Change directory.", 0x06);
  tw.s.write_at(2, 20, "F10-Print", 0x06);
  tw.s.write_at(2, 43, "ESC-Quit.", 0x06);
}

}  // namespace

void print_command(Typewriter& tw) {
  for (;;) {
    clear_prompt_rows(tw);
    tw.s.write_at(0, 20, "PRINTER OPTION COMMANDS? ", 0x06);
    bool with_options = !tw.option_buffer.empty();
    if (tw.d.answer(true, with_options) == ui::InputEnd::Escaped) return;
    if (!with_options) {
      tw.option_buffer.clear();
      break;
    }
    tw.s.write_at(1, 20, "ENTER OPTION COMMANDS: ", 0x06);
    tw.s.write_at(1, 43, tw.option_buffer, 0x60);
    std::string options = tw.option_buffer;
    if (!edit_text(tw, options, 1, 43, kMaxOptionCommands)) continue;
    tw.option_buffer = options;
    tw.s.set_cursor(1, 43);
    tw.s.write_repeated(' ', 37, 0x06);
    tw.s.write_at(1, 43, tw.option_buffer, 0x06);
    break;
  }
  tw.printed = true;
  listops::PrinterChannel channel(tw.s, tw.auto_line_feed);
  // A print given up at "PRINTER ERROR" asks for no closing form feed: leaving the typewriter
  // would only meet the same printer error again. A later print that ends marks the run again.
  if (!print_document(tw, channel)) tw.printed = false;
}

void services_menu(Typewriter& tw) {
  bool was_insert = tw.insert_mode();
  show_menu(tw);
  for (;;) {
    Key k = tw.d.read_key();
    if (k.is_ordinary(keycode::kEnter) || k.is_ordinary(keycode::kEsc)) break;
    if (k.is_extended(scan::kF1)) {
      save_document(tw);
      break;
    }
    if (k.is_extended(scan::kF2)) {
      get_document(tw);
      break;
    }
    if (k.is_extended(scan::kF10)) {
      print_command(tw);
      break;
    }
    if (k.is_extended(scan::kF7)) {
      ui::change_directory_prompt(tw.d);
      show_menu(tw);
      continue;
    }
    if (k.is_extended(scan::kF9)) {
      tw.s.clear_window(4, 3, 22, 74);
      ui::directory_listing(tw.d);
      continue;
    }
    if (k.is_extended(scan::kIns)) tw.set_insert_mode(false);
    tw.s.two_tone_alert();
  }
  // The whole frame comes back: F8 in a prompt clears the legend column, where the line
  // numbers and the box's left edge stand.
  draw_editor_screen(tw);
  tw.set_insert_mode(was_insert);
}

}  // namespace qs::typewriter
