// The conversions of the import: how the text cut out of a record for one field becomes card
// data, chosen by the field's merge code. Name lines are split into title, first, middle and last
// name; city, state and ZIP lines into their three parts; ZIP codes, telephone numbers, dates and
// Reference Nrs are read digit by digit from their places (each character counting by its low
// four bits, so odd text never stops an import); the other texts are stored as words or whole.
// The card builder cuts the fields of one record by the record layout, converts each, and packs
// the nine texts into the card with every text within its field's entry limit and the whole
// within the card's text area. The import run builds one card per record.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "cardstore/card_record.h"
#include "importexport/import_format.h"

namespace qs::listops {

inline constexpr std::uint16_t kImportedCardDate = 31777;  // 1 January 1987: date 1 and date 2
inline constexpr std::size_t kImportTextRoom = 400;

// The nine texts of the card being built, in card order (title, last, first, middle, company,
// street, city, state, comments). Fixed room: nothing is allocated per record.
class ImportTexts {
 public:
  void clear() { length_.fill(0); }
  std::span<const std::uint8_t> get(cardstore::CardField f) const {
    const auto i = static_cast<std::size_t>(f);
    return {text_[i].data(), length_[i]};
  }
  std::size_t length(cardstore::CardField f) const { return length_[static_cast<std::size_t>(f)]; }
  // Replaces the text; trailing blanks are removed unless it is stored exactly.
  void store(cardstore::CardField f, std::span<const std::uint8_t> t, bool exact = false);
  // Adds one blank and the word (no blank when the text is empty).
  void append(cardstore::CardField f, std::span<const std::uint8_t> word);
  // Puts the word and one blank in front of the text.
  void prepend(cardstore::CardField f, std::span<const std::uint8_t> word);
  // Cuts the text to n characters, and then its trailing blanks.
  void cut(cardstore::CardField f, std::size_t n);

 private:
  std::array<std::array<std::uint8_t, kImportTextRoom>, cardstore::kCardFields> text_{};
  std::array<std::size_t, cardstore::kCardFields> length_{};
};

// Converts one field text by its merge code into the texts or straight into the card (ZIP code,
// telephone, dates, Reference Nr). Codes without a conversion store nothing. With whole_texts (a
// field of comma-separated values) a code of one card text takes the field whole, as it stands;
// the name line and the city line are still split into their parts. A date field of blanks only
// is an empty date (day number 0). A YYYY-MM-DD code reads 1988-06-26, and a date in the DD
// forms (26 JUN 1988) as well.
void convert_field(std::span<const std::uint8_t> field, std::uint8_t code, ImportTexts& texts,
                   cardstore::CardRecord& card, bool whole_texts = false);

// Cuts every text to its entry limit, then the whole to the card's text area (the comments
// first, then the longest texts), and packs them into the card.
void pack_import_texts(ImportTexts& texts, cardstore::CardRecord& card);

// Builds the card for one record (its lines, each ended by a carriage return): an all-zero card
// with date 1 and date 2 on 1 January 1987 and today as the date of last update, filled field
// by field. `texts` is the builder's scratch room. The fields of a layout for comma-separated
// values may be quoted, and come whole.
void build_card(std::span<const std::uint8_t> record, const ImportLayout& layout, std::uint16_t today,
                ImportTexts& texts, cardstore::CardRecord& card);

// Whether the record is the header row of a layout with [HEADER] (import_format.h): a letter under
// its ZIP code or Reference Nr field, or a layout that reads neither.
bool is_header_row(std::span<const std::uint8_t> record, const ImportLayout& layout);

}  // namespace qs::listops
