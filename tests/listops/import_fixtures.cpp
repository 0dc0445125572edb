/*
 * Runs the importer's own format parser and card builder over strings, so a test gets from format
 * text and record text to card fields.
 */
#include "import_fixtures.h"

#include <stdexcept>

#include "importexport/import_conversions.h"
#include "printing/merge_codes.h"

namespace qs::listops::test {

bool parse_format(std::string_view text, ImportLayout& layout) { return read_import_format(bytes_of(text), layout); }

cardstore::CardRecord card_from(std::string_view format, std::string_view record, std::uint16_t today) {
  ImportLayout layout;
  // A refused format throws, so no card is built here from a layout that failed to parse.
  if (!parse_format(format, layout)) throw std::runtime_error("format refused: " + std::string(format));
  ImportTexts texts;
  cardstore::CardRecord card;
  build_card(bytes_of(record), layout, today, texts, card);
  return card;
}

std::string text_of(const cardstore::CardRecord& card, cardstore::CardField f) {
  return std::string(cardstore::field_text(card, f));
}

}  // namespace qs::listops::test
