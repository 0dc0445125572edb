// The shipped demo list: ten sound MASTER FILES with a few hundred cards between them, and a
// form letter that the typewriter loads and the list operations merge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cardstore/file_slot.h"
#include "cfdtool/card_file_scan.h"
#include "printing/merge_codes.h"
#include "platform/posix_disk.h"
#include "support/temp_dir.h"
#include "typewriter/document_file.h"

namespace qs::cfdtool::test {
namespace {

using namespace qs::cardstore;

const std::string kDemo = std::string(QUILLSET_SOURCE_DIR) + "/data/demo/";

TEST(DemoList, TenSoundMasterFilesOfAFewHundredCards) {
  PosixDisk disk(kDemo, kDemo);
  std::size_t total = 0;
  for (int d = 0; d <= 9; ++d) {
    CardFileScan scan;
    EXPECT_EQ(check_card_file(disk, kDemo + master_file_name(d), d, scan), std::nullopt) << master_file_name(d);
    EXPECT_GT(scan.cards, 0u) << master_file_name(d);
    total += scan.cards;
  }
  EXPECT_GE(total, 200u);
  EXPECT_LE(total, 500u);
}

TEST(DemoList, TheFormLetterLoadsInTheTypewriterAndMergesACard) {
  auto bytes = qs::test::read_file(kDemo + "RENEWAL.LTR");
  typewriter::LineStore lines;
  typewriter::DocumentSettings settings;
  typewriter::load_document_image(bytes, lines, settings);
  EXPECT_EQ(lines.text(1), "[Month DD, Year]\x11");
  EXPECT_EQ(settings.left_margin, 5);

  PosixDisk disk(kDemo, kDemo);
  std::vector<CardRecord> cards;
  scan_card_file(disk, kDemo + "ZIP0000.CFD", [&](const CardRecord& c, const CardPlace&) { cards.push_back(c); });
  ASSERT_FALSE(cards.empty());
  listops::MergeTable table;
  listops::scan_document(bytes, table);
  EXPECT_GE(table.count, 6);  // date, name line, company, address, city line, first name
  listops::ExpandedText out;
  listops::expand_for_card(bytes, table, cards[0], 33000, out);
  std::string text(out.view().begin(), out.view().end());
  std::string first(field_text(cards[0], CardField::FirstName));
  std::string city(field_text(cards[0], CardField::City));
  EXPECT_NE(text.find("Dear " + first + ":"), std::string::npos) << text;
  EXPECT_NE(text.find(city + ", "), std::string::npos) << text;
  EXPECT_EQ(text.find("[Nameline]"), std::string::npos);
}

}  // namespace
}  // namespace qs::cfdtool::test
