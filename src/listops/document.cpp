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

OpenResult open_document(ui::Dialogue& d, cardstore::FileSlotTable& slots, DocumentSource source,
                         DocumentBuffer& doc) {
  using cardstore::slot::kTextFile;
  slots.set_buffer(kTextFile, doc.raw, static_cast<std::uint32_t>(kDocumentMax));
  for (;;) {
    DosStatus st = slots.open(kTextFile);
    if (st) {
      st = slots.read_text(kTextFile);
      slots.close(kTextFile);
      doc.length = st ? slots.at(kTextFile).byte_count() : 0;
      if (st) return OpenResult::Loaded;
    }
    if (st.code == doserr::kFileNotFound || st.code == doserr::kPathNotFound) {
      if (source == DocumentSource::FormLetter) {
        ui::file_not_found(d);
        return d.escaped() ? OpenResult::Abort : OpenResult::Respecify;
      }
      // The list formats are system files: the shipped ones are on drive A:.
      std::string name = slots.at(kTextFile).name;
      if (name.size() > 2 && (name[0] == 'A' || name[0] == 'a') && name[1] == ':') name.erase(0, 2);
      ui::system_files_missing(d, name);
      if (d.escaped()) return OpenResult::Abort;
      slots.set_name(kTextFile, name);
      continue;
    }
    ui::file_name_invalid(d);
    return source == DocumentSource::FormLetter ? OpenResult::Respecify : OpenResult::Abort;
  }
}

}  // namespace qs::listops
