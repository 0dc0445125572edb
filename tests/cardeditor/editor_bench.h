// Helpers for the card editor's screen tests: a headless machine in its own directory with a
// fixed today, the keys that type one card on the form, running QSETCARD until it ends or its
// keys run out, and card files read straight from disk.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cardstore/card_file.h"
#include "cardstore/card_record.h"
#include "cardstore/sort_descriptor.h"
#include "support/temp_dir.h"
#include "ui/snapshot_machine.h"

namespace qs::cardeditor::test {

// 5 January 1988, the day every test runs on.
inline constexpr const char* kToday = "1988-01-05";
inline constexpr const char* kTodayShort = "05 JAN 1988";

// What to type into each field of one card. Empty texts keep what the form offers (ENTER);
// `clear` fields are cleared with DEL first.
struct TypedCard {
  std::string ref = "1";
  std::string last = "Smith";
  std::string first = "Ann";
  std::string middle;
  std::string title;
  std::string company;
  std::string street = "1 Main St";
  std::string city = "Atlanta";
  std::string state = "GA";
  std::string zip = "30301";
  std::string phone;
  std::string date1;
  std::string date2;
  std::string comments;
};

// The keys for a whole card, through the comments, and the pause of the storing message.
std::string card_keys(const TypedCard& c);

struct Bench {
  qs::test::TempDir dir;
  qs::test::SnapshotMachine m{dir.path()};
  Bench();
  // The exit code, or nothing when the keys ran out while the program still waited.
  std::optional<int> run(std::uint8_t chain_code, const std::string& keys);
  std::string file(const std::string& name) const { return dir.file(name); }
  bool exists(const std::string& name) const { return qs::test::file_exists(dir.file(name)); }
  // The snapshot taken at the first key after which the screen showed `text` at (row, col).
  const qs::test::Snapshot* first_showing(int row, int col, const std::string& text) const;
};

struct CardFileImage {
  cardstore::CardFileHeader header;
  std::vector<std::uint16_t> block_counts;
  std::vector<cardstore::CardRecord> cards;
};
// Reads a card file (header size 32, or 64 for the holding file); fails the test if malformed.
CardFileImage read_cards(const std::string& path, std::size_t header_size = cardstore::kHeaderSize);

// Every card of the ten MASTER FILES, in file order.
std::vector<cardstore::CardRecord> master_cards(const Bench& b);

std::string last_name(const cardstore::CardRecord& c);

// A card as a file might hold it: the given names and ZIP code, city Atlanta, state GA.
cardstore::CardRecord file_card(const std::string& last, const std::string& zip, const std::string& comments = "",
                                std::uint16_t ref = 0);
// Writes a card file straight to disk: the header, then blocks of 200.
void write_card_file(const std::string& path, const std::vector<cardstore::CardRecord>& cards, std::uint8_t kind,
                     const cardstore::SortDescriptor& d);
// Writes the cards into the MASTER FILES, each into the file of its first ZIP digit.
void write_master_files(const Bench& b, const std::vector<cardstore::CardRecord>& cards);

}  // namespace qs::cardeditor::test
