// Reading a card file and checking it, a bounded piece at a time whatever the file's size. The
// scan walks the 32-byte header and the blocks (a card count of at most 200, then that many
// 160-byte cards, every block but the last full) and stops at the first block it cannot trust,
// so that nothing past a damaged block or past the file's end is ever taken as cards. The check goes on from there: card state bytes, packed
// digits, the text area, the Reference Nr, the order the header's descriptor names, and for a
// MASTER FILE its kind, its standard order and that every card's first ZIP digit is the file's.
// Used by every cfdtool command that reads card files.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "cardstore/card_file.h"
#include "cardstore/card_record.h"
#include "cardstore/sort_descriptor.h"
#include "platform/disk.h"

namespace qs::cfdtool {

struct CardFileScan {
  bool opened = false;               // the file could be read at all
  bool card_file = false;            // and its header is a card file's: its blocks were walked
  cardstore::CardFileHeader header{};
  std::uint64_t cards = 0;           // the cards of the sound blocks
  std::uint64_t blocks = 0;          // the sound blocks
  std::uint64_t file_size = 0;
  // The first fault of the file's structure (header or blocks), or of reading it.
  std::optional<std::string> problem;
};

// Where a card lies: its number in the file, its block and its number there (all from 0).
struct CardPlace {
  std::uint64_t index = 0;
  std::uint64_t block = 0;
  int in_block = 0;
};
using CardVisitor = std::function<void(const cardstore::CardRecord& card, const CardPlace& place)>;

// Reads the file a bounded piece at a time and hands every card of the sound blocks to
// `per_card`, in file order, before the scan says what is wrong with the file. `path` is handed
// to the disk as it is (absolute, or relative to its current directory).
CardFileScan scan_card_file(Disk& disk, const std::string& path, const CardVisitor& per_card = {});
// The same into `scan`, whose header is there before the first card comes.
void scan_card_file(Disk& disk, const std::string& path, CardFileScan& scan, const CardVisitor& per_card);

// The header alone: the same header problems as scan_card_file.
CardFileScan scan_card_file_header(Disk& disk, const std::string& path);

// The header and the blocks' card counts alone, read without the cards (a few bytes a block):
// the same structure problems as scan_card_file, for a command that reads the cards itself.
CardFileScan scan_card_file_structure(Disk& disk, const std::string& path);

// The first problem of the file, structure first, then the cards in file order; none when the
// file is sound. Reads the file as scan_card_file does; `scan` tells what was found.
std::optional<std::string> check_card_file(Disk& disk, const std::string& path, int master_digit, CardFileScan& scan);

// The MASTER FILE digit a file name stands for (ZIP0000.CFD ... ZIP9090.CFD, any letter case,
// any directory), or -1.
int master_digit_of(const std::string& path);


// "ZIPCODE, CITY, COMPANY, ..." by priority, or "unsorted".
std::string describe_order(const cardstore::SortDescriptor& d);

// What is wrong with a card as a report says it ("the ZIP code's packed digits are damaged"),
// none for a sound card; see cardstore::card_damage.
std::optional<std::string> card_damage_text(const cardstore::CardRecord& card);
// "card 12 (block 1, card 12)": where a card lies, as reports say it.
std::string card_place_text(const CardPlace& place);

// "Smith, Ann (12345-6789)": a card as a problem report names it.
std::string card_label(const cardstore::CardRecord& card);

}  // namespace qs::cfdtool
