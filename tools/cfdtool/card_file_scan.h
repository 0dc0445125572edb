// Reading a card file whole and checking it. The scan walks the 32-byte header and the blocks
// (a card count of at most 200, then that many 160-byte cards, every block but the last full)
// and stops at the first block it cannot trust, so that nothing past a damaged block or past
// the file's end is ever taken as cards. The check goes on from there: card state bytes, packed
// digits, the text area, the Reference Nr, the order the header's descriptor names, and for a
// MASTER FILE its kind, its standard order and that every card's first ZIP digit is the file's.
// Used by every cfdtool command that reads card files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cardstore/card_file.h"
#include "cardstore/card_record.h"
#include "cardstore/sort_descriptor.h"
#include "platform/disk.h"

namespace qs::cfdtool {

struct CardFileScan {
  bool opened = false;               // the file could be read at all
  bool card_file = false;            // and its header is a card file's: its blocks were walked
  cardstore::CardFileHeader header{};
  std::vector<cardstore::CardRecord> cards;   // the cards of the sound blocks
  std::vector<int> block_counts;
  std::uint64_t file_size = 0;
  // The first fault of the file's structure (header or blocks), or of reading it.
  std::optional<std::string> problem;
};

// `path` is handed to the disk as it is (absolute, or relative to its current directory).
CardFileScan scan_card_file(Disk& disk, const std::string& path);

// The MASTER FILE digit a file name stands for (ZIP0000.CFD ... ZIP9090.CFD, any letter case,
// any directory), or -1.
int master_digit_of(const std::string& path);

// The first problem of the file, structure first, then the cards in file order; none when the
// file is sound.
std::optional<std::string> check_card_file(const CardFileScan& scan, int master_digit);

// "ZIPCODE, CITY, COMPANY, ..." by priority, or "unsorted".
std::string describe_order(const cardstore::SortDescriptor& d);

// "Smith, Ann (12345-6789)": a card as a problem report names it.
std::string card_label(const cardstore::CardRecord& card);

}  // namespace qs::cfdtool
