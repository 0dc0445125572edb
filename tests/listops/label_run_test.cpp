// Label runs from the settings dialogue to the printer bytes, compared with rows built from the
// label rules: an empty line, then five lines of the row's length with label j at column
// 1 + j x step.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "cardstore/file_slot.h"
#include "cardstore/printer_parameters.h"
#include "printing/labels.h"
#include "listops/list_help.h"
#include "printing/print_run.h"
#include "printing/zip_count.h"
#include "platform/headless_machine.h"
#include "print_fixtures.h"
#include "support/temp_dir.h"
#include "ui/snapshot_machine.h"
#include "ui/dialogue.h"

namespace qs::listops {
namespace {

using cardstore::CardRecord;
using print_test::CardSpec;
using print_test::make_card;
using print_test::numbered_card;

using Label = std::array<std::string, 5>;

// One printed row: label j's lines at column 1 + j x step, the lines k x step long.
std::string row_of(int step, const std::vector<Label>& labels) {
  const std::size_t len = labels.size() * static_cast<std::size_t>(step);
  std::string out = "\r\n";
  for (int l = 0; l < 5; ++l) {
    std::string line(len, ' ');
    for (std::size_t j = 0; j < labels.size(); ++j) line.replace(1 + j * static_cast<std::size_t>(step), labels[j][l].size(), labels[j][l]);
    out += line + "\r\n";
  }
  return out;
}

Label numbered_label(int i) {
  return {"", "Ann Name" + std::to_string(i), std::to_string(i) + " Main St", "Austin, TX 7870" + std::to_string(i % 10), ""};
}

struct PrintBench {
  qs::test::TempDir dir;
  qs::test::SnapshotMachine m{dir.path()};
  ui::Dialogue d{m, [](ui::Dialogue& dd, int n) { list_help(dd, n); }};
  cardstore::FileSlotTable slots{m, d.screen()};
  cardstore::PrinterParameters params = cardstore::PrinterParameters::defaults();
  std::uint8_t sample_n = 1;

  PrintEnvironment env() { return {d, slots, params, sample_n, 31685}; }
  std::string printed() { return m.buffer_printer().text(); }
  // A whole label run over the cards with the typed answers.
  bool labels(const std::string& keys, const std::vector<CardRecord>& cards, std::size_t segment = 200) {
    m.type(keys);
    LabelRun run(env());
    print_test::feed_segments(run, cards, segment);
    run.finish(run.escaped());
    return !run.escaped();
  }
};

std::vector<CardRecord> numbered(int n) {
  std::vector<CardRecord> v;
  for (int i = 1; i <= n; ++i) v.push_back(numbered_card(i));
  return v;
}

// Keys of the WIDTH menu: down from 1-ACROSS to the width, then ENTER.
std::string width_keys(int across) {
  std::string k;
  for (int i = 1; i < across; ++i) k += "{DOWN}";
  return k + "{ENTER}";
}

TEST(LabelLayouts, WidthsStepsAndTheCityLineRules) {
  const LabelLayout l4 = label_layout(3);
  EXPECT_EQ(l4.across, 4);
  EXPECT_EQ(l4.step, 34);
  EXPECT_EQ(l4.width, 33);
  EXPECT_EQ(label_layout(0).step, 36);
  EXPECT_EQ(label_layout(2).across, 3);

  LabelText t;
  make_label(make_card({.first = "Ann", .last = "Lee", .city = "Austin", .state = "TX", .zip = "78701-1234"}), 34, t);
  EXPECT_EQ(std::string(t.line[1].data(), t.length[1]), "Ann Lee");
  EXPECT_EQ(std::string(t.line[2].data(), t.length[2]), "Austin, TX 78701-1234");  // no company, no address
  EXPECT_EQ(t.length[3], 0);
  EXPECT_EQ(t.length[4], 0);

  // Long parts are cut: the city to W - 15, the state so that W - 11 is not passed.
  make_label(make_card({.title = "Professor", .first = "Bartholomew", .middle = "Q.", .last = "Featherstonehaugh",
                        .city = "Llanfairpwllgwyngyll", .state = "WALES", .zip = "12345"}),
             34, t);
  EXPECT_EQ(std::string(t.line[1].data(), t.length[1]), "Professor Bartholomew Q. Featherst");
  EXPECT_EQ(t.length[1], 34);
  EXPECT_EQ(std::string(t.line[2].data(), t.length[2]), "Llanfairpwllgwyngyl, WA 12345");
}

TEST(LabelRun, FourAcrossWithSixCardsEndsTheSecondRowAfterItsSecondLabel) {
  PrintBench b;
  ASSERT_TRUE(b.labels(width_keys(4) + "N{DOWN}{ENTER}", numbered(6)));
  const std::string expected = row_of(34, {numbered_label(1), numbered_label(2), numbered_label(3), numbered_label(4)}) +
                               row_of(34, {numbered_label(5), numbered_label(6)});
  EXPECT_EQ(b.printed(), expected);
  EXPECT_EQ(b.m.text_at(24, 12, 36), "To abort: Printer Off Line, then ESC");
}

TEST(LabelRun, NoCompanyNoAddressPutsTheCityLineThird) {
  PrintBench b;
  const auto card = make_card({.first = "Ann", .last = "Lee", .city = "Austin", .state = "TX", .zip = "78701"});
  ASSERT_TRUE(b.labels(width_keys(1) + "N{DOWN}{ENTER}", {card}));
  EXPECT_EQ(b.printed(), row_of(36, {{"", "Ann Lee", "Austin, TX 78701", "", ""}}));
}

TEST(LabelRun, SampleNPrintsEveryNthCard) {
  PrintBench b;
  // Segments of four cards: the sampling counter runs on from one segment to the next.
  ASSERT_TRUE(b.labels(width_keys(1) + "N{DOWN}{DOWN}{ENTER}3{ENTER}", numbered(10), 4));
  EXPECT_EQ(b.printed(),
            row_of(36, {numbered_label(3)}) + row_of(36, {numbered_label(6)}) + row_of(36, {numbered_label(9)}));
}

TEST(LabelRun, RepeatNFillsRowsWithTwins) {
  PrintBench b;
  ASSERT_TRUE(b.labels(width_keys(2) + "N{DOWN}{DOWN}{DOWN}{ENTER}2{ENTER}", numbered(3)));
  std::string expected;
  for (int i = 1; i <= 3; ++i) expected += row_of(36, {numbered_label(i), numbered_label(i)});
  EXPECT_EQ(b.printed(), expected);
}

TEST(LabelRun, ProofPrintsOneRowUntilAnotherControlIsChosen) {
  PrintBench b;
  // PROOF twice, then ALL SELECTED.
  ASSERT_TRUE(b.labels(width_keys(2) + "N{ENTER}{ENTER}{DOWN}{ENTER}", numbered(3)));
  const std::string proof = row_of(36, {numbered_label(1), numbered_label(2)});
  EXPECT_EQ(b.printed(), proof + proof + proof + row_of(36, {numbered_label(3)}));
  // The proof labels are not counted.
  const auto zips = qs::test::read_file(b.dir.file("Zipcount.cfs"));
  EXPECT_EQ(zips.size(), 15u);
  // The run was not a proof run in the end: the changed settings were written.
  const auto prn = qs::test::read_file(b.dir.file("PRNPARAM.CFS"));
  ASSERT_EQ(prn.size(), 195u);
  EXPECT_EQ(prn[1 + 1], 1);  // 2-ACROSS
  EXPECT_EQ(prn[1 + 2], 1);  // ALL SELECTED
}

TEST(LabelRun, EscInTheProofSettingsEndsTheRunWithoutWritingAnything) {
  PrintBench b;
  EXPECT_FALSE(b.labels(width_keys(3) + "N{ENTER}{ESC}", numbered(5)));
  EXPECT_EQ(b.printed(), row_of(36, {numbered_label(1), numbered_label(2), numbered_label(3)}));
  EXPECT_FALSE(qs::test::file_exists(b.dir.file("PRNPARAM.CFS")));
  EXPECT_FALSE(qs::test::file_exists(b.dir.file("Zipcount.cfs")));
}

TEST(LabelRun, EscInTheFirstStepEndsTheRunAndEscGoesBackAStep) {
  PrintBench b;
  // WIDTH 2-ACROSS, ESC at the option question goes back to WIDTH, ESC there ends.
  EXPECT_FALSE(b.labels("{DOWN}{ENTER}{ESC}{ESC}", numbered(2)));
  EXPECT_EQ(b.printed(), "");
}

TEST(LabelRun, NoCardsShowsTheMessage) {
  PrintBench b;
  b.m.type("{ESC}");
  LabelRun run(b.env());
  EXPECT_FALSE(run.take({}, true));
  EXPECT_EQ(b.m.text_at(2, 12, 32), "                                ");  // cleared after the wait
  run.finish(false);
  EXPECT_EQ(b.printed(), "");
  EXPECT_FALSE(qs::test::file_exists(b.dir.file("Zipcount.cfs")));
}

TEST(LabelRun, OptionCommandsFollowThePrinterResetOncePerRun) {
  struct Case {
    const char* typed;
    std::vector<std::uint8_t> sent;
  } cases[] = {
      {"\\27E\\15", {27, 64, 27, 69, 15}},
      {"esc", {27, 64, 'e', 's', 'c'}},
      {"ESC!A", {27, 64, 27, '!', 'A'}},
  };
  for (const Case& c : cases) {
    PrintBench b;
    ASSERT_TRUE(b.labels(width_keys(1) + "Y" + c.typed + "{ENTER}{DOWN}{ENTER}", numbered(3), 1));
    const auto& bytes = b.m.buffer_printer().bytes();
    ASSERT_GE(bytes.size(), c.sent.size());
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(c.sent.size())), c.sent)
        << c.typed;
    EXPECT_EQ(b.printed().substr(c.sent.size()),
              row_of(36, {numbered_label(1)}) + row_of(36, {numbered_label(2)}) + row_of(36, {numbered_label(3)}));
    EXPECT_EQ(b.params.entry(0).option_commands, c.typed);
  }
}

TEST(LabelRun, ZipCountsAndTheZipReport) {
  PrintBench b;
  std::vector<CardRecord> cards;
  for (const char* z : {"10001", "10001", "10002"}) cards.push_back(make_card({.last = "Lee", .zip = z}));
  ASSERT_TRUE(b.labels(width_keys(3) + "N{DOWN}{ENTER}", cards));
  const auto file = qs::test::read_file(b.dir.file("Zipcount.cfs"));
  EXPECT_EQ(file, (std::vector<std::uint8_t>{0x01, 0x00, 0x01, 2, 0, 0x01, 0x00, 0x02, 1, 0}));

  const auto report = zip_report(file);
  EXPECT_EQ(std::string(report.begin(), report.end()),
            "\x0C\r\nNumber of pieces in each ZIP:\r\n\r\n"
            "\r\n     ZIP   QTY   ZIP   QTY   ZIP   QTY   ZIP   QTY   ZIP   QTY   ZIP   QTY\r\n"
            "     10001:00002 10002:00001 \r\n"
            "Number of pieces total: 00003\r\n\x0C");
}

// More ZIP codes than the table holds: the labels beyond it are counted in marked entries of the
// same form, the report's total is every piece printed and says how many did not fit, and the
// screen says so after the run.
TEST(LabelRun, ZipCodesBeyondTheTableAreCountedAndSaid) {
  PrintBench b;
  std::vector<CardRecord> cards;
  for (int i = 0; i < 8000; ++i) {
    char z[6];
    std::snprintf(z, sizeof z, "%05d", 10000 + i);
    cards.push_back(make_card({.last = "Lee", .zip = z}));
  }
  cards.push_back(cards.back());  // the same ZIP again, still beyond the table
  ASSERT_TRUE(b.labels(width_keys(1) + "N{DOWN}{ENTER}{SPACE}", cards));
  const auto file = qs::test::read_file(b.dir.file("Zipcount.cfs"));
  ASSERT_EQ(file.size(), (kZipEntriesMax + 1) * kZipEntrySize);
  // The last ZIP of the table, then the one entry beyond it.
  const std::size_t last = (kZipEntriesMax - 1) * kZipEntrySize;
  EXPECT_EQ(std::vector<std::uint8_t>(file.begin() + static_cast<std::ptrdiff_t>(last), file.end()),
            (std::vector<std::uint8_t>{0x01, 0x63, 0x98, 1, 0, 0xFF, 0xFF, 0xFF, 0x42, 0x06}));  // 16398; 1602
  EXPECT_EQ(zip_pieces_beyond_table(file), 1602u);
  const auto report = zip_report(file);
  const std::string text(report.begin(), report.end());
  EXPECT_EQ(text.find("99999:"), std::string::npos);
  const std::string end = " 16398:00001 \r\n\r\nPieces of ZIP codes that did not fit the table: 01602\r\n"
                          "Number of pieces total: 08001\r\n\x0C";
  ASSERT_GE(text.size(), end.size());
  EXPECT_EQ(text.substr(text.size() - end.size()), end);
  const qs::test::Snapshot& said = b.m.snapshots.back();
  EXPECT_EQ(said.text_at(1, 12, 53), "ZIP COUNT FULL-01602 PIECES COUNTED WITHOUT THEIR ZIP");
  EXPECT_EQ(said.row(2).substr(12), "The ZIP REPORT shows 6399 ZIP codes; its total has every piece.     ");
  EXPECT_EQ(said.text_at(3, 0, 11), std::string(11, ' '));  // nothing ran past the help lines
}

TEST(ZipReport, GroupsLinesOfSixAndPages) {
  // Seven ZIPs of one group, then one of another.
  ZipCountTable t;
  for (const char* z : {"20001", "20002", "20003", "20004", "20005", "20006", "20007", "30001"})
    t.count(make_card({.zip = z}));
  const auto report = zip_report(t.bytes());
  const std::string header = "     ZIP   QTY   ZIP   QTY   ZIP   QTY   ZIP   QTY   ZIP   QTY   ZIP   QTY";
  EXPECT_EQ(std::string(report.begin(), report.end()),
            "\x0C\r\nNumber of pieces in each ZIP:\r\n\r\n\r\n" + header + "\r\n" +
                "     20001:00001 20002:00001 20003:00001 20004:00001 20005:00001 20006:00001 \r\n"
                "     20007:00001 \r\n\r\n" + header + "\r\n     30001:00001 \r\n"
                "Number of pieces total: 00008\r\n\x0C");

  // Many groups: past line 62 a group starts a new page, filled with blank lines to line 67.
  ZipCountTable many;
  for (int i = 0; i < 30; ++i) {
    char z[6];
    std::snprintf(z, sizeof z, "%03d01", 100 + i);
    many.count(make_card({.zip = z}));
  }
  const auto pages = zip_report(many.bytes());
  const std::string text(pages.begin(), pages.end());
  // Line counter: 4 + 3 per group; the 20th group starts at 61, the 21st would start at 64.
  const std::size_t g20 = text.find("11901:");
  const std::size_t g21 = text.find("12001:");
  ASSERT_NE(g21, std::string::npos);
  // The line, three blank lines to line 67, the group's blank line, its header.
  EXPECT_EQ(text.substr(g20, g21 - g20), "11901:00001 \r\n\r\n\r\n\r\n\r\n" + header + "\r\n     ");
}

TEST(ZipCountTable, SameZipAddsUpAndAFullCountStartsAnEntry) {
  ZipCountTable t;
  const auto a = make_card({.zip = "10001"});
  for (int i = 0; i < 65535 + 2; ++i) t.count(a);
  ASSERT_EQ(t.entries(), 2u);
  EXPECT_EQ(t.bytes()[3] | (t.bytes()[4] << 8), 65535);
  EXPECT_EQ(t.bytes()[8] | (t.bytes()[9] << 8), 2);
}

}  // namespace
}  // namespace qs::listops
