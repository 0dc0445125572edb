// The typewriter's program-wide state, one object per run: the screen unit and the dialogue
// routines, the line store, the document settings, the pending-key queue, the end-of-work-space
// and printed flags, the auto line feed setting, the document name and the option buffer, and
// what this run knows of the files it read and wrote (so that SAVE can tell a file changed by
// someone else, or one the document holds only part of).
// Every part of the typewriter (the key loop, the editing rules, the layout commands, the
// services) takes it by reference.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "platform/machine.h"
#include "typewriter/document_settings.h"
#include "typewriter/file_fingerprint.h"
#include "typewriter/line_store.h"
#include "ui/dialogue.h"
#include "ui/screen_unit.h"

namespace qs::typewriter {

inline constexpr std::size_t kPendingKeys = 72;
inline constexpr int kWindowRows = 19;
inline constexpr int kFirstTextRow = 4;

struct Typewriter {
  explicit Typewriter(Machine& machine) : m(machine), s(machine), d(s) {}

  Machine& m;
  ui::ScreenUnit s;
  ui::Dialogue d;
  LineStore lines;
  DocumentSettings set;
  std::deque<Key> pending;
  bool end_of_work_space = false;
  bool printed = false;
  bool auto_line_feed = false;
  std::string document_name = "TEXTFILE";
  std::string option_buffer;

  // A file GET read or SAVE wrote in this run, by its full path: what it held then.
  struct KnownFile {
    FileFingerprint held;
    bool saved = false;  // written by SAVE (else read by GET)
  };
  std::map<std::string, KnownFile> known_files;
  // The full path of the file the document came from when GET could load only its first part;
  // empty when the document holds all of the file it came from.
  std::string loaded_in_part;
  // The full path of the file the document came from when GET read it as a UTF-8 text (as Linux
  // writes text), and whether letters the PC lacks were read as "?": SAVE under that name writes
  // the PC's letters, and asks first.
  std::string loaded_from_utf8;
  bool utf8_letters_lost = false;

  bool insert_mode() const { return d.insert_flag != 0; }
  void set_insert_mode(bool on) {
    if ((d.insert_flag != 0) != on) d.insert_toggle();
  }

  // Shorthands for the cursor and the layout.
  int& line() { return set.current_line; }
  int& column() { return set.column; }
  int width() const { return set.line_width; }
  int& last() { return set.last_line; }
  int& top() { return set.top_line; }

  // Queues keys for the key loop (the queue holds at most 72).
  void queue_key(Key k) {
    if (pending.size() < kPendingKeys) pending.push_back(k);
  }
  void queue_text(std::string_view text) {
    for (char c : text) queue_key(Key::ordinary(static_cast<std::uint8_t>(c)));
  }
};

}  // namespace qs::typewriter
