// Label sheets: the table of sheets, and label runs placed on a sheet's cells, read back through
// the PDF printer's stream interpreter to see where every label's text lands on the paper.
#include "printing/label_sheet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cardstore/file_slot.h"
#include "cardstore/printer_parameters.h"
#include "printing/label_templates.h"
#include "listops/list_help.h"
#include "printing/print_run.h"
#include "printing/sheet_labels.h"
#include "pdfprinter/pdf_fonts.h"
#include "pdfprinter/pdf_renderer.h"
#include "pdfprinter/printer_stream.h"
#include "platform/headless_machine.h"
#include "print_fixtures.h"
#include "support/pdf_reading.h"
#include "support/temp_dir.h"
#include "ui/dialogue.h"

namespace qs::listops {
namespace {

using cardstore::CardRecord;

// Reading from the source tree puts the table users get under test, wherever the test program is
// started.
std::string shipped_table() {
  const auto bytes = qs::test::read_file(std::string(QUILLSET_SOURCE_DIR) + "/data/LABELSHT.TXT");
  return {bytes.begin(), bytes.end()};
}

TEST(LabelSheets, TheShippedTableHoldsTheCommonSheets) {
  std::vector<std::string> errors;
  const auto sheets = parse_label_sheets(shipped_table(), &errors);
  EXPECT_TRUE(errors.empty()) << errors.front();
  ASSERT_EQ(sheets.size(), 10u);
  struct Want {
    const char* name;
    const char* paper;
    int across, down;
    double width, height;
  };
  // The old names first, as they were (letter-3x10 now at Avery 5160's columns), then the
  // 70 x 36 mm A4 sheet and the makers' sheets by their numbers.
  const Want want[] = {{"letter-3x10", "letter", 3, 10, 2.625, 1.0},
                       {"letter-2x10", "letter", 2, 10, 4.0, 1.0},
                       {"a4-3x8", "a4", 3, 8, 70 / 25.4, 33.9 / 25.4},
                       {"a4-3x8-36", "a4", 3, 8, 70.05 / 25.4, 36.03 / 25.4},
                       {"avery-5160", "letter", 3, 10, 2.625, 1.0}};
  EXPECT_NEAR(sheets[0].column_step, 2.78125, 1e-9);
  EXPECT_NEAR(sheets[0].left, 0.15625, 1e-9);
  for (std::size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(want[i].name);
    EXPECT_EQ(sheets[i].name, want[i].name);
    EXPECT_EQ(sheets[i].paper.name, want[i].paper);
    EXPECT_EQ(sheets[i].across, want[i].across);
    EXPECT_EQ(sheets[i].down, want[i].down);
    EXPECT_NEAR(sheets[i].width, want[i].width, 1e-9);
    EXPECT_NEAR(sheets[i].height, want[i].height, 1e-9);
  }
}

TEST(LabelSheets, LinesThatAreNoSheetAreToldAndLeftOut) {
  std::vector<std::string> errors;
  const auto sheets = parse_label_sheets(
      "# comment\n"
      "ok letter 1 1 1in 1in 0 0 1in 1in   # trailing comment\n"
      "short letter 1 1 1in\n"
      "legal legal 1 1 1in 1in 0 0 1in 1in\n"
      "nounit letter 1 1 2 1in 0 0 1in 1in\n"
      "zero letter 0 1 1in 1in 0 0 1in 1in\n"
      "wide letter 3 1 3in 1in 0 0 3in 1in\n",
      &errors);
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0].name, "ok");
  EXPECT_EQ(errors, (std::vector<std::string>{"line 3: needs 10 columns, has 5",
                                              "line 4: paper 'legal' is not letter or a4",
                                              "line 5: sizes need a unit, in or mm (for example 2.625in or 33.9mm)",
                                              "line 6: labels across and down must be 1 to 99",
                                              "line 7: the labels run off the letter paper"}));
}

TEST(LabelSheets, TheDataDirectorysTableComesFirstAndNamesAreCaseBlind) {
  qs::test::TempDir dir;
  // Two directories are in play: the empty temporary one holds the user's data, the second one the
  // shipped table.
  HeadlessMachine m(dir.path(), std::string(QUILLSET_SOURCE_DIR) + "/data");
  EXPECT_EQ(find_label_sheet(m.disk(), "LETTER-3X10")->across, 3);
  EXPECT_FALSE(find_label_sheet(m.disk(), "mine"));
  // The file appears after the machine was built and lookups were already made, so a lookup must
  // not rely on a table read earlier. Its second line reuses a shipped name with 1 across instead
  // of 3, which shows which table wins.
  qs::test::write_file(dir.file("labelsht.txt"), "mine a4 2 7 99mm 38mm 6mm 15mm 99mm 38mm\n"
                                                 "letter-3x10 letter 1 1 2in 2in 0 0 2in 2in\n");
  EXPECT_EQ(find_label_sheet(m.disk(), "Mine")->down, 7);
  EXPECT_EQ(find_label_sheet(m.disk(), "letter-3x10")->across, 1);
  // A sheet that the user's table does not name is still found in the shipped one.
  EXPECT_EQ(find_label_sheet(m.disk(), "a4-3x8")->across, 3);
}

// Where a label's lines landed, on which page and paper.
struct Placed {
  // Counted from 0.
  int page;
  std::string paper;
  double x_in, y_in;  // the run's top left, inches from the sheet's top left corner
  double width_in, height_in;
  std::string text;
};

// Collects the text runs that the stream interpreter reports, converted to inches so that they
// compare directly with a sheet's measures. begin_page must come before the page's text, since
// each run takes the paper name last seen.
struct PlacingSink : pdf::PageSink {
  std::vector<Placed> runs;
  std::string paper;
  void begin_page(const pdf::Paper& p) override { paper = p.name; }
  void end_page() override {}
  void text(const pdf::TextRun& r) override {
    // Positions count from the printer's own origin, so the offsets are added to measure from the
    // paper's corner. Horizontal units are 1/360 in and vertical ones 1/216 in; heights are in
    // half points, 144 to the inch, so 16 half points give 0.111 in.
    runs.push_back({r.page, paper, (r.x + pdf::kLeftOffset) / 360.0, (r.y + pdf::kTopOffset) / 216.0,
                    r.length * r.style.advance / 360.0, r.style.half_points / 144.0, r.text});
  }
  // Gives the first match in printing order, or null. The pointer leads into `runs` and stays
  // valid only while no run is added and the sink lives.
  const Placed* find(const std::string& text) const {
    for (const Placed& p : runs)
      if (p.text == text) return &p;
    return nullptr;
  }
  // The run of that text below `above` in the same label (same page and column).
  const Placed* below(const std::string& text, const Placed& above) const {
    // The first match in printing order is the nearest one because rows are printed from the top
    // down. The x comparison is exact, so a line that starts at another x than the one above it is
    // not found.
    for (const Placed& p : runs)
      if (p.text == text && p.page == above.page && p.x_in == above.x_in && p.y_in > above.y_in) return &p;
    return nullptr;
  }
};

struct SheetBench {
  qs::test::TempDir dir;
  HeadlessMachine m{dir.path(), std::string(QUILLSET_SOURCE_DIR) + "/data"};
  ui::Dialogue d{m, [](ui::Dialogue& dd, int n) { list_help(dd, n); }};
  cardstore::FileSlotTable slots{m, d.screen()};
  cardstore::PrinterParameters params = cardstore::PrinterParameters::defaults();
  std::uint8_t sample_n = 1;

  // A label run of `cards` numbered cards, WIDTH 1-ACROSS (the sheet's columns count instead),
  // no option commands, ALL SELECTED.
  bool run(int cards) {
    std::vector<CardRecord> v;
    for (int i = 1; i <= cards; ++i) v.push_back(print_test::numbered_card(i));
    m.type("{ENTER}N{DOWN}{ENTER}");
    LabelRun run({d, slots, params, sample_n, 31685});
    print_test::feed_segments(run, v, 200);
    run.finish(run.escaped());
    return !run.escaped();
  }
  // The printed bytes as the pdf: printer renders them, in a PDF file.
  std::string pdf(pdf::PrintOffset offset = {}) {
    const std::string path = dir.file("labels.pdf");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    pdf::PrinterFonts fonts;
    pdf::PdfRenderer r(fonts, [&](const unsigned char* data, std::size_t n) { return std::fwrite(data, 1, n, f) == n; },
                       offset);
    pdf::PrinterStream stream(r, pdf::letter_paper(), false);
    stream.feed(m.buffer_printer().text());
    stream.end_job();
    r.finish();
    std::fclose(f);
    return path;
  }
  PlacingSink placed(bool auto_line_feed) {
    PlacingSink sink;
    pdf::PrinterStream stream(sink, pdf::letter_paper(), auto_line_feed);
    stream.feed(m.buffer_printer().text());
    stream.end_job();
    return sink;
  }
};

// Every label's lines lie inside its own cell, in order down the columns of each row, and the
// next sheet begins on a new page of the sheet's paper; with a printer that feeds its own lines
// (no line feed bytes sent) the labels land in the same places.
TEST(SheetLabelRun, EachLabelLiesInItsCell) {
  struct Case {
    const char* sheet;
    int cards;
  };
  // Each count is one card more than the sheet holds (30, 20 and 24), so the last card has to open
  // a second page.
  for (const Case& c : {Case{"letter-3x10", 31}, Case{"letter-2x10", 21}, Case{"a4-3x8", 25}}) {
    for (bool auto_lf : {false, true}) {
      SCOPED_TRACE(std::string(c.sheet) + (auto_lf ? " auto line feed" : ""));
      // A new bench for each pass keeps the printer buffer free of the previous run's bytes.
      SheetBench b;
      b.params.set_auto_line_feed(auto_lf);
      b.m.set_setting("QUILLSET_LABELS", c.sheet);
      ASSERT_TRUE(b.run(c.cards));
      const auto sheet = *find_label_sheet(b.m.disk(), c.sheet);
      const PlacingSink sink = b.placed(auto_lf);
      const int per_sheet = sheet.across * sheet.down;
      for (int i = 1; i <= c.cards; ++i) {
        SCOPED_TRACE(i);
        // On letter-3x10, card 5 is cell 4, which is row 1, column 1; card 31 is cell 0 again, on
        // page 1.
        const int cell = (i - 1) % per_sheet, row = cell / sheet.across, col = cell % sheet.across;
        const double left = sheet.left + col * sheet.column_step, top = sheet.top + row * sheet.row_step;
        const Placed* name = sink.find("Ann Name" + std::to_string(i));
        ASSERT_TRUE(name);
        const Placed* street = sink.below(std::to_string(i) + " Main St", *name);
        ASSERT_TRUE(street);
        // City lines repeat every ten cards: on letter-2x10, cards 1 and 11 share text, page and
        // column. Searching below the card's own street line tells them apart.
        const Placed* city = sink.below("Austin, TX 7870" + std::to_string(i % 10), *street);
        EXPECT_EQ(name->page, (i - 1) / per_sheet);
        EXPECT_EQ(name->paper, sheet.paper.name);
        EXPECT_GE(name->x_in, left);
        // The names here are short, so the width of one character is worked out from the run and
        // checked for a full line of 34.
        EXPECT_LE(name->x_in + 34 * (name->width_in / name->text.size()), left + sheet.width);
        EXPECT_GE(name->y_in, top);
        EXPECT_LT(street->y_in, top + sheet.height);
        EXPECT_GT(street->y_in, name->y_in);
        EXPECT_NEAR(street->x_in, name->x_in, 1e-9);
        ASSERT_TRUE(city);
        EXPECT_LE(city->y_in + city->height_in, top + sheet.height);
      }
    }
  }
}

// The cell a label lies in, row by row from 0, or -1: the whole box inside the cell.
int cell_of(const LabelSheet& s, double x0, double y0, double x1, double y1) {
  for (int row = 0; row < s.down; ++row)
    for (int col = 0; col < s.across; ++col) {
      const double left = (s.left + col * s.column_step) * 72, top = (s.top + row * s.row_step) * 72;
      if (x0 >= left && x1 <= left + s.width * 72 && y0 >= top && y1 <= top + s.height * 72) return row * s.across + col;
    }
  return -1;
}

// A run on sheets of the glabels database, read back from the PDF with pdftotext -bbox: every
// word lies inside a cell of the maker's template, each label's name in the cell of its turn.
TEST(SheetLabelRun, OnADatabaseSheetEveryWordLiesInsideItsTemplatesCells) {
  if (!qs::test::have_poppler()) GTEST_SKIP() << "poppler-utils is not installed";
  for (const char* name : {"Zweckform 3490", "avery 5162"}) {
    SCOPED_TRACE(name);
    SheetBench b;
    LabelTemplateDatabase db;
    db.load_installed(b.m.disk(), std::nullopt);
    if (db.named(name).empty()) GTEST_SKIP() << "glabels-data is not installed";
    const LabelSheet sheet = db.named(name).front()->sheet;
    b.m.set_setting("QUILLSET_LABELS", name);
    const int per_sheet = sheet.across * sheet.down, cards = per_sheet + 5;
    ASSERT_TRUE(b.run(cards));
    const qs::test::PdfContents pdf = qs::test::read_pdf(b.pdf());
    ASSERT_EQ(pdf.pages.size(), 2u);
    EXPECT_NEAR(pdf.pages[0].width, sheet.paper.width_pt, 0.5);
    int names = 0;
    for (const qs::test::PdfWord& w : pdf.words) {
      SCOPED_TRACE(w.text);
      const int cell = cell_of(sheet, w.x_min, w.y_min, w.x_max, w.y_max);
      EXPECT_GE(cell, 0) << w.x_min << "," << w.y_min << " - " << w.x_max << "," << w.y_max;
      if (w.text.starts_with("Name")) {
        ++names;
        EXPECT_EQ(w.text, "Name" + std::to_string(w.page * per_sheet + cell + 1));
      }
    }
    EXPECT_EQ(names, cards);
  }
}

// QUILLSET_LABELS_START=7: the first sheet's first six cells stay blank, the run goes on from
// cell 7 and the next sheet from its first cell; a proof and the run after it each begin at 7.
TEST(SheetLabelRun, APartlyUsedSheetStartsAtTheCellGiven) {
  SheetBench b;
  b.m.set_setting("QUILLSET_LABELS", "letter-3x10");
  b.m.set_setting("QUILLSET_LABELS_START", "7");
  ASSERT_TRUE(b.run(26));
  const LabelSheet sheet = *find_label_sheet(b.m.disk(), "letter-3x10");
  const PlacingSink sink = b.placed(false);
  for (int i = 1; i <= 26; ++i) {
    SCOPED_TRACE(i);
    const Placed* p = sink.find("Ann Name" + std::to_string(i));
    ASSERT_TRUE(p);
    const int cell = i + 5;  // from 0
    EXPECT_EQ(p->page, cell / 30);
    const double cx = p->x_in * 72, cy = p->y_in * 72;
    EXPECT_EQ(cell_of(sheet, cx, cy, cx + 1, cy + 1), cell % 30);
  }
  for (const Placed& p : sink.runs) {
    if (p.page == 0) {
      EXPECT_GE(p.y_in, sheet.top + 2 * sheet.row_step) << p.text;
    }
  }

  SheetBench proof;
  proof.m.set_setting("QUILLSET_LABELS", "letter-3x10");
  proof.m.set_setting("QUILLSET_LABELS_START", "7");
  std::vector<CardRecord> v;
  for (int i = 1; i <= 4; ++i) v.push_back(print_test::numbered_card(i));
  proof.m.type("{ENTER}N{ENTER}{DOWN}{ENTER}");  // PROOF, then ALL SELECTED
  LabelRun run({proof.d, proof.slots, proof.params, proof.sample_n, 31685});
  print_test::feed_segments(run, v, 200);
  run.finish(false);
  const PlacingSink ps = proof.placed(false);
  int seen = 0;
  for (const Placed& p : ps.runs) {
    if (p.text != "Ann Name1") continue;
    ++seen;
    const double cx = p.x_in * 72, cy = p.y_in * 72;
    EXPECT_EQ(cell_of(sheet, cx, cy, cx + 1, cy + 1), 6) << "page " << p.page;
  }
  EXPECT_EQ(seen, 2);  // the proof's and the run's
}

TEST(SheetLabelRun, AStartThatIsNoCellOfTheSheetPrintsNothing) {
  for (const char* start : {"0", "31", "seven", "-1", "7x"}) {
    SCOPED_TRACE(start);
    SheetBench b;
    b.m.set_setting("QUILLSET_LABELS", "letter-3x10");
    b.m.set_setting("QUILLSET_LABELS_START", start);
    EXPECT_FALSE(b.run(3));
    EXPECT_EQ(b.m.buffer_printer().text(), "");
  }
}

// QUILLSET_PRINT_OFFSET moves every word of the page by the offset, and nothing else changes.
TEST(SheetLabelRun, ThePrintersOffsetMovesEveryWord) {
  if (!qs::test::have_poppler()) GTEST_SKIP() << "poppler-utils is not installed";
  SheetBench b;
  b.m.set_setting("QUILLSET_LABELS", "letter-2x10");
  ASSERT_TRUE(b.run(5));
  const qs::test::PdfContents plain = qs::test::read_pdf(b.pdf());
  const auto offset = pdf::parse_print_offset("1.5mm, -0.02in");
  ASSERT_TRUE(offset);
  const qs::test::PdfContents moved = qs::test::read_pdf(b.pdf(*offset));
  ASSERT_EQ(plain.words.size(), moved.words.size());
  ASSERT_FALSE(plain.words.empty());
  for (std::size_t i = 0; i < plain.words.size(); ++i) {
    EXPECT_EQ(moved.words[i].text, plain.words[i].text);
    EXPECT_NEAR(moved.words[i].x_min - plain.words[i].x_min, 1.5 / 25.4 * 72, 0.05);
    EXPECT_NEAR(moved.words[i].y_min - plain.words[i].y_min, -0.02 * 72, 0.05);
  }
}

// Continuous labels three and four across are wider than the 8 inches of an 80-column printer at
// 10 per inch; with condensed print (option command \15, SI) each row fits the line, and every
// label's lines stand in its own column, one row under the other, as on the dot-matrix printer.
TEST(ContinuousLabelRun, ThreeAndFourAcrossInCondensedPrintStandInTheirColumns) {
  struct Case {
    std::uint8_t across_byte;
    int across, step;
  };
  for (const Case c : {Case{2, 3, 36}, Case{3, 4, 34}}) {
    SCOPED_TRACE(c.across);
    SheetBench b;
    cardstore::PrinterEntry e = b.params.entry(0);
    e.labels_across = c.across_byte;
    e.option_commands_flag = 1;
    e.option_commands = "\\15";
    b.params.set_entry(0, e);
    const int cards = 2 * c.across;
    std::vector<CardRecord> v;
    for (int i = 1; i <= cards; ++i) v.push_back(print_test::numbered_card(i));
    b.m.type("{ENTER}Y{ENTER}{DOWN}{ENTER}");
    LabelRun run({b.d, b.slots, b.params, b.sample_n, 31685});
    print_test::feed_segments(run, v, 200);
    run.finish(run.escaped());
    const PlacingSink sink = b.placed(false);
    ASSERT_FALSE(sink.runs.empty());
    for (const Placed& p : sink.runs) EXPECT_LE(p.x_in + p.width_in, 0.25 + 8 + 1e-9) << p.text;
    // A row's labels print as one line of text: where in it a label's words stand.
    struct At {
      double x = -1, y = -1;
    };
    auto at = [&](const std::string& words) {
      for (const Placed& p : sink.runs)
        if (const std::size_t k = p.text.find(words); k != std::string::npos)
          return At{p.x_in + k * p.width_in / p.text.size(), p.y_in};
      return At{};
    };
    for (int i = 1; i <= cards; ++i) {
      SCOPED_TRACE(i);
      const At name = at("Ann Name" + std::to_string(i)), street = at(std::to_string(i) + " Main St");
      ASSERT_GE(name.x, 0);
      const int col = (i - 1) % c.across, row = (i - 1) / c.across;
      // Column 1 + col x step of the line, at 17.1 per inch (21/360 inch a character).
      EXPECT_NEAR(name.x, 0.25 + (1 + col * c.step) * 21 / 360.0, 1e-9);
      EXPECT_NEAR(name.y, 0.5 + row, 1e-9);  // a row of labels is 6 lines, an inch
      EXPECT_NEAR(street.x, name.x, 1e-9);
      EXPECT_NEAR(street.y - name.y, 1 / 6.0, 1e-9);
    }
  }
}

// The proof prints cards 1 to 3, one row of the sheet, and ALL SELECTED then starts again from
// card 1.
TEST(SheetLabelRun, ProofRowsEachGetASheetOfTheirOwn) {
  SheetBench b;
  b.m.set_setting("QUILLSET_LABELS", "letter-3x10");
  std::vector<CardRecord> v;
  for (int i = 1; i <= 4; ++i) v.push_back(print_test::numbered_card(i));
  // PROOF, then ALL SELECTED.
  b.m.type("{ENTER}N{ENTER}{DOWN}{ENTER}");
  LabelRun run({b.d, b.slots, b.params, b.sample_n, 31685});
  print_test::feed_segments(run, v, 200);
  run.finish(false);
  const PlacingSink sink = b.placed(false);
  // The proof row on page 0, the run from the first cell of page 1.
  ASSERT_EQ(sink.runs.size(), (3u + 4u) * 3);  // three lines a label
  EXPECT_EQ(sink.runs.front().page, 0);
  const Placed* again = nullptr;
  // find() would return the proof's copy on page 0, so the second printing is looked up by its
  // page.
  for (const Placed& p : sink.runs)
    if (p.text == "Ann Name1" && p.page == 1) again = &p;
  ASSERT_TRUE(again);
  EXPECT_NEAR(again->y_in, sink.runs.front().y_in, 1e-9);
  // Card 4 was not in the proof row, so its only copy belongs to the run proper.
  EXPECT_EQ(sink.find("Ann Name4")->page, 1);
}

TEST(SheetLabelRun, ASheetTheTableLacksIsToldAndNothingPrints) {
  SheetBench b;
  b.m.set_setting("QUILLSET_LABELS", "avery-9999");
  // No ESC is typed: a sheet name that cannot be found makes the run report itself as escaped.
  EXPECT_FALSE(b.run(3));
  EXPECT_EQ(b.m.buffer_printer().text(), "");
  EXPECT_FALSE(qs::test::file_exists(b.dir.file("Zipcount.cfs")));
}

TEST(SheetLabelRun, TheSheetsFitTheirLabelsText) {
  for (const LabelSheet& s : parse_label_sheets(shipped_table())) {
    SCOPED_TRACE(s.name);
    const CellFit f = fit_to_cell(s, 34);
    EXPECT_LE(34 * f.pitch / 360.0, s.width);
    EXPECT_LE(4 * f.line_spacing / 216.0, s.height);
    EXPECT_LE(f.half_points / 144.0, f.line_spacing / 216.0);
    // Legible: 34 characters across the 64 mm of Avery L7160, the narrowest, are 7.5 point.
    EXPECT_GE(f.half_points, 15) << "legible";
  }
}

}  // namespace
}  // namespace qs::listops
