// Small helpers for the card store tests: a card from a few fields, a whole card file written or
// read through the file slots, and a headless machine with its screen unit and slot table.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cardstore/card_file.h"
#include "cardstore/card_record.h"
#include "cardstore/file_slot.h"
#include "platform/headless_machine.h"
#include "support/temp_dir.h"
#include "support/test_card.h"
#include "ui/screen_unit.h"

namespace qs::cardstore::test {

struct CardSpec {
  std::string zip = "00000-0000";
  std::string last = "Smith";
  std::string first = "Ann";
  std::string city = "Springfield";
  std::string company = "";
  std::string comments = "";
  std::string title = "";
  std::string middle = "";
  std::string street = "1 Main St";
  std::string state = "IL";
  std::string phone = "(000) 000-0000";
  std::uint16_t ref = 0;
  std::uint16_t update = 31685;
  std::uint8_t card_state = CARD_STORED;
};

inline CardRecord make_card(const CardSpec& s) { return qs::test::make_card(qs::test::card_fields_of(s)); }

// A headless machine in its own directory with the program pieces the store needs.
struct StoreBench {
  qs::test::TempDir dir;
  HeadlessMachine m{dir.path()};
  ui::ScreenUnit s{m};
  FileSlotTable slots{m, s};
  std::string file(const std::string& name) const { return dir.file(name); }
};

// Writes a card file straight to disk (header, blocks of 200) without the slot layer.
void write_card_file(const std::string& path, const std::vector<CardRecord>& cards, std::uint8_t kind,
                     const SortDescriptor& d);
// Reads a card file's cards straight from disk; fails the test on a malformed file.
std::vector<CardRecord> read_card_file(const std::string& path, CardFileHeader* header = nullptr);

// "Last" names of a list of cards, for compact assertions.
std::vector<std::string> last_names(const std::vector<CardRecord>& cards);

}  // namespace qs::cardstore::test
