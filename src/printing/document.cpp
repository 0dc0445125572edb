#include "printing/document.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "vocabulary/cp437.h"
#include "ui/file_messages.h"

namespace qs::listops {

using cardstore::PrinterParameters;

TrailerOptions trailer_options(std::span<const std::uint8_t> b) {
  TrailerOptions t;
  if (b.size() < kTrailerFileMin || b[b.size() - kTrailerBytes - 1] != kEndMark) return t;
  const std::size_t at = b.size() - kTrailerBytes - 1 + kTrailerOptionsAt;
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

namespace {

constexpr std::uint8_t kCr = 0x0D;
constexpr std::uint8_t kLf = 0x0A;

// The text without a character whose last bytes the cut at the buffer's end took off.
std::span<const std::uint8_t> whole_characters(std::span<const std::uint8_t> t) {
  const std::size_t n = t.size();
  for (std::size_t back = 1; back <= 3 && back <= n; ++back) {
    const std::uint8_t c = t[n - back];
    if ((c & 0xC0) == 0x80) continue;  // a byte inside a character: its lead is further back
    const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return length > back ? t.first(n - back) : t;
  }
  return t;
}

// A UTF-8 text: `keep` leaves it as it is written (only a byte order mark goes); otherwise it
// takes the PC's letters in place (they are never more bytes than the UTF-8 ones). False for a
// text of the PC's own.
bool take_utf8_text(DocumentBuffer& doc, bool keep) {
  std::span<const std::uint8_t> t = doc.text();
  if (t.size() == kDocumentMax) t = whole_characters(t);
  const std::string_view raw(reinterpret_cast<const char*>(t.data()), t.size());
  std::optional<std::string> pc = cp437::pc_text_of_utf8(raw);
  if (!pc) return false;
  std::uint8_t* const out = doc.raw.data() + 2;
  std::size_t n = 0;
  if (keep) {
    const std::size_t bom = raw.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    n = t.size() - bom;
    if (bom != 0) std::copy_n(t.begin() + static_cast<std::ptrdiff_t>(bom), n, out);  // moves left
  } else {
    for (std::size_t i = 0; i < pc->size(); ++i) {
      const auto b = static_cast<std::uint8_t>((*pc)[i]);
      out[n++] = b;
      // ì before a lone line feed would read as the typewriter's soft line end: a carriage
      // return (in the room its second UTF-8 byte left) keeps it a letter.
      if (b == kSoftLineEnd && i + 1 < pc->size() && (*pc)[i + 1] == '\n') out[n++] = kCr;
    }
  }
  doc.length = n;
  return true;
}

}  // namespace

void prepare_document(DocumentBuffer& doc, PrinterParameters& params, MergeTable& table, DocumentUse use) {
  const TrailerOptions trailer = trailer_options(doc.text());
  apply_trailer(trailer, params);
  scan_document(doc.text(), table);
  // The typewriter's documents are the PC's text; one written on Linux is UTF-8.
  if (!trailer.present) {
    const bool keep = use == DocumentUse::Export && table.utf8;
    if (take_utf8_text(doc, keep)) {
      scan_document(doc.text(), table);
      table.written_in_utf8 = keep;
    }
  }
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
  const bool plain_name = name.find_first_of("/\\:") == std::string::npos;
  if (is_missing(st) && ((source == DocumentSource::ListFormat && !on_drive_a(name)) ||
                         (source == DocumentSource::ImportFormat && plain_name))) {
    slots.set_name(kTextFile, "A:" + name);
    st = read_whole(slots, doc);
    if (is_missing(st)) slots.set_name(kTextFile, name);
  }
  for (;;) {
    if (st) return OpenResult::Loaded;
    if (!is_missing(st)) {
      ui::file_name_invalid(d);
      return source != DocumentSource::ListFormat ? OpenResult::Respecify : OpenResult::Abort;
    }
    if (source != DocumentSource::ListFormat) {
      return ui::file_not_found(d) ? OpenResult::Abort : OpenResult::Respecify;
    }
    // Not on drive A: either: the system diskette is asked for, and looked for there again.
    name = slots.at(kTextFile).name;
    if (on_drive_a(name)) name.erase(0, 2);
    if (ui::system_files_missing(d, name)) return OpenResult::Abort;
    slots.set_name(kTextFile, name);
    st = read_whole(slots, doc);
  }
}

}  // namespace qs::listops
