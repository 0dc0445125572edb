// PRINTING through the quillset launcher in a real terminal, on a list made by gencards: labels
// 3-ACROSS with the printer option commands, the ZIP count table they leave, and a form letter
// from a document file with every kind of merge code, its own margin, page length and a page
// break. What the printer file must hold is worked out from the cards read back from the MASTER
// FILES.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/card_lists.h"
#include "e2e/print_rules.h"
#include "e2e/suite_run.h"

namespace qs::e2e {
namespace {

std::string four_digits(int v) {
  char b[8];
  std::snprintf(b, sizeof b, "%04d", v);
  return b;
}

const std::string kLetter =
    "[LEFT MARGIN=3][PAGE=12][Month DD, Year]\r\n"
    "[Title] [Firstname] [Lastname]\r\n"
    "[Company]\r\n"
    "[Address]\r\n"
    "[City], [State] [ZZZZZ-ZZZZ]\r\n"
    "Tel [(AAA) EEE-NNNN]  Ref [RRRR]  Updated [F[DD-MMM-YY]\r\n"
    "Dear [ Firstname ],\r\n"
    "[FF]\r\n\x1A";

std::string expand(const Card& c) {
  const std::string z = c.zip.substr(0, 5) + "-" + c.zip.substr(6);
  const std::string tel = "(" + c.phone.substr(0, 3) + ") " + c.phone.substr(3, 3) + "-" + c.phone.substr(6);
  std::string s = kLetter.substr(0, kLetter.size() - 1);  // up to the end mark
  const std::pair<std::string, std::string> codes[] = {
      {"[LEFT MARGIN=3][PAGE=12]", ""},
      {"[Month DD, Year]", long_date(1988, 1, 5)},
      {"[Title]", c.title},
      {"[Firstname]", c.first},
      {"[ Firstname ]", c.first},
      {"[Lastname]", c.last},
      {"[Company]", c.company},
      {"[Address]", c.street},
      {"[City]", c.city},
      {"[State]", c.state},
      {"[ZZZZZ-ZZZZ]", z},
      {"[(AAA) EEE-NNNN]", tel},
      {"[RRRR]", four_digits(c.ref)},
      {"[F[DD-MMM-YY]", short_date(c.update)},
      {"[FF]", "\x8C"},
  };
  for (const auto& [code, text] : codes) s = replace_all(s, code, text);
  return s;
}

TEST(PrintingThroughQuillset, LabelsThreeAcrossAndAFormLetterFromADocumentFile) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  SuiteRun s("printing");
  ASSERT_TRUE(gencards_master(s.dir.path(), 7, 3));
  const auto records = read_master_files(s.dir.path());
  ASSERT_EQ(records.size(), 7u);
  std::vector<Card> cards;
  for (const auto& r : records) cards.push_back(card_fields(r));
  qs::test::write_file(s.dir.file("MEETING.DOC"), kLetter);
  auto& t = s.term;
  ASSERT_TRUE(s.start());
  ASSERT_TRUE(s.to_panel()) << t.dump();

  // LABELS, every card, 3-ACROSS, the option commands as preset (ESC!A), ALL SELECTED.
  s.choose(kToPrinting);
  ASSERT_TRUE(t.wait_for("ZIP REPORT")) << t.dump();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("RANGE OF ZIPCODES")) << t.dump();
  t.keys("Enter Enter");
  ASSERT_TRUE(t.wait_for("SELECTION CONTROL")) << t.dump();
  t.keys("Enter End");
  ASSERT_TRUE(t.wait_for("4-ACROSS")) << t.dump();
  t.keys("Down Down Enter");
  ASSERT_TRUE(t.wait_for("PRINTER OPTION COMMANDS?")) << t.dump();
  t.keys("y");
  ASSERT_TRUE(t.wait_for("ENTER OPTION COMMANDS")) << t.dump();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("PRINT CONTROL")) << t.dump();
  t.keys("Down Enter");
  ASSERT_TRUE(t.wait_for(kPanelPrompt)) << t.dump();

  const std::string labels = std::string("\x1B@\x1B!A") + label_rows(cards, 3);
  EXPECT_EQ(s.printed(), labels);

  // The ZIP count table: one entry a run of cards with the same five-digit ZIP code.
  std::string zipcount;
  for (std::size_t i = 0; i < records.size();) {
    std::size_t j = i;
    while (j < records.size() && cards[j].zip.substr(0, 5) == cards[i].zip.substr(0, 5)) ++j;
    zipcount.append(reinterpret_cast<const char*>(records[i].bytes.data()), 3);
    zipcount += static_cast<char>(j - i);
    zipcount += '\0';
    i = j;
  }
  const auto zc = qs::test::read_file(s.dir.file("Zipcount.cfs"));
  EXPECT_EQ(std::string(zc.begin(), zc.end()), zipcount);

  // FORM LETTER from MEETING.DOC: its margin 3 and page length 12 preset, no option commands.
  s.choose(kToPrinting);
  ASSERT_TRUE(t.wait_for("ZIP REPORT")) << t.dump();
  t.keys("Down Enter");
  ASSERT_TRUE(t.wait_for("TEXT FILE:")) << t.dump();
  t.text("MEETING.DOC");
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("RANGE OF ZIPCODES")) << t.dump();
  t.keys("Enter Enter");
  ASSERT_TRUE(t.wait_for("SELECTION CONTROL")) << t.dump();
  t.keys("Enter End");
  ASSERT_TRUE(t.wait_for("LEFT MARGIN                 03")) << t.dump();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("NR LINES PER PAGE           12")) << t.dump();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("PRINTER OPTION COMMANDS?")) << t.dump();
  t.keys("n");
  ASSERT_TRUE(t.wait_for("PRINT CONTROL")) << t.dump();
  t.keys("Down Enter");
  ASSERT_TRUE(s.leave()) << t.dump();

  DocumentPrinter letters(3, 12);
  for (const Card& c : cards) letters.print(expand(c));
  const std::string all = s.printed();
  ASSERT_GE(all.size(), labels.size());
  EXPECT_EQ(all.substr(labels.size()), letters.finish());
}

}  // namespace
}  // namespace qs::e2e
