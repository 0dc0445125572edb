#include "typewriter/document_get.h"

#include <algorithm>
#include <vector>

#include "typewriter/document_file.h"
#include "typewriter/service_prompts.h"
#include "ui/file_messages.h"
#include "ui/indicators.h"

namespace qs::typewriter {
namespace {

// A file this user may not read: why, and that the document in memory is as it was, until a
// key. ESC (true) then ends GET, any other key asks for a name again.
bool show_not_readable(Typewriter& tw) {
  tw.s.two_tone_alert();
  tw.d.clear_help_lines();
  tw.s.write_at(1, 12, "ACCESS DENIED-FILE MAY NOT BE READ", 0x60);
  tw.s.write_at(2, 12, "FILE NOT LOADED: " + tw.document_name, 0x06);
  return tw.s.timed_key_wait(kMessageWaitCount);
}

// Opens the file under a name the user gives; false when the user gave up.
bool open_document(Typewriter& tw, FileHandle& h) {
  Disk& disk = tw.m.disk();
  for (;;) {
    if (!ask_document_name(tw, "Name of file to get: ", 41, 34)) return false;
    DosStatus st = disk.open(tw.document_name, OpenMode::Read, h);
    if (st) return true;
    if (st.code == doserr::kFileNotFound || st.code == doserr::kPathNotFound) {
      if (ui::file_not_found(tw.d)) return false;
      continue;
    }
    if (st.code == doserr::kAccessDenied) {
      FileInfo info;
      bool escaped = false;
      if (disk.file_info(tw.document_name, info) && info.directory) {
        // A directory is no document.
        tw.s.two_tone_alert();
        escaped = ui::file_name_invalid(tw.d);
      } else {
        escaped = show_not_readable(tw);
      }
      if (escaped) return false;
      continue;
    }
    // The disk-error handler gave up (and said why).
    if (st.code == doserr::kFailOnCritical) return false;
    tw.s.two_tone_alert();
  }
}

void show_loaded_in_part(Typewriter& tw) {
  tw.s.two_tone_alert();
  tw.d.clear_help_lines();
  tw.s.write_at(1, 12, "FILE TOO LONG-ONLY ITS FIRST PART IS LOADED", 0x60);
  tw.s.write_at(2, 12, "SAVING IT UNDER THE SAME NAME WOULD LOSE THE REST", 0x06);
  // The menu's closing clears the help lines: the message stands until a key.
  tw.s.timed_key_wait(kMessageWaitCount);
}

// A UTF-8 text with letters the PC does not have: they are shown, and would be saved, as "?".
void show_letters_lost(Typewriter& tw) {
  tw.s.two_tone_alert();
  tw.d.clear_help_lines();
  tw.s.write_at(1, 12, "UTF-8 TEXT-LETTERS THE PC LACKS ARE SHOWN AS ?", 0x60);
  tw.s.write_at(2, 12, "SAVING IT UNDER THE SAME NAME WOULD LOSE THEM", 0x06);
  tw.s.timed_key_wait(kMessageWaitCount);
}

}  // namespace

void get_document(Typewriter& tw) {
  Disk& disk = tw.m.disk();
  FileHandle h;
  if (!open_document(tw, h)) return;
  // The document buffer takes the first 32,000 bytes; the rest is read only to learn that there
  // is more and to know the whole file's fingerprint.
  std::vector<std::uint8_t> data(kDocumentBufferBytes);
  std::size_t kept = 0;
  FileFingerprint held;
  bool read_whole = false;
  {
    ui::IndicatorScope wait(tw.s, ui::Indicator::Wait);
    read_whole = read_to_end(disk, h, [&](std::span<const std::uint8_t> piece) {
      held.add(piece);
      const std::size_t take = std::min(piece.size(), data.size() - kept);
      std::copy_n(piece.begin(), take, data.begin() + static_cast<std::ptrdiff_t>(kept));
      kept += take;
    });
  }
  (void)disk.close(h);  // only read
  data.resize(kept);
  TextReading reading;
  const bool all_text = load_document_image(data, tw.lines, tw.set, &reading);
  tw.option_buffer = tw.set.option_commands;

  const std::string path = disk.resolve(tw.document_name);
  if (read_whole) tw.known_files[path] = {held, false};
  else tw.known_files.erase(path);
  const bool whole = read_whole && held.size == kept && all_text;
  tw.loaded_in_part = whole ? "" : path;
  tw.loaded_from_utf8 = reading.utf8 ? path : "";
  tw.utf8_letters_lost = reading.letters_lost;
  if (!whole) show_loaded_in_part(tw);
  else if (reading.letters_lost) show_letters_lost(tw);
}

}  // namespace qs::typewriter
