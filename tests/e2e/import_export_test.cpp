// IMPORT/EXPORT FILES through the quillset launcher in a real terminal, on the shipped demo list:
// EXPORT of the MASTER FILES with EXPTFORM.CFS (found on drive A:), then IMPORT of the text
// file with the shipped import format named on drive A:. The text file holds each card's
// expansion, then the end byte; the card file read back holds each card as the conversions turn
// the exported texts back into fields.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cardstore/card_file.h"
#include "e2e/card_lists.h"
#include "e2e/print_rules.h"
#include "e2e/suite_run.h"

namespace qs::e2e {
namespace {

std::string digits(int v, int n) {
  std::string s = std::to_string(v);
  return std::string(static_cast<std::size_t>(std::max(0, n - static_cast<int>(s.size()))), '0') + s;
}

// One card through EXPTFORM.CFS.
std::string exported(const Card& c) {
  std::string comments;
  for (std::size_t i = 0; i < c.comments.size(); ++i) {
    comments += c.comments[i];
    if ((i + 1) % 38 == 0) comments += "\r\n";
  }
  const std::string tel = "(" + c.phone.substr(0, 3) + ") " + c.phone.substr(3, 3) + "-" + c.phone.substr(6);
  return c.title + "|" + c.last + "|" + c.first + "|" + c.middle + "|" + c.company + "|" + c.street + "|" + c.city +
         "|" + c.state + "|" + c.zip + "|" + tel + "|" + short_date(c.date1) + "|" + short_date(c.date2) + "|" +
         short_date(c.update) + "|" + digits(c.ref, 4) + "|" + comments + "\r\n\x0C";
}

// The conversions of the import on the texts the export wrote.
std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  std::size_t b = 0;
  while (b < s.size() && s[b] == ' ') ++b;
  return s.substr(b);
}
std::string up_to(const std::string& s, const std::string& ends) { return trimmed(trimmed(s).substr(0, trimmed(s).find_first_of(ends))); }
std::string first_word(const std::string& s) { return up_to(s, " ,."); }

Card imported(const Card& c) {
  Card r = c;
  r.title = up_to(c.title, ",.");
  r.last = first_word(c.last);
  r.first = first_word(c.first);
  r.middle = first_word(c.middle);
  r.company = trimmed(c.company);
  r.street = trimmed(c.street);
  r.city = up_to(c.city, ",.");
  r.state = first_word(c.state);
  // Only the comments' first line of 38 is on the record's first line, and they get the room
  // the other texts leave of 116.
  const std::size_t others = r.title.size() + r.last.size() + r.first.size() + r.middle.size() + r.company.size() +
                             r.street.size() + r.city.size() + r.state.size();
  r.comments = trimmed(c.comments.substr(0, std::min<std::size_t>(38, others < 116 ? 116 - others : 0)));
  return r;
}

void expect_same(const Card& got, const Card& want, std::size_t i) {
  const auto fields = [](const Card& c) {
    return std::vector<std::string>{c.title, c.last, c.first, c.middle, c.company, c.street, c.city, c.state, c.comments,
                                    c.zip, c.phone, std::to_string(c.date1), std::to_string(c.date2),
                                    std::to_string(c.update), std::to_string(c.ref)};
  };
  EXPECT_EQ(fields(got), fields(want)) << "card " << i;
}

TEST(ImportExportThroughQuillset, TheDemoListOutAndBackThroughTheShippedFormats) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  SuiteRun s("importexport");
  const std::string demo = std::string(QUILLSET_SOURCE_DIR) + "/data/demo";
  for (int d = 0; d <= 9; ++d) {
    const std::string name = "ZIP" + std::to_string(d) + "0" + std::to_string(d) + "0.CFD";
    std::filesystem::copy_file(demo + "/" + name, s.dir.file(name));
  }
  const auto records = read_master_files(s.dir.path());
  ASSERT_GE(records.size(), 200u);
  std::vector<Card> cards;
  bool pc_letters = false;  // names such as Ibáñez, which must come back whole
  for (const auto& r : records) {
    cards.push_back(card_fields(r));
    for (unsigned char ch : cards.back().last + cards.back().first) pc_letters = pc_letters || ch >= 0x80;
  }
  ASSERT_TRUE(pc_letters);

  auto& t = s.term;
  ASSERT_TRUE(s.start());
  ASSERT_TRUE(s.to_panel()) << t.dump();

  // EXPORT to LIST.TXT from the MASTER FILES, every card.
  s.choose(kToExtractImport);
  ASSERT_TRUE(t.wait_for("Lets you copy data from a QUILLSET file")) << t.dump();
  t.keys("Down Enter");
  ASSERT_TRUE(t.wait_for("FUNCTION IMPORT")) << t.dump();
  t.keys("Down Enter");
  ASSERT_TRUE(t.wait_for("INSERT QUILLSET SYSTEM DISKETTE IN DRIVE A:")) << t.dump();
  t.keys("Space");
  ASSERT_TRUE(t.wait_for("DESTINATION FILE: TEXTFILE")) << t.dump();
  t.text("LIST.TXT");
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("EXPORT FROM STANDARD FILES?")) << t.dump();
  t.keys("y");
  ASSERT_TRUE(t.wait_for("RANGE OF ZIPCODES")) << t.dump();
  t.keys("Enter Enter");
  ASSERT_TRUE(t.wait_for("SELECTION CONTROL")) << t.dump();
  t.keys("Enter End");
  ASSERT_TRUE(t.wait_for(kPanelPrompt)) << t.dump();

  std::string text;
  for (const Card& c : cards) text += exported(c);
  const auto got = qs::test::read_file(s.dir.file("LIST.TXT"));
  EXPECT_EQ(std::string(got.begin(), got.end()), text + "\x1A");

  // IMPORT of LIST.TXT with A:IMPTFORM.TXT into BACK.CFD.
  s.choose(kToExtractImport);
  ASSERT_TRUE(t.wait_for("Lets you copy data from a QUILLSET file")) << t.dump();
  t.keys("Down Enter");
  ASSERT_TRUE(t.wait_for("FUNCTION IMPORT")) << t.dump();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("FORMAT CONTROL FILE: TEXTFILE")) << t.dump();
  t.text("A:IMPTFORM.TXT");
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("SOURCE FILE: TEXTFILE")) << t.dump();
  t.text("LIST.TXT");
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("DESTINATION FILE: CARDFILE.CFD")) << t.dump();
  t.text("BACK");
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for(kPanelPrompt)) << t.dump();
  ASSERT_TRUE(s.leave()) << t.dump();

  const CardFile back = read_card_file(s.dir.file("BACK.CFD"));
  ASSERT_TRUE(back.ok);
  EXPECT_EQ(back.kind, cardstore::kKindOther);
  EXPECT_TRUE(back.descriptor.unsorted());
  ASSERT_EQ(back.cards.size(), cards.size());
  for (std::size_t i = 0; i < cards.size(); ++i) {
    expect_same(card_fields(back.cards[i]), imported(cards[i]), i);
    // The demo list is made to fit the import's rules: it comes back card for card.
    expect_same(card_fields(back.cards[i]), cards[i], i);
  }
}

}  // namespace
}  // namespace qs::e2e
