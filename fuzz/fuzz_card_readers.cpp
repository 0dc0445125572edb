// Fuzzes cfdtool's CSV and vCard readers and the card text codec: bytes -> cards -> text ->
// cards gives the same cards, through the CSV writer and through the vCard writer alike, with no
// warning on the way back. The first byte chooses the reader (bit 0: vCard), the date order
// (bits 1 and 2) and whether the input is read as windows-1252 (bit 3). Every card keeps its
// texts within their rooms and the text area, and no warning carries a raw control byte.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "card_limits.h"
#include "cardstore/card_record.h"
#include "cfdtool/card_csv.h"
#include "cfdtool/card_vcard.h"
#include "cfdtool/csv.h"

using namespace qs::cfdtool;
using qs::cardstore::CardRecord;

namespace {

void check_warnings(const CardImport& imp) {
  for (const std::string& w : imp.warnings) {
    for (unsigned char ch : w) {
      if (ch < 0x20 || ch == 0x7F) std::abort();
    }
  }
}

// The cards read back from what the writers make of them must be the same, without a word.
void same_cards_back(const CardImport& first, const CardImport& back) {
  if (!back.error.empty() || !back.warnings.empty() || back.cards.size() != first.cards.size()) std::abort();
  for (std::size_t i = 0; i < first.cards.size(); ++i) {
    if (std::memcmp(first.cards[i].bytes.data(), back.cards[i].bytes.data(), qs::cardstore::kCardSize) != 0) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t how = data[0];
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  ImportOptions options;
  options.today = 33000;
  options.dates = static_cast<DateOrder>((how >> 1) & 3);
  if (how & 8) options.charset = "windows-1252";
  const CardImport first = (how & 1) ? import_vcards(input, options) : import_csv(input, options);
  check_warnings(first);
  if (!first.error.empty()) {
    if (!first.cards.empty()) std::abort();  // a refused input gives no cards
    return 0;
  }
  for (const CardRecord& c : first.cards) {
    if (!qs::fuzz::card_within_limits(c)) std::abort();
  }

  ImportOptions utf8 = options;
  utf8.charset.clear();
  std::string csv = csv_record(csv_columns());
  for (const CardRecord& c : first.cards) csv += csv_record(card_to_csv_row(c));
  same_cards_back(first, import_csv(csv, utf8));
  std::string vcf;
  for (const CardRecord& c : first.cards) vcf += card_to_vcard(c);
  same_cards_back(first, import_vcards(vcf, utf8));
  return 0;
}
