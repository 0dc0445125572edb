// Makes the large seeds of the fuzz targets, too big to keep in the repository: card files of
// two and three blocks (the second block starts at byte 32,034), a holding file of a whole block
// of changes to the MASTER FILES the replay target lays out, a typewriter document filling its
// buffer, a full ZIP count table, a form letter at its limit, and the CSV and vCards of 450
// cards (and the vCards of 200). Everything comes from the card generator with fixed seeds, so the same seeds come every
// time. fuzz/run.sh writes them beside each target's corpus before fuzzing, and the ordinary
// build writes them for the corpus replay tests.
//
//   make_fuzz_seeds DIR      writes DIR/card_file/..., DIR/holding_replay/... and so on
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cardstore/card_file.h"
#include "cardstore/card_generator.h"
#include "cardstore/file_slot.h"
#include "cfdtool/card_csv.h"
#include "cfdtool/card_vcard.h"
#include "cfdtool/csv.h"
#include "typewriter/document_file.h"

namespace {

using namespace qs::cardstore;
using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

std::vector<CardRecord> generated(std::uint64_t seed, int count) {
  CardGenerator g(seed);
  std::vector<CardRecord> cards;
  for (int i = 0; i < count; ++i) cards.push_back(g.next());
  return cards;
}

// A card file: the header, then blocks of 200 cards, the last one short.
Bytes card_file(const std::vector<CardRecord>& cards, std::uint8_t kind, const SortDescriptor& d) {
  CardFileHeader h = CardFileHeader::make(kind, d);
  Bytes out(h.bytes.begin(), h.bytes.end());
  for (std::size_t i = 0; i < cards.size(); i += kCardsPerBlock) {
    std::size_t n = std::min<std::size_t>(kCardsPerBlock, cards.size() - i);
    out.push_back(static_cast<std::uint8_t>(n & 0xFF));
    out.push_back(static_cast<std::uint8_t>(n >> 8));
    for (std::size_t k = i; k < i + n; ++k) out.insert(out.end(), cards[k].bytes.begin(), cards[k].bytes.end());
  }
  return out;
}

Bytes read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

bool write(const fs::path& dir, const std::string& name, const Bytes& bytes) {
  fs::create_directories(dir);
  std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

Bytes text_bytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

bool card_file_seeds(const fs::path& dir) {
  const std::vector<CardRecord> cards = generated(101, 420);
  std::vector<CardRecord> two(cards.begin(), cards.begin() + 201);
  Bytes damaged = card_file(two, kKindOther, {});
  damaged[32 + kBlockBytes] = 7;  // the second block counts 7 cards and holds 1
  return write(dir, "two_blocks", card_file(two, kKindOther, kStandardSortOrder)) &&
         write(dir, "three_blocks", card_file(cards, kKindOther, {})) &&
         write(dir, "second_block_count_past_the_end", damaged);
}

// The replay target's MASTER FILES are generate_master_files(7, 2400): the changes are cards of
// ZIP3030.CFD and ZIP7070.CFD deleted and changed, and new cards, a whole block of them.
bool holding_replay_seeds(const fs::path& dir) {
  const fs::path masters = dir / "masters";
  fs::create_directories(masters);
  std::string error;
  if (!generate_master_files(masters.string(), 7, 2400, error)) return false;
  std::vector<CardRecord> changes;
  for (const char* name : {"ZIP3030.CFD", "ZIP7070.CFD"}) {
    Bytes b = read((masters / name).string());
    for (int i = 0; i < 60 && 32 + 2 + (i + 1) * kCardSize <= b.size(); i += 2) {
      CardRecord c;
      std::copy_n(b.begin() + 34 + i * static_cast<long>(kCardSize), kCardSize, c.bytes.begin());
      c.set_state(CARD_DELETE);
      changes.push_back(c);
      c.set_state(CARD_INSERT);
      c.set_update_date(32146);
      changes.push_back(c);
    }
  }
  for (CardRecord c : generated(202, kCardsPerBlock - static_cast<int>(changes.size()))) {
    c.set_state(CARD_INSERT);
    changes.push_back(c);
  }
  fs::remove_all(masters);
  CardFileHeader h = CardFileHeader::make(kKindMaster, kStandardSortOrder);
  HoldingName name;
  name.set("ZIP0000.CFD");
  Bytes out(h.bytes.begin(), h.bytes.end());
  out.insert(out.end(), name.bytes.begin(), name.bytes.end());
  Bytes block = card_file(changes, kKindMaster, kStandardSortOrder);
  out.insert(out.end(), block.begin() + 32, block.end());
  Bytes more = out;
  Bytes extra = card_file(generated(203, 30), kKindMaster, kStandardSortOrder);
  more.insert(more.end(), extra.begin() + 32, extra.end());  // a second block the format has no room for
  return write(dir, "full_block_of_changes", out) && write(dir, "changes_and_a_second_block", more);
}

bool typewriter_get_seeds(const fs::path& dir) {
  qs::typewriter::LineStore lines;
  std::string crlf, lf;
  for (int n = 1; n <= 380; ++n) {
    std::string line = "Line " + std::to_string(n) + ": the meeting moves to the hall on Friday at eight";
    if (n % 5 == 0) line += static_cast<char>(qs::typewriter::kParagraphMark);
    lines.set(n, line);
    crlf += "Line " + std::to_string(n) + ": the meeting moves to the hall on Friday at eight, bring a friend.\r\n";
    lf += "Paragraph " + std::to_string(n) + " of a file from Linux, longer than a line of the typewriter holds.\n";
  }
  qs::typewriter::DocumentSettings settings;
  settings.left_margin = 10;
  settings.page_length = 60;
  settings.last_line = 380;
  Bytes image = qs::typewriter::build_document_image(lines, settings);
  crlf.resize(std::min<std::size_t>(crlf.size(), qs::typewriter::kDocumentBufferBytes - 1));
  lf.resize(std::min<std::size_t>(lf.size(), qs::typewriter::kDocumentBufferBytes - 1));
  return write(dir, "saved_document_of_380_lines", image) && write(dir, "long_letter_crlf", text_bytes(crlf + "\x1a")) &&
         write(dir, "long_text_lf", text_bytes(lf));
}

bool zip_count_seeds(const fs::path& dir) {
  Bytes table;
  for (int i = 0; i < 6399; ++i) {
    int zip = 1000 + i * 15;  // ascending five-digit codes over every first digit
    int d[5] = {zip / 10000 % 10, zip / 1000 % 10, zip / 100 % 10, zip / 10 % 10, zip % 10};
    table.push_back(static_cast<std::uint8_t>(d[0]));
    table.push_back(static_cast<std::uint8_t>(d[1] << 4 | d[2]));
    table.push_back(static_cast<std::uint8_t>(d[3] << 4 | d[4]));
    unsigned n = 1 + static_cast<unsigned>(i * 37 % 900);
    table.push_back(static_cast<std::uint8_t>(n & 0xFF));
    table.push_back(static_cast<std::uint8_t>(n >> 8));
  }
  return write(dir, "full_table", table);
}

bool document_merge_seeds(const fs::path& dir) {
  const CardRecord card = generated(303, 1)[0];
  Bytes out(card.bytes.begin(), card.bytes.end());
  std::string letter;
  while (letter.size() < 15900)
    letter += "[Nameline]\r\n[Company]\r\n[Address]\r\n[Citystzip]\r\nDear [Title] [Lastname], your dues of "
              "[Month DD, Year] are kept on card [RRRR]. Call us at [(AAA) EEE-NNNN].[FF]\r\n";
  letter.resize(16000 - 1);
  letter += '\x1a';
  out.insert(out.end(), letter.begin(), letter.end());
  return write(dir, "letter_at_its_limit", out);
}

// The card readers' first byte chooses the reader: 0 for CSV, 1 for vCard.
bool card_readers_seeds(const fs::path& dir) {
  const std::vector<CardRecord> cards = generated(404, 450);
  std::string csv(1, '\0'), vcf(1, '\1');
  csv += qs::cfdtool::csv_record(qs::cfdtool::csv_columns());
  for (std::size_t i = 0; i < cards.size(); ++i) {
    csv += qs::cfdtool::csv_record(qs::cfdtool::card_to_csv_row(cards[i]));
    if (i < 200) vcf += qs::cfdtool::card_to_vcard(cards[i]);
  }
  return write(dir, "csv_of_450_cards", text_bytes(csv)) && write(dir, "vcards_of_200_cards", text_bytes(vcf));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fuzz_seeds DIR\n");
    return 2;
  }
  const fs::path dir = argv[1];
  bool ok = card_file_seeds(dir / "card_file") && holding_replay_seeds(dir / "holding_replay") &&
            typewriter_get_seeds(dir / "typewriter_get") && zip_count_seeds(dir / "zip_count") &&
            document_merge_seeds(dir / "document_merge") && card_readers_seeds(dir / "card_readers");
  if (!ok) std::fprintf(stderr, "make_fuzz_seeds: could not write the seeds in %s\n", argv[1]);
  return ok ? 0 : 1;
}
