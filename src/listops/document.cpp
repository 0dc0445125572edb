#include "listops/document.h"

#include <algorithm>

#include "ui/file_messages.h"

namespace qs::listops {

using cardstore::PrinterParameters;

TrailerOptions trailer_options(std::span<const std::uint8_t> b) {
  TrailerOptions t;
  if (b.size() <= kTrailerMinFile || b[b.size() - kTrailerSize] != 0x1A) return t;
  const std::size_t at = b.size() - kTrailerSize + kTrailerOptionsAt;
  const std::size_t len = std::min<std::size_t>(b[at], kTrailerOptionsMax);
  t.present = true;
  t.commands.assign(reinterpret_cast<const char*>(b.data()) + at + 1, len);
  return t;
}

void apply_trailer(const TrailerOptions& t, PrinterParameters& params) {
  if (!t.present) return;
  cardstore::PrinterEntry e = params.entry(1);
  e.option_commands = t.commands;
  e.option_commands_flag = t.commands.empty() ? 0 : 1;
  params.set_entry(1, e);
}

void prepare_document(const DocumentBuffer& doc, PrinterParameters& params, MergeTable& table) {
  apply_trailer(trailer_options(doc.text()), params);
  scan_document(doc.text(), table);
  if (table.has_left_margin || table.has_page_length) {
    cardstore::PrinterEntry e = params.entry(1);
    if (table.has_left_margin) e.left_margin = table.left_margin;
    if (table.has_page_length) e.lines_per_page = table.page_length;
    params.set_entry(1, e);
  }
}

namespace {

// Opens the text-file slot's file, reads it into the buffer and closes it.
DosStatus read_whole(cardstore::FileSlotTable& slots, DocumentBuffer& doc) {
  using cardstore::slot::kTextFile;
  DosStatus st = slots.open(kTextFile);
  if (!st) return st;
  st = slots.read_text(kTextFile);
  slots.close_quietly(kTextFile);  // only read
  doc.length = st ? slots.at(kTextFile).byte_count() : 0;
  return st;
}

bool is_missing(const DosStatus& st) { return st.code == doserr::kFileNotFound || st.code == doserr::kPathNotFound; }

bool on_drive_a(const std::string& name) { return name.size() > 2 && (name[0] == 'A' || name[0] == 'a') && name[1] == ':'; }

}  // namespace

OpenResult open_document(ui::Dialogue& d, cardstore::FileSlotTable& slots, DocumentSource source,
                         DocumentBuffer& doc) {
  using cardstore::slot::kTextFile;
  slots.set_buffer(kTextFile, doc.raw, static_cast<std::uint32_t>(kDocumentMax));
  DosStatus st = read_whole(slots, doc);
  // The list formats are system files: a user's own copy in the data directory comes first,
  // then the shipped one on drive A:, which is there unless the system directory lacks it.
  std::string name = slots.at(kTextFile).name;
  if (source == DocumentSource::ListFormat && is_missing(st) && !on_drive_a(name)) {
    slots.set_name(kTextFile, "A:" + name);
    st = read_whole(slots, doc);
    if (is_missing(st)) slots.set_name(kTextFile, name);
  }
  for (;;) {
    if (st) return OpenResult::Loaded;
    if (!is_missing(st)) {
      ui::file_name_invalid(d);
      return source == DocumentSource::FormLetter ? OpenResult::Respecify : OpenResult::Abort;
    }
    if (source == DocumentSource::FormLetter) {
      ui::file_not_found(d);
      return d.escaped() ? OpenResult::Abort : OpenResult::Respecify;
    }
    // Not on drive A: either: the system diskette is asked for, and looked for there again.
    name = slots.at(kTextFile).name;
    if (on_drive_a(name)) name.erase(0, 2);
    ui::system_files_missing(d, name);
    if (d.escaped()) return OpenResult::Abort;
    slots.set_name(kTextFile, name);
    st = read_whole(slots, doc);
  }
}

}  // namespace qs::listops
