#include "typewriter/document_save.h"

#include <vector>

#include "ui/store_messages.h"
#include "typewriter/document_file.h"
#include "typewriter/document_writer.h"
#include "typewriter/service_prompts.h"
#include "ui/disk_error_handler.h"
#include "ui/file_messages.h"
#include "ui/indicators.h"

namespace qs::typewriter {
namespace {

// Its code for a failure it has no better name for.
constexpr std::uint8_t kGeneralFailure = 12;

enum class Step { Done, AskNameAgain };

// A file or directory this user may not write (or a file he may not read): said as the card
// programs and the line feed switch say it, "ACCESS DENIED-FILE OR DIRECTORY IS READ-ONLY" and
// "FILE NOT CHANGED: " with the name, until a key. ESC then ends SAVE, any other key asks for a
// name again, so that the letter can go elsewhere.
Step refused_access(Typewriter& tw) {
  return ui::show_not_written(tw.s, tw.document_name, doserr::kAccessDenied) ? Step::Done : Step::AskNameAgain;
}

// The second question before a file is replaced: the reason on row 1, the question on row 2.
bool replace_all_the_same(Typewriter& tw, std::string_view reason) {
  tw.s.clear_window(1, 12, 2, 74);
  tw.s.low_buzz();
  tw.s.write_at(1, 20, reason, 0x06);
  tw.s.write_at(2, 20, "REPLACE IT ALL THE SAME? ", 0x06);
  bool replace = false;
  return tw.d.answer(true, replace) != ui::InputEnd::Escaped && replace;
}

// The question and its answer end before the status column.
constexpr int kQuestionEndColumn = 75;

// The file is on file: " already is on file. Replace it? ", then the second question where the
// file changed on disk since this run knew it, or the document holds only part of it. A name too
// long to leave room for the question and its answer on row 1 stands there alone, and the
// question goes under it on row 2.
bool confirm_replacing(Typewriter& tw, const std::string& path) {
  static constexpr std::string_view kQuestion = " already is on file. Replace it? ";
  constexpr int kAnswerWidth = 3;
  const int name_width = static_cast<int>(tw.document_name.size());
  if (20 + name_width + static_cast<int>(kQuestion.size()) + kAnswerWidth <= kQuestionEndColumn + 1) {
    tw.s.write_at(1, 20, tw.document_name + std::string(kQuestion), 0x06);
  } else {
    tw.s.write_at(1, 20, tw.document_name, 0x06);
    tw.s.write_at(2, 19, kQuestion, 0x06);
  }
  bool replace = false;
  if (tw.d.answer(true, replace) == ui::InputEnd::Escaped || !replace) return false;
  auto known = tw.known_files.find(path);
  if (known != tw.known_files.end()) {
    std::optional<FileFingerprint> now = read_fingerprint(tw.m.disk(), tw.document_name);
    if (now != known->second.held &&
        !replace_all_the_same(tw, known->second.saved ? "FILE CHANGED ON DISK SINCE IT WAS SAVED"
                                                      : "FILE CHANGED ON DISK SINCE IT WAS LOADED")) {
      return false;
    }
  }
  if (tw.loaded_in_part == path && !replace_all_the_same(tw, "ONLY PART OF THE FILE WAS LOADED-THE REST WILL BE LOST")) {
    return false;
  }
  // Read as UTF-8: SAVE writes the PC's letters, which other Linux programs do not read as such.
  if (tw.loaded_from_utf8 == path &&
      !replace_all_the_same(tw, tw.utf8_letters_lost ? "UTF-8 TEXT-THE LETTERS SHOWN AS ? WILL BE LOST"
                                                     : "UTF-8 TEXT-IT WILL BE SAVED IN THE PC'S LETTERS")) {
    return false;
  }
  return true;
}

// Writes the document under its name and says why when that fails.
Step write_and_report(Typewriter& tw, const std::string& path) {
  tw.set.option_commands = tw.option_buffer;
  const std::vector<std::uint8_t> image = build_document_image(tw.lines, tw.set);
  for (;;) {
    WriteOutcome w;
    {
      ui::IndicatorScope wait(tw.s, ui::Indicator::Wait);
      w = write_document_file(tw.m.disk(), tw.document_name, image);
    }
    switch (w) {
      case WriteOutcome::Saved:
        tw.known_files[path] = {fingerprint_of(image), true};
        if (tw.loaded_in_part == path) tw.loaded_in_part.clear();
        if (tw.loaded_from_utf8 == path) tw.loaded_from_utf8.clear();
        return Step::Done;
      case WriteOutcome::PathMissing:
        return ui::file_not_found(tw.d) ? Step::Done : Step::AskNameAgain;
      case WriteOutcome::BadName:
        tw.s.two_tone_alert();
        ui::file_name_invalid(tw.d);
        return Step::AskNameAgain;
      case WriteOutcome::AccessDenied:
        return refused_access(tw);
      case WriteOutcome::DiskFull:
        tw.s.two_tone_alert();
        // The menu's closing clears the help lines: the message stands until a key.
        ui::disk_full(tw.d);
        tw.s.timed_key_wait(kMessageWaitCount);
        return Step::Done;
      case WriteOutcome::WriteFailed:
        // Tried again a few times without a word, then "GENERAL DISK FAILURE".
        if (ui::handle_critical_error(tw.d, kGeneralFailure) == CriticalAnswer::Retry) continue;
        return Step::Done;
      case WriteOutcome::GaveUp:
        return Step::Done;  // the disk-error handler has shown why
    }
  }
}

Step save_under_name(Typewriter& tw) {
  Disk& disk = tw.m.disk();
  const std::string path = disk.resolve(tw.document_name);
  for (;;) {
    FileInfo info;
    if (disk.file_info(tw.document_name, info) && info.directory) {
      // No document can take a directory's name.
      tw.s.two_tone_alert();
      ui::file_name_invalid(tw.d);
      return Step::AskNameAgain;
    }
    FileHandle h;
    DosStatus st = disk.open(tw.document_name, OpenMode::Read, h);
    if (st) {
      (void)disk.close(h);  // opened only to see that it is there
      if (!confirm_replacing(tw, path)) {
        clear_prompt_rows(tw);
        return Step::Done;
      }
    } else if (st.code == doserr::kAccessDenied) {
      // On file, but not to be read by this user.
      return refused_access(tw);
    } else if (st.code == doserr::kFailOnCritical) {
      return Step::Done;
    } else if (st.code != doserr::kFileNotFound && st.code != doserr::kPathNotFound) {
      tw.s.two_tone_alert();
      ui::file_name_invalid(tw.d);
      return Step::AskNameAgain;
    }
    return write_and_report(tw, path);
  }
}

}  // namespace

void save_document(Typewriter& tw) {
  for (;;) {
    if (!ask_document_name(tw, "Name of Save File: ", 39, 36)) return;
    if (save_under_name(tw) == Step::Done) return;
  }
}

}  // namespace qs::typewriter
