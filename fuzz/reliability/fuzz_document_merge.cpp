// Fuzzes the document scanner and the merge expansion: the first 160 bytes are a card as a
// damaged card file might hold it (length bytes of the text fields that run past the text area,
// digits that are no digits, any dates), the rest a document of at most 16,000 bytes with any
// brackets and codes. The scan, the settings trailer and the expansion for the card must stay
// inside their buffers, and the expansion within its limit.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "cardstore/card_record.h"
#include "printing/document.h"
#include "printing/merge_codes.h"

using namespace qs::listops;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qs::cardstore::CardRecord card;
  std::size_t n = size < card.bytes.size() ? size : card.bytes.size();
  std::memcpy(card.bytes.data(), data, n);
  std::span<const std::uint8_t> text(data + n, size - n);
  if (text.size() > kDocumentMax + 600) return 0;
  TrailerOptions t = trailer_options(text);
  (void)t;
  if (text.size() > kDocumentMax) text = text.first(kDocumentMax);
  static MergeTable table;
  table = MergeTable{};
  scan_document(text, table);
  if (table.count < 0 || table.count > kMergeTableEntries) std::abort();
  for (int i = 0; i < table.count; ++i)
    if (table.codes[i].open >= text.size() || table.codes[i].close >= text.size() ||
        table.codes[i].open >= table.codes[i].close)
      std::abort();
  static ExpandedText out;
  expand_for_card(text, table, card, 32000, out);
  if (out.length > kExpandedMax) std::abort();
  return 0;
}
