// The pdf: printer through the quillset launcher in a real terminal: labels on a label sheet
// (QUILLSET_LABELS), a form letter on plain paper and the ZIP report, each run a PDF of its own,
// read back with poppler-utils for the text on the right page at the right place.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/card_lists.h"
#include "e2e/suite_run.h"
#include "support/pdf_reading.h"

namespace qs::e2e {
namespace {

const std::string kLetter =
    "\r\n\r\n[Month DD, Year]\r\n\r\n"
    "Dear [Firstname] [Lastname],\r\n\r\n"
    "Our meeting is on Friday.\r\n"
    "[FF]\r\n\x1A";

// The sheet letter-3x10 (Avery 5160): 2 5/8 x 1 inch labels, 3 across from 5/32 inch every
// 2 25/32 inch, 10 down from 1/2 inch.
struct Cell {
  double left, top, right, bottom;  // points
};
Cell cell_of(int i) {
  const int col = i % 3, row = i / 3;
  const double left = (0.15625 + col * 2.78125) * 72, top = (0.5 + row) * 72;
  return {left, top, left + 2.625 * 72, top + 72};
}

TEST(PdfPrintingThroughQuillset, LabelsOnASheetLettersAndTheZipReport) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  if (!qs::test::have_poppler()) GTEST_SKIP() << "poppler-utils is not installed";
  SuiteRun s("pdfprint");
  ASSERT_TRUE(gencards_master(s.dir.path(), 7, 5));
  std::vector<Card> cards;
  for (const auto& r : read_master_files(s.dir.path())) cards.push_back(card_fields(r));
  ASSERT_EQ(cards.size(), 7u);
  qs::test::write_file(s.dir.file("MEETING.DOC"), kLetter);
  auto& t = s.term;
  ASSERT_TRUE(s.start({{"QUILLSET_PRINTER", "pdf:" + s.dir.file("run.pdf")},
                       {"QUILLSET_LABELS", "letter-3x10"},
                       {"QUILLSET_PAPER", "letter"}}));
  ASSERT_TRUE(s.to_panel()) << t.dump();

  // LABELS, every card, ALL SELECTED: on the sheet's three columns whatever the WIDTH says.
  s.choose(kToPrinting);
  ASSERT_TRUE(t.wait_for("ZIP REPORT")) << t.dump();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("RANGE OF ZIPCODES")) << t.dump();
  t.keys("Enter Enter");
  ASSERT_TRUE(t.wait_for("SELECTION CONTROL")) << t.dump();
  t.keys("Enter End");
  ASSERT_TRUE(t.wait_for("4-ACROSS")) << t.dump();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("PRINTER OPTION COMMANDS?")) << t.dump();
  t.keys("n");
  ASSERT_TRUE(t.wait_for("PRINT CONTROL")) << t.dump();
  t.keys("Down Enter");
  ASSERT_TRUE(t.wait_for(kPanelPrompt)) << t.dump();

  const auto labels = qs::test::read_pdf(s.dir.file("run.pdf"));
  ASSERT_EQ(labels.pages.size(), 1u);
  EXPECT_NEAR(labels.pages[0].width, 612, 0.5);
  EXPECT_NEAR(labels.pages[0].height, 792, 0.5);
  // Each card's last name (its last word, which may stand elsewhere too) inside its own cell.
  for (int i = 0; i < 7; ++i) {
    std::string last = cards[static_cast<std::size_t>(i)].last;
    last = last.substr(last.rfind(' ') + 1);
    SCOPED_TRACE(last);
    const Cell c = cell_of(i);
    bool inside = false;
    for (const auto& w : labels.words)
      inside = inside || (w.text == last && w.x_min >= c.left && w.x_max <= c.right && w.y_min >= c.top &&
                          w.y_max <= c.bottom);
    EXPECT_TRUE(inside);
  }

  // FORM LETTER from MEETING.DOC, margin 10 and 66 lines as preset: one page a letter.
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
  ASSERT_TRUE(t.wait_for("LEFT MARGIN")) << t.dump();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("NR LINES PER PAGE")) << t.dump();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("PRINTER OPTION COMMANDS?")) << t.dump();
  t.keys("n");
  ASSERT_TRUE(t.wait_for("PRINT CONTROL")) << t.dump();
  t.keys("Down Enter");
  ASSERT_TRUE(t.wait_for(kPanelPrompt)) << t.dump();

  const auto letters = qs::test::read_pdf(s.dir.file("run-2.pdf"));
  ASSERT_EQ(letters.pages.size(), 7u);
  std::vector<const qs::test::PdfWord*> dears;
  for (const auto& w : letters.words)
    if (w.text == "Dear") dears.push_back(&w);
  ASSERT_EQ(dears.size(), 7u);
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    const auto& dear = *dears[static_cast<std::size_t>(i)];
    EXPECT_EQ(dear.page, i);
    // Column 10 of line 4: 1/4 inch and 10 characters in, 1/6 inch and 4 lines down.
    EXPECT_NEAR(dear.x_min, 18 + 72, 1.0);
    EXPECT_NEAR((dear.y_min + dear.y_max) / 2, 12 + 4 * 12 + 6, 2.0);
    const std::string first = cards[static_cast<std::size_t>(i)].first;
    const std::size_t at = static_cast<std::size_t>(&dear - letters.words.data()) + 1;
    ASSERT_LT(at, letters.words.size());
    EXPECT_EQ(letters.words[at].text, first.substr(0, first.find(' ')));
  }

  // ZIP REPORT: its own PDF.
  s.choose(kToPrinting);
  ASSERT_TRUE(t.wait_for("ZIP REPORT")) << t.dump();
  t.keys("Down Down Down Enter");
  // The report is printed when its PDF stands; then the panel is back.
  for (int i = 0; i < 200 && !qs::test::file_exists(s.dir.file("run-3.pdf")); ++i) ::usleep(50000);
  ASSERT_TRUE(qs::test::file_exists(s.dir.file("run-3.pdf"))) << t.dump();
  ASSERT_TRUE(t.wait_for("ZIP REPORT", 15, false)) << t.dump();  // the print menu has gone
  const std::string report = qs::test::pdf_layout_text(s.dir.file("run-3.pdf"));
  EXPECT_NE(report.find("Number of pieces in each ZIP:"), std::string::npos) << report;
  EXPECT_NE(report.find("Number of pieces total: 00007"), std::string::npos) << report;
  EXPECT_NE(report.find(cards[0].zip.substr(0, 5) + ":0000"), std::string::npos) << report;
  EXPECT_FALSE(qs::test::file_exists(s.dir.file("run-4.pdf")));
}

// A maker's sheet from the glabels database by its product number, begun at cell 7 of a partly
// used sheet, with the printer's offset: each label in its cell of the sheet's own A4 paper,
// moved by the offset.
TEST(PdfPrintingThroughQuillset, ADatabaseSheetFromCellSevenWithTheOffset) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  if (!qs::test::have_poppler()) GTEST_SKIP() << "poppler-utils is not installed";
  if (!std::filesystem::exists("/usr/share/libglabels-3.0/templates/zweckform-iso-templates.xml"))
    GTEST_SKIP() << "glabels-data is not installed";
  SuiteRun s("pdfsheet");
  ASSERT_TRUE(gencards_master(s.dir.path(), 7, 5));
  std::vector<Card> cards;
  for (const auto& r : read_master_files(s.dir.path())) cards.push_back(card_fields(r));
  auto& t = s.term;
  ASSERT_TRUE(s.start({{"QUILLSET_PRINTER", "pdf:" + s.dir.file("run.pdf")},
                       {"QUILLSET_LABELS", "zweckform 3490"},
                       {"QUILLSET_LABELS_START", "7"},
                       {"QUILLSET_PRINT_OFFSET", "2mm,-1mm"},
                       {"QUILLSET_PAPER", "letter"}}));
  ASSERT_TRUE(s.to_panel()) << t.dump();
  s.choose(kToPrinting);
  ASSERT_TRUE(t.wait_for("ZIP REPORT")) << t.dump();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("RANGE OF ZIPCODES")) << t.dump();
  t.keys("Enter Enter");
  ASSERT_TRUE(t.wait_for("SELECTION CONTROL")) << t.dump();
  t.keys("Enter End");
  ASSERT_TRUE(t.wait_for("4-ACROSS")) << t.dump();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("PRINTER OPTION COMMANDS?")) << t.dump();
  t.keys("n");
  ASSERT_TRUE(t.wait_for("PRINT CONTROL")) << t.dump();
  t.keys("Down Enter");
  ASSERT_TRUE(t.wait_for(kPanelPrompt)) << t.dump();

  const auto pdf = qs::test::read_pdf(s.dir.file("run.pdf"));
  ASSERT_EQ(pdf.pages.size(), 1u);
  EXPECT_NEAR(pdf.pages[0].width, 595.3, 0.5);  // the template's A4, whatever QUILLSET_PAPER says
  const double mm = 72 / 25.4, w = 198.425, h = 102.047;
  for (int i = 0; i < 7; ++i) {
    std::string last = cards[static_cast<std::size_t>(i)].last;
    last = last.substr(last.rfind(' ') + 1);
    SCOPED_TRACE(last);
    const int cell = 6 + i, col = cell % 3, row = cell / 3;
    const double left = col * w + 2 * mm, top = 12.557 + row * h - 1 * mm;
    bool inside = false;
    for (const auto& word : pdf.words)
      inside = inside || (word.text == last && word.x_min >= left && word.x_max <= left + w && word.y_min >= top &&
                          word.y_max <= top + h);
    EXPECT_TRUE(inside);
  }
  // Nothing in the first six cells.
  for (const auto& word : pdf.words) EXPECT_GE(word.y_min, 12.557 + 2 * h - 1 * mm) << word.text;
}

}  // namespace
}  // namespace qs::e2e
