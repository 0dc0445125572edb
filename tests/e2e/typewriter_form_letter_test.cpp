// A letter written in the WORD PROCESSOR with the mail-merge keys, saved, and printed as a FORM
// LETTER, all through the quillset launcher in a real terminal: the document file holds the
// typed lines, the settings codes, the end mark and the settings trailer; the printer gets one
// letter per card of the ZIP range chosen, the merge codes filled in from each card.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cardstore/card_file.h"
#include "e2e/card_lists.h"
#include "e2e/print_rules.h"
#include "e2e/suite_run.h"

namespace qs::e2e {
namespace {

using cardstore::kKindMaster;
using cardstore::kStandardSortOrder;

// Four cards in the MASTER FILES of their first ZIP digits; the ZIP range 10000-0000 to
// 79999-9999 takes the middle three, in MASTER FILES order.
struct Letters {
  Card below{.last = "Early", .first = "Ed", .city = "Boston", .state = "MA", .zip = "05001-0000"};
  Card lee{.title = "Dr.", .last = "Lee", .first = "Ann", .city = "New York", .state = "NY", .zip = "10001-1234"};
  Card stone{.last = "Stone", .first = "Bob", .middle = "J.", .city = "Albany", .state = "NY", .zip = "12207-0000"};
  Card diaz{.title = "Ms.", .last = "Diaz", .first = "Cara", .city = "Austin", .state = "TX", .zip = "78701-0000"};
  Card above{.last = "Late", .first = "Lu", .city = "Denver", .state = "CO", .zip = "80202-0000"};

  void write(const std::string& dir) const {
    std::vector<std::vector<cardstore::CardRecord>> files(10);
    files[0] = {make_card(below)};
    files[1] = {make_card(lee), make_card(stone)};
    files[7] = {make_card(diaz)};
    files[8] = {make_card(above)};
    for (int d = 0; d <= 9; ++d) {
      write_card_file(dir + "/ZIP" + std::to_string(d) + "0" + std::to_string(d) + "0.CFD",
                      files[static_cast<std::size_t>(d)], kKindMaster, kStandardSortOrder);
    }
  }
};

TEST(TypewriterFormLetter, LetterWithMergeKeysPrintsOneLetterPerSelectedCard) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  SuiteRun s("letter");
  Letters cards;
  cards.write(s.dir.path());
  auto& t = s.term;
  ASSERT_TRUE(s.start());
  ASSERT_TRUE(s.to_panel()) << t.dump();

  // WORD PROCESSOR: the name line and the city line by their merge keys, a blank line, a text.
  s.choose(kToWordProcessor);
  ASSERT_TRUE(t.wait_for("MARGINS:")) << t.dump();
  t.keys("M-F2 Enter M-F8 Enter Enter");
  t.text("Dear friend, our club meets on Monday.");
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("Dear friend, our club meets on Monday.\u25C4")) << t.dump();
  EXPECT_EQ(cells(t.row(4), 3, 11), "[Nameline]\u25C4");
  EXPECT_EQ(cells(t.row(5), 3, 12), "[Citystzip]\u25C4");

  // Services, SAVE under the name LETTER.
  t.keys("F9");
  ASSERT_TRUE(t.wait_for("F1-Save work to Disk.")) << t.dump();
  t.keys("F1");
  ASSERT_TRUE(t.wait_for("Name of Save File: TEXTFILE")) << t.dump();
  t.text("LETTER");
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("Name of Save File:", 15, false)) << t.dump();

  const std::string text = "[Nameline]\r\n[Citystzip]\r\n\r\nDear friend, our club meets on Monday.\r\n";
  const std::string codes = "[LEFT MARGIN=05][PAGE=66]";
  const auto saved = qs::test::read_file(s.dir.file("LETTER"));
  ASSERT_EQ(saved.size(), text.size() + 537);
  EXPECT_EQ(std::string(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(text.size() + codes.size() + 1)),
            text + codes + "\x1A");
  // The trailer: margins 5 and 76, line width 72, page length 66, no option commands.
  const std::size_t tr = text.size() + codes.size() + 1;
  EXPECT_EQ(saved[tr + 4], 5);
  EXPECT_EQ(saved[tr + 5], 76);
  EXPECT_EQ(saved[tr + 6], 72);
  EXPECT_EQ(saved[tr + 7], 66);
  EXPECT_EQ(saved[tr + 14], 0);

  t.keys("Escape");
  ASSERT_TRUE(t.wait_for("PLEASE CONFIRM-EXIT TYPEWRITER?")) << t.dump();
  t.keys("y");
  ASSERT_TRUE(t.wait_for(kPanelPrompt)) << t.dump();
  // Nothing was printed in the typewriter, so it sent no form feed either.
  EXPECT_FALSE(qs::test::file_exists(s.printer_file()));

  // PRINTING, FORM LETTER from LETTER, ZIP codes 10000-0000 to 79999-9999, every card of them.
  s.choose(kToPrinting);
  ASSERT_TRUE(t.wait_for("ZIP REPORT")) << t.dump();
  t.keys("Down Enter");
  ASSERT_TRUE(t.wait_for("TEXT FILE:")) << t.dump();
  t.text("LETTER");
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("RANGE OF ZIPCODES")) << t.dump();
  t.text("10000");
  t.keys("Enter");
  t.text("799999999");
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("10000-0000~79999-9999")) << t.dump();
  ASSERT_TRUE(t.wait_for("SELECTION CONTROL")) << t.dump();
  t.keys("Enter End");
  // The document's own margin and page length stand in the settings.
  ASSERT_TRUE(t.wait_for("LEFT MARGIN                 05")) << t.dump();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("NR LINES PER PAGE           66")) << t.dump();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("PRINTER OPTION COMMANDS?")) << t.dump();
  t.keys("n");
  ASSERT_TRUE(t.wait_for("PRINT CONTROL")) << t.dump();
  t.keys("Down Enter");  // ALL SELECTED
  ASSERT_TRUE(s.leave()) << t.dump();

  DocumentPrinter expected(5, 66);
  for (const Card& c : {cards.lee, cards.stone, cards.diaz}) {
    std::string letter = replace_all(text + codes, "[Nameline]", name_line(c));
    letter = replace_all(letter, "[Citystzip]", city_state_zip(c));
    letter = replace_all(letter, codes, "");
    expected.print(letter);
  }
  EXPECT_EQ(s.printed(), expected.finish());
  // Spelled out once, for the first letter.
  const std::string first = "     Dr. Ann Lee \r\n     New York, NY 10001-1234\r\n     \r\n     Dear";
  EXPECT_EQ(s.printed().substr(0, first.size()), first);
}

}  // namespace
}  // namespace qs::e2e
