// cfdtool check: a sound file passes; each kind of damage is found and named as the first
// problem, with a non-zero exit.
#include <gtest/gtest.h>

#include "cardstore/card_file.h"
#include "cfdtool/commands.h"
#include "cfdtool_fixtures.h"

namespace qs::cfdtool::test {
namespace {

using namespace qs::cardstore;
using qs::test::TempDir;

// Card i gets the ZIP code first_digit followed by i in four digits, so '3' and i = 7 give
// 30007-0000. The codes rise with i and ZIPCODE is the first key of the standard order, so the
// list is already sorted; the damage cases rely on that to spoil one thing at a time.
std::vector<CardRecord> sorted_cards(int n, char first_digit) {
  std::vector<CardRecord> cards;
  for (int i = 0; i < n; ++i) {
    const std::string number = std::to_string(10000 + i).substr(1);  // four digits, i below 10000
    cards.push_back(card({.zip = first_digit + number + "-0000"}));
  }
  return cards;
}

TEST(Check, SoundFilesPass) {
  TempDir dir;
  // 201 cards are one more than a block holds, so the sound file also covers the step to a second
  // block (200 + 1).
  qs::test::write_file(dir.file("ZIP3030.CFD"), card_file_bytes(sorted_cards(201, '3'), kKindMaster, kStandardSortOrder));
  qs::test::write_file(dir.file("EMPTY.CFD"), card_file_bytes({}, kKindOther, SortDescriptor{}));
  CfdRun r = cfd(dir.path(), {"check", "ZIP3030.CFD", "EMPTY.CFD"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out,
            "ZIP3030.CFD: ok, 201 cards in 2 blocks, ZIPCODE, CITY, COMPANY, LAST NAME, TITLE, FIRST NAME, ADDRESS, "
            "REF CODE\nEMPTY.CFD: ok, 0 cards in 0 blocks, unsorted\n");
}

TEST(Check, FindsTheFirstProblem) {
  // The offsets below follow from the layout: a 32-byte header, then for each block a two-byte
  // count and 160 bytes a card.
  auto master = [](int n) { return card_file_bytes(sorted_cards(n, '3'), kKindMaster, kStandardSortOrder); };
  struct Case {
    const char* what;
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::string problem;
  };
  std::vector<Case> cases;
  {
    auto b = master(5);
    // Five cards make 32 + 2 + 5 * 160 = 834 bytes. Cutting 100 leaves 734, of which 702 follow
    // the header.
    b.resize(b.size() - 100);
    cases.push_back({"truncated block", "ZIP3030.CFD", b,
                     "block 1 at offset 32: truncated, 5 cards need 802 bytes but the file ends after 702"});
  }
  {
    auto b = master(201);
    // Block 1 takes 2 + 200 * 160 = 32002 bytes, which puts block 2 at 32 + 32002 = 32034.
    b.pop_back();
    cases.push_back({"truncated second block", "ZIP3030.CFD", b,
                     "block 2 at offset 32034: truncated, 1 cards need 162 bytes but the file ends after 161"});
  }
  {
    auto b = master(3);
    // This is the low byte of the first block's count. The file still holds three cards, so the
    // expected text also requires the limit of 200 to be tested before the length; otherwise the
    // block would be reported as truncated.
    b[32] = 201;
    cases.push_back({"count above 200", "ZIP3030.CFD", b, "block 1 at offset 32: card count 201 is above 200"});
  }
  {
    auto cards = sorted_cards(3, '3');
    // The codes now run 30000, 30002, 30001, so card 3 is the first that sorts before its
    // neighbour.
    std::swap(cards[1], cards[2]);
    cases.push_back({"unsorted MASTER FILE", "ZIP3030.CFD", card_file_bytes(cards, kKindMaster, kStandardSortOrder),
                     "card 3 (block 1, card 3), Smith, Ann (30001-0000): out of order, it sorts before the card above "
                     "it, Smith, Ann (30002-0000), under the file's order (ZIPCODE, CITY, COMPANY, LAST NAME, TITLE, "
                     "FIRST NAME, ADDRESS, REF CODE)"});
  }
  {
    auto cards = sorted_cards(3, '3');
    // 40000 sorts after 30002, so the order stays right and only the card's place is wrong. The
    // lower-case file name must still be taken for a MASTER FILE.
    cards.push_back(card({.zip = "40000-0000"}));
    cases.push_back({"card in the wrong MASTER FILE", "zip3030.cfd", card_file_bytes(cards, kKindMaster, kStandardSortOrder),
                     "card 4 (block 1, card 4), Smith, Ann (40000-0000): its ZIP code belongs in ZIP4040.CFD, not in "
                     "this MASTER FILE"});
  }
  cases.push_back({"MASTER FILE not in the standard order", "ZIP3030.CFD",
                   card_file_bytes(sorted_cards(2, '3'), kKindMaster, SortDescriptor{}),
                   "header: the order is unsorted, but a MASTER FILE keeps the standard sort order"});
  cases.push_back({"MASTER FILE of kind S", "ZIP3030.CFD",
                   card_file_bytes(sorted_cards(2, '3'), kKindOther, kStandardSortOrder),
                   "header: kind 'S', but a MASTER FILE has kind 'M'"});
  {
    // 201 cards written as blocks of 100 and 101: the first block is short but not the last.
    auto cards = sorted_cards(201, '3');
    auto b = card_file_bytes({cards.begin(), cards.begin() + 100}, kKindOther, kStandardSortOrder);
    auto tail = card_file_bytes({cards.begin() + 100, cards.end()}, kKindOther, kStandardSortOrder);
    // Skipping the 32 bytes of the second header puts its block directly behind the first, as in a
    // single file.
    b.insert(b.end(), tail.begin() + 32, tail.end());
    cases.push_back({"short block before the last", "OTHER.CFD", b,
                     "block 1 holds 100 cards but is not the last block (only the last block may hold fewer than 200)"});
  }
  {
    auto b = master(2);
    // Past the header and the count, the state byte is the last of the card's 160.
    b[32 + 2 + 159] = CARD_DELETE;
    cases.push_back({"a deletion mark on disk", "ZIP3030.CFD", b,
                     "card 1 (block 1, card 1): card state byte 0xFF (a card file holds only stored cards, state 0)"});
  }
  {
    auto b = master(2);
    // The title is empty, a lone length byte at offset 12 of the card, so the last name's length
    // byte is at 13. Both length bytes and 140 characters make 142, one more than the area holds.
    b[32 + 2 + 12 + 1] = 140;  // the last name's length byte runs past the text area
    cases.push_back({"text past the area", "ZIP3030.CFD", b,
                     "card 1 (block 1, card 1): the nine text fields run past the 141-byte text area"});
  }
  cases.push_back({"too short for a header", "A.CFD", std::vector<std::uint8_t>(31, 0),
                   "not a card file: 31 bytes, too short for the 32-byte header"});
  {
    auto b = master(1);
    b[2] = 'X';
    cases.push_back({"no CFD", "A.CFD", b, "not a card file: the header does not begin with \"CFD\""});
  }
  {
    auto b = master(1);
    // One card ends the file at 32 + 2 + 160 = 194, so the extra byte stands where a next block's
    // count would begin.
    b.push_back(1);
    cases.push_back({"one stray byte", "ZIP3030.CFD", b,
                     "block 2 at offset 194: truncated, 1 byte where a card count needs 2"});
  }

  for (const Case& k : cases) {
    TempDir dir;
    qs::test::write_file(dir.file(k.name), k.bytes);
    CfdRun r = cfd(dir.path(), {"check", k.name});
    EXPECT_EQ(r.code, kExitProblem) << k.what;
    // The whole of standard error is compared, so a second message for the same file would fail
    // the case too.
    EXPECT_EQ(r.err, std::string("cfdtool: ") + k.name + ": " + k.problem + "\n") << k.what;
    EXPECT_EQ(r.out, "") << k.what;
  }
}

TEST(Check, MasterChecksTheTenFilesThatExistAndGoesOnAfterAProblem) {
  TempDir dir;
  // Cards with codes from 20000 under the name ZIP1010.CFD: sorted and well formed, but in the
  // wrong file.
  qs::test::write_file(dir.file("ZIP1010.CFD"), card_file_bytes(sorted_cards(2, '2'), kKindMaster, kStandardSortOrder));
  qs::test::write_file(dir.file("ZIP2020.CFD"), card_file_bytes(sorted_cards(2, '2'), kKindMaster, kStandardSortOrder));
  CfdRun r = cfd(dir.path(), {"check", "-q", "--master"});
  EXPECT_EQ(r.code, kExitProblem);
  EXPECT_NE(r.err.find("cfdtool: ZIP1010.CFD: card 1 (block 1, card 1), Smith, Ann (20000-0000): its ZIP code belongs in ZIP2020.CFD"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.out, "");  // -q: the sound ZIP2020.CFD is not reported
  // Without -q the line for ZIP2020.CFD shows that the check went on after the problem in
  // ZIP1010.CFD.
  CfdRun ok = cfd(dir.path(), {"check", "--master"});
  EXPECT_NE(ok.out.find("ZIP2020.CFD: ok, 2 cards in 1 block"), std::string::npos);
}

}  // namespace
}  // namespace qs::cfdtool::test
