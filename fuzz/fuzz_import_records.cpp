// Fuzzes the record cutter and the card builder: the input is an import format control file (with
// its [CSV], [UTF-8] and [FF] codes), a zero byte, then the text file. The text is handed over in
// pieces whose size the first byte chooses; reading it whole gives the same cards, the file's end
// included. Every card keeps its texts within their entry
// limits and the text area, and a Reference Nr of at most 9999.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "card_limits.h"
#include "cardstore/card_record.h"
#include "importexport/import_conversions.h"
#include "importexport/import_format.h"
#include "importexport/import_reader.h"
#include "importexport/import_run.h"

using namespace qs::listops;
using qs::cardstore::CardRecord;

namespace {

constexpr char kDefaultFormat[] =
    "REC=3\r\n1:V[Nameline]|\r\n2:V[Address]|5[NUL]\r\n3:V[Citystzip]|V[(AAA) EEE-NNNN]|V[1[DD-MMM-YY]|"
    "V[Month DD, Year]|V[RRRR]|V[Comments]|\r\n";

std::vector<CardRecord> import(std::span<const std::uint8_t> text, const ImportLayout& layout, std::size_t piece) {
  std::vector<CardRecord> cards;
  RecordReader reader(layout.rec, record_reading(layout));
  ImportTexts texts;
  auto take = [&] {
    if (reader.record().size() > kRecordRoom) std::abort();
    CardRecord c;
    build_card(reader.record(), layout, 40000, texts, c);
    cards.push_back(c);
  };
  for (std::size_t at = 0; at < text.size(); at += piece) {
    const auto part = text.subspan(at, std::min(piece, text.size() - at));
    std::size_t pos = 0;
    while (reader.next(part, pos)) take();
  }
  if (reader.finish()) take();
  return cards;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = 1 + data[0] % 64;
  const std::span<const std::uint8_t> input(data + 1, size - 1);
  const auto zero = std::find(input.begin(), input.end(), std::uint8_t{0});
  std::span<const std::uint8_t> format = input.first(static_cast<std::size_t>(zero - input.begin()));
  std::span<const std::uint8_t> text = zero == input.end() ? input : input.subspan(format.size() + 1);
  ImportLayout layout;
  auto parse = [&](std::span<const std::uint8_t> f) { return read_import_format(f, layout); };
  if (!parse(format)) {
    parse(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(kDefaultFormat), sizeof kDefaultFormat - 1));
  }
  const std::vector<CardRecord> in_pieces = import(text, layout, piece);
  const std::vector<CardRecord> whole = import(text, layout, std::max<std::size_t>(text.size(), 1));
  if (in_pieces.size() != whole.size()) std::abort();
  for (std::size_t i = 0; i < whole.size(); ++i) {
    if (std::memcmp(in_pieces[i].bytes.data(), whole[i].bytes.data(), qs::cardstore::kCardSize) != 0) std::abort();
    if (!qs::fuzz::card_within_limits(whole[i])) std::abort();
  }
  return 0;
}
