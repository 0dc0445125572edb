#include "typewriter/services.h"

#include <vector>

#include "listops/printer_channel.h"
#include "typewriter/document_file.h"
#include "typewriter/editor_screen.h"
#include "typewriter/print_document.h"
#include "ui/directory.h"
#include "ui/field_editor.h"
#include "ui/file_messages.h"
#include "ui/indicators.h"

namespace qs::typewriter {
namespace {

constexpr int kMaxDocumentName = 32;
constexpr unsigned kMessageWaitCount = 14;  // about seven seconds

void clear_prompt_rows(Typewriter& tw, int right = 74) { tw.s.clear_window(0, 12, 2, right); }

// The field editor on a highlighted text; false when it ended with ESC.
bool edit_text(Typewriter& tw, std::string& text, int row, int col, int max_len) {
  tw.s.set_cursor(row, col);
  ui::edit_field(tw.d, text, row, col, max_len, 0x60, ui::field::kNoEndKeys);
  return !tw.d.escaped();
}

void show_menu(Typewriter& tw) {
  clear_prompt_rows(tw, 75);
  tw.s.write_at(0, 20, "F1-Save work to Disk.  F2-Get file from Disk.", 0x06);
  tw.s.write_at(1, 20, "F9-List directory.     F7-Change directory.", 0x06);
  tw.s.write_at(2, 20, "F10-Print", 0x06);
  tw.s.write_at(2, 43, "ESC-Quit.", 0x06);
}

// Asks for the document name at (0, col) after the prompt; false on ESC or an empty name.
bool ask_document_name(Typewriter& tw, std::string_view prompt, int col, int blanks) {
  clear_prompt_rows(tw);
  tw.s.write_at(0, 20, prompt, 0x06);
  tw.s.write_at(0, col, tw.document_name, 0x60);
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

// The scratch name SAVE writes first, in the directory of the document.
std::string scratch_name(const std::string& name) {
  std::size_t cut = name.find_last_of("/\\:");
  std::string dir = cut == std::string::npos ? "" : name.substr(0, cut + 1);
  return dir + "QSETTYPE.$$$";
}

}  // namespace

void save_document(Typewriter& tw) {
  if (!ask_document_name(tw, "Name of Save File: ", 39, 36)) return;
  Disk& disk = tw.m.disk();
  FileHandle h;
  DosStatus st = disk.open(tw.document_name, OpenMode::Read, h);
  if (st) {
    disk.close(h);
    tw.s.write_at(1, 20, tw.document_name + " already is on file. Replace it? ", 0x06);
    bool replace = false;
    tw.d.answer(true, replace);
    if (tw.s.escape_flag || !replace) {
      clear_prompt_rows(tw);
      return;
    }
  } else if (st.code != doserr::kFileNotFound) {
    tw.s.two_tone_alert();
    return;
  }

  tw.set.option_commands = tw.option_buffer;
  std::vector<std::uint8_t> image = build_document_image(tw.lines, tw.set);
  ui::IndicatorScope wait(tw.s, ui::Indicator::Wait);
  // The document is written under a scratch name and then takes the old file's place in one
  // step, so a full disk never costs the copy already on it.
  std::string scratch = scratch_name(tw.document_name);
  st = disk.create(scratch, h);
  if (!st) {
    tw.s.two_tone_alert();
    return;
  }
  std::size_t written = 0;
  st = disk.write(h, image.data(), image.size(), written);
  bool complete = st && written == image.size() && disk.flush(h);
  disk.close(h);
  if (!complete) {
    disk.remove(scratch);
    tw.s.two_tone_alert();
    if (st && written < image.size()) {
      // The menu's closing clears the help lines: the message stands until a key.
      ui::disk_full(tw.d);
      tw.s.timed_key_wait(kMessageWaitCount);
    }
    return;
  }
  if (!disk.replace(scratch, tw.document_name)) {
    disk.remove(scratch);
    tw.s.two_tone_alert();
  }
}

void get_document(Typewriter& tw) {
  Disk& disk = tw.m.disk();
  FileHandle h;
  for (;;) {
    if (!ask_document_name(tw, "Name of file to get: ", 41, 34)) return;
    tw.s.escape_flag = 0;
    DosStatus st = disk.open(tw.document_name, OpenMode::Read, h);
    if (st) break;
    if (st.code == doserr::kFileNotFound || st.code == doserr::kPathNotFound) {
      ui::file_not_found(tw.d);
      if (tw.s.escape_flag) return;
      continue;
    }
    if (tw.s.escape_flag) return;
    tw.s.two_tone_alert();
  }
  std::vector<std::uint8_t> data(kDocumentBufferBytes);
  std::size_t got = 0;
  {
    ui::IndicatorScope wait(tw.s, ui::Indicator::Wait);
    std::size_t total = 0;
    while (total < data.size()) {
      std::size_t n = 0;
      if (!disk.read(h, data.data() + total, data.size() - total, n) || n == 0) break;
      total += n;
    }
    got = total;
  }
  disk.close(h);
  data.resize(got);
  load_document_image(data, tw.lines, tw.set);
  tw.option_buffer = tw.set.option_commands;
}

void print_command(Typewriter& tw) {
  for (;;) {
    clear_prompt_rows(tw);
    tw.s.write_at(0, 20, "PRINTER OPTION COMMANDS? ", 0x06);
    bool with_options = !tw.option_buffer.empty();
    tw.d.answer(true, with_options);
    if (tw.s.escape_flag) return;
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
  print_document(tw, channel);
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
  tw.s.escape_flag = 0;
  tw.set_insert_mode(was_insert);
}

}  // namespace qs::typewriter
