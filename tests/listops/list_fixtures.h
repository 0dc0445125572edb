// Fixtures of the list operations tests: cards from a few fields, card files written straight to
// disk, and a headless machine with the pieces a selection run borrows from its program.
#pragma once

#include <string>
#include <vector>

#include "cardstore/card_file.h"
#include "cardstore/card_record.h"
#include "cardstore/file_slot.h"
#include "cardstore/sort_descriptor.h"
#include "listops/list_help.h"
#include "selection/selection_criteria.h"
#include "selection/selection_run.h"
#include "platform/headless_machine.h"
#include "support/temp_dir.h"
#include "support/test_card.h"
#include "ui/dialogue.h"

namespace qs::listops::test {

struct CardSpec {
  std::string zip = "00000-0000";
  std::string last = "Smith";
  std::string first = "Ann";
  std::string company = "";
  std::string city = "Springfield";
  std::string state = "IL";
  std::string comments = "";
  std::string title = "";
  std::string street = "1 Main St";
  std::string phone = "(000) 000-0000";
  std::uint16_t ref = 0;
  std::uint16_t date1 = 0;
  std::uint16_t update = 31685;
};

inline cardstore::CardRecord make_card(const CardSpec& fields) {
  return qs::test::make_card(qs::test::card_fields_of(fields));
}

// Header and blocks of 200, straight to disk. `bad_header` writes "XYZ" in place of "CFD".
void write_card_file(const std::string& path, const std::vector<cardstore::CardRecord>& cards,
                     std::uint8_t kind = cardstore::kKindMaster,
                     const cardstore::SortDescriptor& d = cardstore::kStandardSortOrder, bool bad_header = false);

// n cards with ZIP codes first_zip, first_zip + 1, ... (five digits, extension 0000).
std::vector<cardstore::CardRecord> numbered_cards(int first_zip, int n);

struct SelectionBench {
  qs::test::TempDir dir;
  HeadlessMachine m{dir.path()};
  ui::Dialogue d{m, [](ui::Dialogue& dd, int n) { list_help(dd, n); }};
  cardstore::FileSlotTable slots{m, d.screen()};
  SelectionCriteria criteria;
  cardstore::SortDescriptor sort = cardstore::kStandardSortOrder;
  std::string other_name = "CARDFILE.CFD";
  cardstore::BlockBuffer card_block;
  cardstore::BlockBuffer selection;

  SelectionBench() { m.set_idle_limit_seconds(1); }
  SelectionSetup setup(int segment_size = kListSegmentSize) {
    return SelectionSetup{d, slots, criteria, sort, other_name, card_block, selection, segment_size, nullptr};
  }
  std::string file(const std::string& name) const { return dir.file(name); }
};

}  // namespace qs::listops::test
