// Fuzzes the import format control file parser: any file text, its field codes from the
// merge-code scan as the import takes them. An accepted layout has a REC of 1 to 99, one line
// entry per line, at most 30 fields with real widths, and building a card from it stays within
// the card.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "cardstore/card_record.h"
#include "importexport/import_conversions.h"
#include "importexport/import_format.h"
#include "printing/merge_codes.h"

using namespace qs::listops;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> text(data, size < kDocumentMax ? size : kDocumentMax);
  MergeTable table;
  scan_document(text, table);
  std::uint8_t codes[kMergeCodesMax];
  for (int i = 0; i < table.count; ++i) codes[i] = table.codes[static_cast<std::size_t>(i)].code;
  ImportLayout layout;
  if (!parse_import_format(text, std::span<const std::uint8_t>(codes, static_cast<std::size_t>(table.count)), layout)) {
    return 0;
  }
  if (layout.rec < 1 || layout.rec > kMaxRecordLines || layout.line_count != layout.rec) std::abort();
  if (layout.field_count < 1 || layout.field_count > kMaxImportFields || layout.field_count > table.count) std::abort();
  int fields = 0;
  for (int i = 0; i < layout.line_count; ++i) {
    const ImportLine& l = layout.lines[static_cast<std::size_t>(i)];
    if (l.first != fields) std::abort();
    fields += l.count;
  }
  if (fields != layout.field_count) std::abort();
  for (int i = 0; i < layout.field_count; ++i) {
    const ImportField& f = layout.fields[static_cast<std::size_t>(i)];
    if (!f.delimited() && (f.width < 1 || f.width > 99)) std::abort();
  }
  static constexpr std::uint8_t kRecord[] = "Dr. John A. Smith, Jr|12 Main St\rAustin, TX 78701-1234\r(312) 555-1234\r";
  ImportTexts texts;
  qs::cardstore::CardRecord card;
  build_card(std::span<const std::uint8_t>(kRecord, sizeof kRecord - 1), layout, 40000, texts, card);
  if (qs::cardstore::unpack_text(card).packed_size() > qs::cardstore::kTextAreaSize) std::abort();
  return 0;
}
