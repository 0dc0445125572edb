// FILE EXTRACT/COMBINE through its screens: combining into the MASTER FILES and into another
// file, the sort error, extracting from the MASTER FILES and from another file.
#include "listops/extract_combine.h"

#include <gtest/gtest.h>

#include "cardstore/card_compare.h"
#include "vocabulary/le_bytes.h"
#include "list_fixtures.h"
#include "vocabulary/chain_exit.h"
#include "support/temp_dir.h"

namespace qs::listops {
namespace {

using cardstore::CardRecord;
using cardstore::SortDescriptor;

std::vector<CardRecord> read_cards(const std::string& path, cardstore::CardFileHeader* header = nullptr) {
  std::vector<std::uint8_t> b = qs::test::read_file(path);
  std::vector<CardRecord> cards;
  EXPECT_GE(b.size(), cardstore::kHeaderSize) << path;
  if (b.size() < cardstore::kHeaderSize) return cards;
  if (header) std::copy_n(b.begin(), cardstore::kHeaderSize, header->bytes.begin());
  for (std::size_t at = cardstore::kHeaderSize; at + 2 <= b.size();) {
    std::size_t n = get_u16(b, at);
    at += 2;
    for (std::size_t i = 0; i < n && at + cardstore::kCardSize <= b.size(); ++i, at += cardstore::kCardSize) {
      CardRecord c;
      std::copy_n(b.begin() + static_cast<std::ptrdiff_t>(at), cardstore::kCardSize, c.bytes.begin());
      cards.push_back(c);
    }
  }
  return cards;
}

std::vector<std::string> last_names(const std::vector<CardRecord>& cards) {
  std::vector<std::string> out;
  for (const auto& c : cards) out.emplace_back(cardstore::field_text(c, cardstore::CardField::LastName));
  return out;
}

SortDescriptor by_last_name() {
  SortDescriptor d;
  d[cardstore::SortKey::LastName] = 1;
  return d;
}

struct ExtractCombineTest : ::testing::Test {
  qs::test::TempDir dir;
  HeadlessMachine m{dir.path()};
  ListContext ctx{m};

  void SetUp() override { m.set_idle_limit_seconds(1); }
  std::string file(const std::string& n) const { return dir.file(n); }
  void run(const std::string& keys) {
    m.type(keys);
    ctx.d.box(3, 11, 23, 75, ui::attr::kNormal);
    try {
      extract_combine(ctx);
    } catch (const KeysExhausted&) {
      ADD_FAILURE() << "left waiting for keys:\n" << m.dump();
    }
  }
  std::vector<std::string> files() {
    std::vector<std::string> names;
    EXPECT_TRUE(m.disk().list_files(names));
    return names;
  }
};

// An other file in the standard order combined WITH MASTER FILES: each card goes to the file of
// its first ZIP digit, in order; a card that differs from a master card only in its date of last
// update takes that card's place. MASTER FILES the source does not reach are not touched.
TEST_F(ExtractCombineTest, CombineWithMasterFiles) {
  CardRecord kept = test::make_card({.zip = "30000-0000", .last = "Adams"});
  CardRecord old_version = test::make_card({.zip = "30100-0000", .last = "Baker"});
  test::write_card_file(file("ZIP3030.CFD"), {kept, old_version});
  test::write_card_file(file("ZIP5050.CFD"), {test::make_card({.zip = "50000-0000", .last = "Five"})});
  const auto five_before = qs::test::read_file(file("ZIP5050.CFD"));
  CardRecord new_version = old_version;
  new_version.set_update_date(32000);
  std::vector<CardRecord> source = {test::make_card({.zip = "10000-0000", .last = "One"}), new_version,
                                    test::make_card({.zip = "30200-0000", .last = "Carter"})};
  test::write_card_file(file("NEW.CFD"), source, cardstore::kKindOther, cardstore::kStandardSortOrder);

  run("{ENTER}NEW{ENTER}Y ");  // COMBINE, SOURCE FILE: NEW.CFD, COMBINE WITH MASTER FILES? YES
  EXPECT_EQ(m.text_at(1, 12, 34), "3 CARDS COMBINED INTO MASTER FILES");
  EXPECT_EQ(m.text_at(4, 12, 16), "FUNCTION COMBINE");
  EXPECT_EQ(m.text_at(6, 12, 20), "SOURCE FILE: NEW.CFD");
  EXPECT_EQ(m.text_at(8, 12, 30), "COMBINE WITH MASTER FILES? YES");

  cardstore::CardFileHeader h;
  std::vector<CardRecord> three = read_cards(file("ZIP3030.CFD"), &h);
  EXPECT_EQ(last_names(three), (std::vector<std::string>{"Adams", "Baker", "Carter"}));
  ASSERT_EQ(three.size(), 3u);
  EXPECT_EQ(three[1].update_date(), 32000);
  EXPECT_EQ(h.kind(), cardstore::kKindMaster);
  EXPECT_EQ(h.descriptor(), cardstore::kStandardSortOrder);
  EXPECT_EQ(last_names(read_cards(file("ZIP1010.CFD"))), std::vector<std::string>{"One"});
  EXPECT_EQ(qs::test::read_file(file("ZIP5050.CFD")), five_before);
  EXPECT_EQ(read_cards(file("NEW.CFD")).size(), 3u);  // the source stays as it was
  EXPECT_EQ(files(), (std::vector<std::string>{"NEW.CFD", "ZIP1010.CFD", "ZIP3030.CFD", "ZIP5050.CFD"}));
}

// A card whose first ZIP digit is no digit has no MASTER FILE: it is left out, said so, and the
// cards around it are combined.
TEST_F(ExtractCombineTest, CombineLeavesOutACardWithADamagedFirstZipDigit) {
  CardRecord damaged = test::make_card({.zip = "90000-0000", .last = "Damaged"});
  damaged.zip()[0] = 0x0E;
  std::vector<CardRecord> source = {test::make_card({.zip = "10000-0000", .last = "One"}), damaged,
                                    test::make_card({.zip = "90000-0000", .last = "Nine"})};
  test::write_card_file(file("NEW.CFD"), source, cardstore::kKindOther, cardstore::kStandardSortOrder);
  m.type("{ENTER}NEW{ENTER}Y");
  ctx.d.box(3, 11, 23, 75, ui::attr::kNormal);
  EXPECT_THROW(extract_combine(ctx), KeysExhausted);  // waiting at the message
  EXPECT_EQ(m.text_at(1, 12, 36), "DAMAGED CARD SKIPPED: NEW.CFD CARD 2");
  run("{ENTER}NEW{ENTER}Y  ");  // the blanks pass the message and the count
  EXPECT_EQ(m.text_at(1, 12, 34), "2 CARDS COMBINED INTO MASTER FILES");
  EXPECT_EQ(last_names(read_cards(file("ZIP1010.CFD"))), std::vector<std::string>{"One"});
  EXPECT_EQ(last_names(read_cards(file("ZIP9090.CFD"))), std::vector<std::string>{"Nine"});
}

// Into another file sorted the same way; the destination is asked for with QUILLSET.CFD offered.
TEST_F(ExtractCombineTest, CombineIntoAnotherFileSortedTheSameWay) {
  test::write_card_file(file("A.CFD"), {test::make_card({.last = "Baker"}), test::make_card({.last = "Young"})},
                        cardstore::kKindOther, by_last_name());
  test::write_card_file(file("B.CFD"), {test::make_card({.last = "Adams"}), test::make_card({.last = "Miller"})},
                        cardstore::kKindOther, by_last_name());
  run("{ENTER}A{ENTER}N{ESC}{ESC}{ESC}");  // ESC at the destination: back to the source, then out
  EXPECT_EQ(ctx.other_file_name, "QUILLSET.CFD");
  run("{ENTER}A{ENTER}NB{ENTER} ");
  EXPECT_EQ(m.text_at(1, 12, 28), "2 CARDS COMBINED INTO B.CFD ");
  cardstore::CardFileHeader h;
  EXPECT_EQ(last_names(read_cards(file("B.CFD"), &h)), (std::vector<std::string>{"Adams", "Baker", "Miller", "Young"}));
  EXPECT_EQ(h.descriptor(), by_last_name());
  EXPECT_EQ(h.kind(), cardstore::kKindOther);
  EXPECT_EQ(ctx.current_sort, by_last_name());
}

// Files sorted differently: the sort error names both, and neither changes.
TEST_F(ExtractCombineTest, CombiningFilesSortedDifferentlyShowsTheSortError) {
  test::write_card_file(file("BYNAME.CFD"), {test::make_card({.last = "Baker"})}, cardstore::kKindOther, by_last_name());
  test::write_card_file(file("BYZIP.CFD"), {test::make_card({.last = "Adams"})}, cardstore::kKindOther,
                        cardstore::kStandardSortOrder);
  const auto name_before = qs::test::read_file(file("BYNAME.CFD"));
  const auto zip_before = qs::test::read_file(file("BYZIP.CFD"));
  run("{ENTER}BYNAME{ENTER}NBYZIP{ENTER}{ENTER}");
  EXPECT_EQ(m.text_at(1, 12, 39), "ERROR-COMBINE FILES MUST HAVE SAME SORT");
  EXPECT_EQ(m.attr_at(1, 12) & 0x80, 0x80);  // blinking
  EXPECT_EQ(m.text_at(18, 12, 48), "BYNAME.CFD and BYZIP.CFD are sorted differently.");
  EXPECT_EQ(m.text_at(19, 12, 57), "In order to combine these files they must first be sorted");
  EXPECT_EQ(m.text_at(20, 12, 59), "the same way.  Please operate the SORT function to properly");
  EXPECT_EQ(m.text_at(21, 12, 57), " prepare BYNAME.CFD. You will find that the SORT KEYS are");
  EXPECT_EQ(m.text_at(22, 12, 33), " setup to properly sort the file.");
  EXPECT_GE(m.count_tones(ToneUse::Alert), 1u);
  EXPECT_EQ(qs::test::read_file(file("BYNAME.CFD")), name_before);
  EXPECT_EQ(qs::test::read_file(file("BYZIP.CFD")), zip_before);

  // WITH MASTER FILES the other side is named so.
  run("{ENTER}BYNAME{ENTER}Y{ENTER}");
  EXPECT_EQ(m.text_at(18, 12, 51), "BYNAME.CFD and MASTER FILES are sorted differently.");
  EXPECT_FALSE(qs::test::file_exists(file("ZIP0000.CFD")));
}

// A source with no cards changes nothing.
TEST_F(ExtractCombineTest, CombiningAnEmptySourceChangesNothing) {
  test::write_card_file(file("EMPTY.CFD"), {}, cardstore::kKindOther, cardstore::kStandardSortOrder);
  test::write_card_file(file("ZIP0000.CFD"), {test::make_card({.last = "Zero"})});
  const auto before = qs::test::read_file(file("ZIP0000.CFD"));
  run("{ENTER}EMPTY{ENTER}Y");
  EXPECT_EQ(qs::test::read_file(file("ZIP0000.CFD")), before);
  EXPECT_EQ(files(), (std::vector<std::string>{"EMPTY.CFD", "ZIP0000.CFD"}));
}

// EXTRACT FROM MASTER FILES with ZIP 30000-0000 to 39999-9999: ZIP3030.CFD's cards in ZIP order
// under the standard order's header with the MASTER FILES' kind; more than one block of them.
TEST_F(ExtractCombineTest, ExtractFromMasterFilesByZipRange) {
  test::write_card_file(file("ZIP2020.CFD"), test::numbered_cards(20000, 5));
  test::write_card_file(file("ZIP3030.CFD"), test::numbered_cards(30000, 250));
  test::write_card_file(file("ZIP4040.CFD"), test::numbered_cards(40000, 5));
  run("{DOWN}{ENTER}OUT{ENTER}Y" "30000{ENTER}39999-9999{ENTER}{END} ");
  EXPECT_EQ(m.text_at(4, 12, 49), "RANGE OF ZIPCODES           30000-0000~39999-9999");
  EXPECT_EQ(m.text_at(1, 12, 31), "250 CARDS EXTRACTED TO OUT.CFD ");
  cardstore::CardFileHeader h;
  std::vector<CardRecord> got = read_cards(file("OUT.CFD"), &h);
  EXPECT_EQ(got, read_cards(file("ZIP3030.CFD")));
  EXPECT_EQ(h.descriptor(), cardstore::kStandardSortOrder);
  EXPECT_EQ(h.kind(), cardstore::kKindMaster);
  // Blocks of 200 and 50.
  const auto bytes = qs::test::read_file(file("OUT.CFD"));
  EXPECT_EQ(get_u16(bytes, 32), 200);
  EXPECT_EQ(bytes.size(), 32u + 2 + 200 * 160 + 2 + 50 * 160);
  EXPECT_FALSE(qs::test::file_exists(file("TEMPFILE.CFD")));
}

// Criteria that no card meets: "NO CARDS MEET SELECTION CRITERIA", and no file changes: an
// existing destination keeps its cards, a new one is not made.
TEST_F(ExtractCombineTest, CriteriaNobodyMeetsChangeNoFile) {
  test::write_card_file(file("ZIP3030.CFD"), test::numbered_cards(30000, 3));
  test::write_card_file(file("OUT.CFD"), test::numbered_cards(10000, 3), cardstore::kKindOther, SortDescriptor{});
  const auto before = qs::test::read_file(file("OUT.CFD"));
  run("{DOWN}{ENTER}OUT{ENTER}YY" "60000{ENTER}60000-0001{ENTER}{END} ");
  EXPECT_EQ(m.text_at(2, 12, 32), "NO CARDS MEET SELECTION CRITERIA");
  EXPECT_EQ(qs::test::read_file(file("OUT.CFD")), before);
  run("{DOWN}{ENTER}NEW{ENTER}Y" "60000{ENTER}60000-0001{ENTER}{END} ");
  EXPECT_EQ(files(), (std::vector<std::string>{"OUT.CFD", "ZIP3030.CFD"}));
}

// A destination already on file is replaced only after YES to the typewriter's question; NO
// (the answer offered) asks for another name and leaves the file as it was.
TEST_F(ExtractCombineTest, AnExistingDestinationIsReplacedOnlyAfterYes) {
  test::write_card_file(file("ZIP3030.CFD"), test::numbered_cards(30000, 3));
  test::write_card_file(file("TEST.CFD"), test::numbered_cards(10000, 5), cardstore::kKindOther, SortDescriptor{});
  const auto before = qs::test::read_file(file("TEST.CFD"));
  m.type("{DOWN}{ENTER}TEST{ENTER}");
  ctx.d.box(3, 11, 23, 75, ui::attr::kNormal);
  EXPECT_THROW(extract_combine(ctx), KeysExhausted);
  EXPECT_EQ(m.text_at(1, 12, 41), "TEST.CFD already is on file. Replace it? ");
  run("{DOWN}{ENTER}TEST{ENTER}{ENTER}{ESC}{ESC}");  // NO, then ESC at the name asked again
  EXPECT_EQ(qs::test::read_file(file("TEST.CFD")), before);
  run("{DOWN}{ENTER}TEST{ENTER}Y" "Y" "30000{ENTER}39999{ENTER}{END} ");
  EXPECT_EQ(read_cards(file("TEST.CFD")), read_cards(file("ZIP3030.CFD")));
  EXPECT_EQ(m.text_at(1, 12, 29), "3 CARDS EXTRACTED TO TEST.CFD");
}

// From another file: the destination takes the source's header; an ESC in the criteria leaves an
// existing destination as it was, and a new one is not left behind.
TEST_F(ExtractCombineTest, ExtractFromAnotherFile) {
  test::write_card_file(file("SRC.CFD"),
                        {test::make_card({.zip = "50000-0000", .last = "Young"}),
                         test::make_card({.zip = "20000-0000", .last = "Adams"}),
                         test::make_card({.zip = "70000-0000", .last = "Moore"})},
                        cardstore::kKindOther, by_last_name());
  test::write_card_file(file("KEEP.CFD"), test::numbered_cards(10000, 2), cardstore::kKindOther, SortDescriptor{});
  const auto keep_before = qs::test::read_file(file("KEEP.CFD"));
  run("{DOWN}{ENTER}KEEP{ENTER}YNSRC{ENTER}{ESC}");
  EXPECT_EQ(qs::test::read_file(file("KEEP.CFD")), keep_before);
  run("{DOWN}{ENTER}FRESH{ENTER}NSRC{ENTER}{ESC}");
  EXPECT_FALSE(qs::test::file_exists(file("FRESH.CFD")));

  run("{DOWN}{ENTER}OUT{ENTER}NSRC{ENTER}40000{ENTER}{ENTER}{END} ");
  cardstore::CardFileHeader h;
  EXPECT_EQ(last_names(read_cards(file("OUT.CFD"), &h)), (std::vector<std::string>{"Young", "Moore"}));
  EXPECT_EQ(h.descriptor(), by_last_name());
  EXPECT_EQ(h.kind(), cardstore::kKindOther);

  // Into the source itself: the source is read whole before the new version takes its place.
  run("{DOWN}{ENTER}SRC{ENTER}YNSRC{ENTER}60000{ENTER}{ENTER}{END} ");
  EXPECT_EQ(last_names(read_cards(file("SRC.CFD"))), std::vector<std::string>{"Moore"});
}

}  // namespace
}  // namespace qs::listops
