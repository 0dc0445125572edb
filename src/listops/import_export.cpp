#include "listops/import_export.h"

#include <memory>
#include <string>
#include <string_view>

#include "ui/store_messages.h"
#include "listops/card_file_open.h"
#include "ui/choice_menu.h"
#include "printing/document.h"
#include "importexport/export_run.h"
#include "selection/file_name_prompt.h"
#include "importexport/import_format.h"
#include "importexport/import_run.h"
#include "printing/merge_codes.h"
#include "ui/directory.h"
#include "ui/file_messages.h"

namespace qs::listops {

namespace slot = cardstore::slot;

namespace {

constexpr std::uint8_t kNormal = ui::attr::kNormal;
constexpr int kHelpImport = 0x8E;

constexpr ui::ChoiceItem kFunctionItems[] = {{"IMPORT", 0}, {"EXPORT", 0}};

enum class Step { Function, FormatName, ReadFormat, TextName, OpenText, Destination, Done };

void clear_from(ui::ScreenUnit& s, int row) { s.clear_window(row, 12, 22, 74); }

// The label, then the prompt right after it.
void label(ui::ScreenUnit& s, int row, int col, std::string_view text) {
  s.write_at(row, col, text, kNormal);
  s.set_cursor(row, col + static_cast<int>(text.size()));
}

bool is_missing(const DosStatus& st) {
  return st.code == doserr::kFileNotFound || st.code == doserr::kPathNotFound;
}

// The message for a file that could not be opened or created; true when the user gave up: ESC
// at the message, or the disk-error handler given up on the file before it.
bool open_failed(ui::Dialogue& d, const DosStatus& st) {
  if (is_missing(st)) return ui::file_not_found(d);
  const bool escaped = ui::file_name_invalid(d);
  return escaped || st.code == doserr::kFailOnCritical;
}

void format_error(ui::Dialogue& d) {
  d.clear_help_lines();
  d.screen().write_at(1, 12, "FORMAT CONTROL FILE ERROR", ui::attr::kBlinking);
  d.screen().timed_key_wait(8);
}

constexpr std::string_view kScratchName = "TEMPFILE.CFD";

// The name without its drive and directories, and those alone.
std::size_t leaf_start(std::string_view name) {
  const std::size_t slash = name.find_last_of("/\\");
  if (slash != std::string_view::npos) return slash + 1;
  return name.size() >= 2 && name[1] == ':' ? 2 : 0;
}
std::string leaf_name(std::string_view name) { return std::string(name.substr(leaf_start(name))); }

// Below the F9 listing of the format prompt: where the shipped import formats are, which a name
// alone finds when the data directory has no file of that name.
std::string shipped_formats_note_for(std::string_view system_directory) {
  constexpr std::string_view kNames = "IMPTFORM.TXT IMPTBAR.TXT ON DRIVE A: ";
  constexpr std::size_t kWidth = 63;
  std::string dir = ui::screen_text(system_directory);
  if (kNames.size() + dir.size() > kWidth) dir = "..." + dir.substr(dir.size() - (kWidth - kNames.size() - 3));
  return std::string(kNames) + dir;
}

class ImportExportDialogue {
 public:
  explicit ImportExportDialogue(ListContext& ctx)
      : ctx_(ctx), d_(ctx.d), s_(ctx.d.screen()), slots_(ctx.slots), doc_(std::make_unique<DocumentBuffer>()),
        table_(std::make_unique<MergeTable>()), layout_(std::make_unique<ImportLayout>()) {}

  void run() {
    Step step = Step::Function;
    while (step != Step::Done) {
      switch (step) {
        case Step::Function: step = function(); break;
        case Step::FormatName: step = format_name(); break;
        case Step::ReadFormat: step = read_format(); break;
        case Step::TextName: step = text_name(); break;
        case Step::OpenText: step = open_text(); break;
        case Step::Destination: step = importing_ ? import_destination() : export_source(); break;
        case Step::Done: break;
      }
    }
    // Every writer closed what it wrote (its new version takes the place through the slot, which
    // looks at the close); what is still open here was only read.
    slots_.close_quietly(slot::kTextFile);
    slots_.close_quietly(slot::kCardFile);
    ctx_.panel_slots();
  }

 private:
  Step function() {
    clear_from(s_, 4);
    s_.write_at(4, 12, "FUNCTION ", kNormal);
    const ui::ChoiceMenu menu{4, 21, kFunctionItems, kHelpImport, false, false};
    const std::optional<int> choice = single_choice(d_, menu, importing_ ? 0 : 1);
    if (!choice) return Step::Done;
    importing_ = *choice == 0;
    return Step::FormatName;
  }

  std::string shipped_formats_note() { return shipped_formats_note_for(ctx_.machine.disk().system_directory()); }

  Step format_name() {
    clear_from(s_, 6);
    if (!importing_) {
      slots_.set_name(slot::kTextFile, kExportFormatName);
      return Step::ReadFormat;
    }
    s_.clear_window(4, 33, 4, 74);
    label(s_, 4, 33, "FORMAT CONTROL FILE: ");
    d_.listing_note = shipped_formats_note();
    const bool named = file_name_prompt(d_, slots_, ctx_.other_file_name, prompt_mode::kTextFileSlot);
    d_.listing_note.clear();
    if (!named) return Step::Function;
    return Step::ReadFormat;
  }

  Step read_format() {
    const OpenResult r =
        open_document(d_, slots_, importing_ ? DocumentSource::ImportFormat : DocumentSource::ListFormat, *doc_);
    if (r == OpenResult::Abort) return Step::Function;
    if (r == OpenResult::Respecify) return importing_ ? Step::FormatName : Step::Function;
    if (importing_) {
      if (!read_import_format(doc_->text(), *layout_)) {
        format_error(d_);
        return Step::Done;
      }
    } else {
      prepare_document(*doc_, ctx_.printer_parameters, *table_, DocumentUse::Export);
    }
    return Step::TextName;
  }

  Step text_name() {
    clear_from(s_, 6);
    slots_.set_name(slot::kTextFile, "TEXTFILE");
    slots_.set_buffer(slot::kTextFile, ctx_.areas->text, cardstore::kTextCapacity);
    label(s_, 6, 12, importing_ ? "SOURCE FILE: " : "DESTINATION FILE: ");
    if (!file_name_prompt(d_, slots_, ctx_.other_file_name, prompt_mode::kTextFileSlot)) {
      return importing_ ? Step::FormatName : Step::Function;
    }
    return Step::OpenText;
  }

  Step open_text() {
    DosStatus st;
    if (importing_) {
      st = slots_.open(slot::kTextFile);
    } else {
      // The export is written beside the text file and takes its place at the end: until then a
      // file of that name keeps what it held, and one this user may not write stays as it is.
      export_target_ = slots_.at(slot::kTextFile).name;
      // A text file of that name is replaced only after YES; NO asks for another name.
      if (!replace_allowed(d_, export_target_)) return Step::TextName;
      st = cardstore::begin_new_version(ctx_.machine.disk(), export_target_, cardstore::scratch_leaf_for(export_target_),
                                        version_);
      if (st) {
        slots_.at(slot::kTextFile).name = version_.scratch;
        st = slots_.create(slot::kTextFile);
        if (!st) slots_.at(slot::kTextFile).name = export_target_;
      }
      if (st.code == doserr::kAccessDenied || st.code == doserr::kFailOnCritical) {
        ui::show_not_written(s_, export_target_, st.code);
        d_.clear_help_lines();
        return Step::TextName;
      }
    }
    if (st) return Step::Destination;
    const bool back = open_failed(d_, st);
    return back ? Step::FormatName : Step::TextName;
  }

  // The card file the import makes. The new version is written beside the destination under
  // TEMPFILE.CFD and takes the destination's name in one step at the end: until then a file of
  // that name is there whole, and a run cut short leaves no torn card file behind.
  Step import_destination() {
    std::string destination;
    for (;;) {
      clear_from(s_, 8);
      label(s_, 8, 12, "DESTINATION FILE: ");
      if (!file_name_prompt(d_, slots_, ctx_.other_file_name, prompt_mode::kCardFileSlot | prompt_mode::kCardFileName)) {
        slots_.close_quietly(slot::kTextFile);  // only read
        return Step::TextName;
      }
      destination = slots_.at(slot::kCardFile).name;
      if (refuse_scratch_name(d_, leaf_name(destination))) continue;
      if (!replace_allowed(d_, destination)) continue;
      // Beside the destination's real file; one this user may not write (or a name another kind
      // of file has) is refused now, not after the whole import.
      slots_.at(slot::kTemp).name = std::string(kScratchName);
      DosStatus st = slots_.begin_new_version(slot::kTemp, slot::kCardFile, version_);
      if (st) st = slots_.create(slot::kTemp);
      if (st) break;
      slots_.at(slot::kTemp).name = std::string(kScratchName);
      FileInfo info;
      const bool no_file = ctx_.machine.disk().file_info(destination, info) && info.exists && !info.regular;
      if (!no_file && (st.code == doserr::kAccessDenied || st.code == doserr::kFailOnCritical)) {
        ui::show_not_written(s_, destination, st.code);
        d_.clear_help_lines();
      } else {
        (void)open_failed(d_, st);  // the name is asked for again either way
      }
    }
    const bool had_destination = ctx_.machine.disk().exists(destination);
    const ImportOutcome outcome = import_run(ctx_.d, ctx_.slots, ctx_.areas->selection, *layout_, slot::kTemp);
    if (finish_import(outcome.status, had_destination) && outcome.cut_short_line > 0) {
      record_cut_short(outcome.cut_short_line);
    }
    return Step::Done;
  }

  // The text file's last record was cut short: the cards before it are in the new file; the
  // user learns where the text stopped.
  void record_cut_short(long line) {
    d_.clear_help_lines();
    s_.write_at(1, 12, "INCOMPLETE LAST RECORD NOT IMPORTED (LINE " + std::to_string(line) + ")", ui::attr::kHighlight);
    s_.write_at(2, 12, "PRESS ANY KEY TO CONTINUE...", kNormal);
    s_.timed_key_wait(100);
    d_.clear_help_lines();
  }

  // The new version takes the destination's place, or goes. A full disk leaves the cards that
  // fitted as a well-formed file: that becomes the destination only where there was none, since
  // an existing file is never given up for part of a new one. True when the whole new version
  // took the destination's place.
  bool finish_import(DosStatus st, bool had_destination) {
    Disk& disk = ctx_.machine.disk();
    cardstore::FileSlot& scratch = slots_.at(slot::kTemp);
    const bool full_disk = st.code == doserr::kShortWrite;
    if (full_disk && !scratch.header_written) {
      // Not even the header fitted: the full-disk message stands for its wait, as it does when
      // a block does not fit.
      s_.timed_key_wait(16);
    }
    if (st) st = slots_.flush(slot::kTemp);  // a short write has flushed what it kept already
    if (st && disk.file_size(scratch.name).value_or(cardstore::kHeaderSize + 1) <= cardstore::kHeaderSize) {
      // No record gave a card: no file is made or changed.
      slots_.close_quietly(slot::kTemp);
      (void)disk.remove(scratch.name);
      slots_.at(slot::kTemp).name = std::string(kScratchName);
      d_.clear_help_lines();
      s_.write_at(1, 12, "NO CARD IMPORTED-NO FILE CHANGED", ui::attr::kHighlight);
      s_.timed_key_wait(10);
      return false;
    }
    // The new version's close is looked at when it takes the destination's place.
    const bool whole = static_cast<bool>(st);
    const bool rescued = full_disk && scratch.header_written && !had_destination;
    if (whole || rescued) {
      st = slots_.put_new_version_in_place(slot::kTemp, version_);
      slots_.at(slot::kTemp).name = std::string(kScratchName);
      if (st) return whole;
      if (whole) ui::show_not_written(s_, slots_.at(slot::kCardFile).name, st.code);
      return false;
    }
    slots_.close_quietly(slot::kTemp);  // given up: the scratch file goes
    (void)disk.remove(scratch.name);  // one left behind is created afresh by the next writer
    slots_.at(slot::kTemp).name = std::string(kScratchName);
    return false;
  }

  // Where the export's cards come from, then the export itself.
  Step export_source() {
    for (;;) {
      clear_from(s_, 8);
      label(s_, 8, 12, "EXPORT FROM STANDARD FILES? ");
      bool master_files = false;
      if (d_.answer(true, master_files) == ui::InputEnd::Escaped) {  // leaves the answer written
        give_up_export();
        return Step::TextName;
      }
      if (!master_files && !open_source_card_file()) continue;
      const std::string scratch = slots_.at(slot::kTextFile).name;
      std::uint64_t written = 0;
      ExportPlace place{ctx_.selection_setup(), std::span<std::uint8_t>(ctx_.areas->text).subspan(kTextCardOffset),
                        [this] { ctx_.panel_slots(); }};
      const ExportResult r = export_run(place, doc_->text(), *table_, master_files, export_target_, &written);
      if (r == ExportResult::Done) {
        const DosStatus st = slots_.put_new_version_in_place(slot::kTextFile, version_);
        slots_.at(slot::kTextFile).name = export_target_;
        if (!st) ui::show_not_written(s_, export_target_, st.code);
        else show_cards_moved(d_, written, "EXPORTED TO", leaf_name(export_target_));
        return Step::Done;
      }
      if (r == ExportResult::NoCards) {
        // "NO CARDS MEET SELECTION CRITERIA" has been shown: every file stays as it was.
        slots_.at(slot::kTextFile).name = scratch;
        give_up_export();
        return Step::Done;
      }
      // After a failed write the text file is closed: the user names another.
      redraw_after_selection();
      if (r == ExportResult::WriteFailed) {
        // The cards that fitted are kept where there was no file; a file there stays whole.
        if (version_.target_exists) give_up_export();
        else if (DosStatus st = slots_.put_new_version_in_place(slot::kTextFile, version_); !st)
          ui::show_not_written(s_, export_target_, st.code);
        slots_.at(slot::kTextFile).name = export_target_;
        return Step::TextName;
      }
      slots_.at(slot::kTextFile).name = scratch;
      s_.write_at(6, 12, "DESTINATION FILE: " + export_target_, kNormal);
    }
  }

  // An export given up: its new version goes, the text file stays as it was.
  void give_up_export() {
    slots_.close_quietly(slot::kTextFile);  // the new version goes
    cardstore::drop_new_version(ctx_.machine.disk(), version_);
    slots_.at(slot::kTextFile).name = export_target_;
  }

  // The card file an export reads instead of the MASTER FILES; false after ESC.
  bool open_source_card_file() {
    for (;;) {
      clear_from(s_, 10);
      label(s_, 10, 12, "SOURCE FILE: ");
      if (!file_name_prompt(d_, slots_, ctx_.other_file_name, prompt_mode::kCardFileSlot | prompt_mode::kCardFileName)) {
        return false;
      }
      DosStatus st = slots_.open(slot::kCardFile);
      if (st) st = slots_.read_header(slot::kCardFile);
      if (st) return true;
      bool back = false;
      if (st.code == cardstore::kNotCardFile) {
        back = ui::show_not_card_file(s_, slots_.at(slot::kCardFile).name);
        d_.clear_help_lines();
      } else {
        back = open_failed(d_, st);
      }
      if (back) return false;
    }
  }

  // The selection dialogue used the work area: the dialogue's lines come back before the
  // question is asked again.
  void redraw_after_selection() {
    s_.clear_window(0, 12, 2, 74);
    d_.clear_bottom_line();
    d_.box(3, 11, 23, 75, kNormal);
    s_.write_at(3, 33, "FILE IMPORT/EXPORT", kNormal);
    clear_from(s_, 4);
    s_.write_at(4, 12, "FUNCTION ", kNormal);
    draw_choice_menu(d_, ui::ChoiceMenu{4, 21, kFunctionItems, kHelpImport, false, false}, 0);
  }

  ListContext& ctx_;
  ui::Dialogue& d_;
  ui::ScreenUnit& s_;
  cardstore::FileSlotTable& slots_;
  std::unique_ptr<DocumentBuffer> doc_;
  std::unique_ptr<MergeTable> table_;
  std::unique_ptr<ImportLayout> layout_;
  bool importing_ = true;
  // The new version an import or export writes beside its destination, and the export's text
  // file as the user named it.
  cardstore::NewVersion version_;
  std::string export_target_;
};

}  // namespace

void import_export(ListContext& ctx) { ImportExportDialogue(ctx).run(); }

}  // namespace qs::listops
