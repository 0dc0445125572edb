#include "bench_data.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "cardstore/card_block_codec.h"
#include "cardstore/card_file.h"
#include "cardstore/card_generator.h"
#include "cardstore/card_record.h"
#include "cardstore/card_sort.h"
#include "cardstore/dates.h"
#include "cardstore/file_slot.h"
#include "listops/import_export.h"
#include "listops/list_context.h"
#include "vocabulary/chain_exit.h"
#include "platform/headless_machine.h"

namespace qs::bench {

namespace fs = std::filesystem;

std::uint64_t bench_cards() {
  const char* s = std::getenv("QUILLSET_BENCH_CARDS");
  return s ? std::strtoull(s, nullptr, 10) : 1000000;
}

fs::path data_dir() {
  if (const char* s = std::getenv("QUILLSET_BENCH_DIR")) return fs::absolute(s);
  return fs::temp_directory_path() / "quillset-bench" / std::to_string(bench_cards());
}

namespace {

using cardstore::CardField;

// The columns of the shipped EXPTFORM.CFS, in its order.
constexpr const char* kListTable =
    "create table cards(title text, last text, first text, middle text, company text, street text, city text, "
    "state text, zip text, phone text, date1 text, date2 text, updated text, ref text, comments text)";
using cardstore::CardRecord;

// Calls f for every card of a card file.
template <typename F>
void for_each_card(const fs::path& file, F f) {
  std::ifstream in(file, std::ios::binary);
  in.seekg(cardstore::kHeaderSize);
  for (;;) {
    std::uint8_t count[2];
    if (!in.read(reinterpret_cast<char*>(count), 2)) break;
    const int n = cardstore::block_count_at(count, 0);
    for (int i = 0; i < n; ++i) {
      CardRecord c;
      if (!in.read(reinterpret_cast<char*>(c.bytes.data()), cardstore::kCardSize)) return;
      f(c);
    }
  }
}

// Calls f for every card of the ten MASTER FILES in dir, file by file.
template <typename F>
void for_each_master_card(const fs::path& dir, F f) {
  for (int digit = 0; digit <= 9; ++digit) for_each_card(dir / cardstore::master_file_name(digit), f);
}

// Writes `name` in dir through `write` into a part file renamed into place once whole, so that an
// interrupted preparation is made again next time.
template <typename F>
bool write_whole(const fs::path& dir, const std::string& name, F write) {
  if (fs::exists(dir / name)) return true;
  const fs::path part = dir / (name + ".part");
  {
    std::ofstream out(part, std::ios::binary);
    write(out);
    out.close();
    if (!out) return false;
  }
  fs::rename(part, dir / name);
  return true;
}

// A card as GNU sort's input: the key columns of the standard order (ZIP code, city, company,
// last name, title, first name, address, Reference Nr), then the rest of the card.
std::string sort_line(const CardRecord& c) {
  const cardstore::CardText t = cardstore::unpack_text(c);
  char ref[8];
  std::snprintf(ref, sizeof ref, "%04u", c.ref_nr());
  std::string line = cardstore::zip_to_text(c);
  for (CardField f : {CardField::City, CardField::Company, CardField::LastName, CardField::Title, CardField::FirstName,
                      CardField::Street}) {
    line += '\t';
    line += t[f];
  }
  line += '\t';
  line += ref;
  for (CardField f : {CardField::Middle, CardField::State, CardField::Comments}) {
    line += '\t';
    line += t[f];
  }
  line += '\t' + cardstore::phone_to_text(c) + '\t' + std::to_string(c.update_date()) + '\t' +
          std::to_string(c.date1()) + '\t' + std::to_string(c.date2()) + '\n';
  return line;
}

// Makes a card file of `cards` cards from `seed` in dir unless it is there whole.
bool card_file(const fs::path& dir, const std::string& name, std::uint64_t seed, std::uint64_t cards,
               std::string& error) {
  const fs::path done = dir / (name + ".complete");
  if (fs::exists(done)) return true;
  if (!cardstore::generate_card_file((dir / name).string(), seed, cards, error)) return false;
  std::ofstream(done) << cards << '\n';
  return true;
}

// A card file's bytes: the header of an unsorted other file and blocks of 200.
std::vector<std::uint8_t> card_file_image(const std::vector<CardRecord>& cards) {
  const cardstore::CardFileHeader h = cardstore::CardFileHeader::make(cardstore::kKindOther, cardstore::SortDescriptor{});
  std::vector<std::uint8_t> bytes(h.bytes.begin(), h.bytes.end());
  for (std::size_t i = 0; i < cards.size(); i += cardstore::kCardsPerBlock) {
    const std::size_t n = std::min<std::size_t>(cardstore::kCardsPerBlock, cards.size() - i);
    const std::size_t at = bytes.size();
    bytes.resize(at + 2);
    cardstore::put_block_count(bytes, at, n);
    for (std::size_t k = 0; k < n; ++k) bytes.insert(bytes.end(), cards[i + k].bytes.begin(), cards[i + k].bytes.end());
  }
  return bytes;
}

// SOURCE.CFD without its same cards (the last of each kept, in file order), so that a sort that
// keeps every card and the card sort, which keeps one of each, do the same job on it.
bool write_distinct(const fs::path& dir) {
  return write_whole(dir, "DISTINCT.CFD", [&](std::ofstream& out) {
    std::vector<CardRecord> cards;
    for_each_card(dir / "SOURCE.CFD", [&](const CardRecord& c) { cards.push_back(c); });
    std::vector<const CardRecord*> ptrs;
    for (const CardRecord& c : cards) ptrs.push_back(&c);
    std::vector<std::uint32_t> keep = cardstore::sorted_survivors(ptrs, cardstore::SortDescriptor{});
    std::vector<CardRecord> kept;
    kept.reserve(keep.size());
    for (std::uint32_t i : keep) kept.push_back(cards[i]);
    const std::vector<std::uint8_t> bytes = card_file_image(kept);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  });
}

bool prepare_sort(const fs::path& dir, std::uint64_t cards, std::string& error) {
  fs::create_directories(dir);
  if (!card_file(dir, "SOURCE.CFD", 7, cards, error)) return false;
  if (!write_whole(dir, "source.txt", [&](std::ofstream& out) {
        for_each_card(dir / "SOURCE.CFD", [&](const CardRecord& c) { out << sort_line(c); });
      })) {
    error = "cannot write " + (dir / "source.txt").string();
    return false;
  }
  if (!write_distinct(dir) || !write_whole(dir, "distinct.txt", [&](std::ofstream& out) {
        for_each_card(dir / "DISTINCT.CFD", [&](const CardRecord& c) { out << sort_line(c); });
      })) {
    error = "cannot write " + (dir / "DISTINCT.CFD").string();
    return false;
  }
  return true;
}

// The MASTER FILES' cards as the four lines of a label, tab-separated, one card a line: the
// records the label peer formats.
bool write_label_lines(const fs::path& dir) {
  return write_whole(dir, "labels.tsv", [&](std::ofstream& out) {
    for_each_master_card(dir / "master", [&](const CardRecord& c) {
      const cardstore::CardText t = cardstore::unpack_text(c);
      std::string name = t[CardField::Title];
      for (CardField f : {CardField::FirstName, CardField::Middle, CardField::LastName}) {
        if (t[f].empty()) continue;
        if (!name.empty()) name += ' ';
        name += t[f];
      }
      out << name << '\t' << t[CardField::Company] << '\t' << t[CardField::Street] << '\t' << t[CardField::City]
          << ", " << t[CardField::State] << ' ' << cardstore::zip_to_text(c) << '\n';
    });
  });
}

bool prepare_import_export(const fs::path& dir, std::uint64_t cards, std::string& error) {
  fs::create_directories(dir);
  if (!card_file(dir, "MEMBERS.CFD", 1, cards, error)) return false;
  for (const char* f : {"EXPTFORM.CFS", "IMPTFORM.TXT"})
    fs::copy_file(fs::path(QUILLSET_DATA_DIR) / f, dir / f, fs::copy_options::overwrite_existing);
  if (!fs::exists(dir / "LIST.TXT")) {
    // The unsorted file's warning takes the first key after the file name.
    run_import_export(dir.string(), "{DOWN}{ENTER}LIST.TXT{ENTER}NMEMBERS{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{END}");
    if (!fs::exists(dir / "LIST.TXT")) {
      error = "the export of MEMBERS.CFD made no LIST.TXT";
      return false;
    }
  }
  if (!fs::exists(dir / "list.db")) {
    // The records of LIST.TXT as text columns of a table without indexes, so that the export's
    // peer writes the same text from the same values.
    const std::string cmd = "cd '" + dir.string() + "' && rm -f list.db.part && sqlite3 list.db.part '" +
                            std::string(kListTable) + "' '.mode csv' '.import LIST.TXT cards' && mv list.db.part list.db";
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "bench: sqlite3 could not make list.db\n");
  }
  return true;
}

// The last name of every card of the MASTER FILES, one a line, in the files' order: the one field
// the selection benchmarks test, for grep and tre-agrep.
bool write_last_names(const fs::path& dir) {
  return write_whole(dir, "LASTNAMES.TXT", [&](std::ofstream& out) {
    for_each_master_card(dir / "master", [&](const CardRecord& c) {
      out << cardstore::unpack_text(c)[CardField::LastName] << '\n';
    });
  });
}

}  // namespace

bool prepare_data(const fs::path& dir, std::uint64_t cards, std::string& error) {
  std::error_code ec;
  fs::create_directories(dir / "copies", ec);
  const fs::path master = dir / "master";
  const fs::path done = master / ".complete";
  if (!fs::exists(done)) {
    fs::remove_all(master, ec);
    fs::create_directories(master, ec);
    if (!cardstore::generate_master_files(master.string(), kMasterSeed, cards, error)) return false;
    std::ofstream(done) << cards << '\n';
    fs::remove(dir / "LASTNAMES.TXT", ec);
  }
  if (!write_last_names(dir)) {
    error = "cannot write " + (dir / "LASTNAMES.TXT").string();
    return false;
  }
  relink_save_dir(dir);
  if (!write_label_lines(dir)) {
    error = "cannot write " + (dir / "labels.tsv").string();
    return false;
  }
  return prepare_sort(dir / "sort", cards, error) && prepare_import_export(dir / "importexport", cards, error);
}

void print_sort_lines(const fs::path& file, std::ostream& out) {
  for_each_card(file, [&](const CardRecord& c) { out << sort_line(c); });
}

void run_import_export(const std::string& dir, const std::string& keys) {
  HeadlessMachine m(fs::absolute(dir).string(), QUILLSET_DATA_DIR);
  m.set_idle_limit_seconds(30);
  auto ctx = std::make_unique<listops::ListContext>(m);
  m.type(keys);
  try {
    listops::import_export(*ctx);
  } catch (const qs::KeysExhausted&) {
    std::fprintf(stderr, "bench: the keys ran out in IMPORT/EXPORT:\n%s\n", m.dump().c_str());
    throw;
  }
}

const fs::path& prepared_dir() {
  static const fs::path dir = [] {
    fs::path d = data_dir();
    std::string error;
    if (!prepare_data(d, bench_cards(), error)) {
      std::fprintf(stderr, "bench: %s\n", error.c_str());
      std::exit(1);
    }
    return d;
  }();
  return dir;
}

void relink_save_dir(const fs::path& dir) {
  const fs::path save = dir / "save";
  fs::remove_all(save);
  fs::create_directories(save);
  for (int digit = 0; digit <= 9; ++digit) {
    const std::string name = cardstore::master_file_name(digit);
    fs::create_hard_link(dir / "master" / name, save / name);
  }
}

}  // namespace qs::bench
