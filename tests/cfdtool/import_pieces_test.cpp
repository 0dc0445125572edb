// Import a piece at a time: where the pieces are cut (never inside a record, a quoted line break
// or a CR LF), and inputs of several pieces read as one would be, with the input's own line
// numbers in the warnings and the errors.
#include "cfdtool/import_pieces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cardstore/card_record.h"
#include "cfdtool/card_file_scan.h"
#include "cfdtool/commands.h"
#include "cfdtool_fixtures.h"
#include "platform/posix_disk.h"

namespace qs::cfdtool::test {
namespace {

using namespace qs::cardstore;
using qs::test::TempDir;

// A cut is allowed only where the bytes at hand already prove that a record has ended. Whatever
// follows the cut has to wait for more input.
TEST(ImportPieces, CutsFallOnRecordBoundariesOnly) {
  struct Case {
    const char* what;
    std::string text;
    // The offset just behind the last record that is surely complete, so 0 means nothing can be
    // taken yet. In "a,b\r\nc,d" the first record with its CR LF takes 5 bytes and "c,d" may still
    // go on.
    std::size_t csv_end;
  };
  const Case cases[] = {
      {"two whole records", "a,b\r\nc,d\r\n", 10},
      {"the last record not ended", "a,b\r\nc,d", 5},
      {"a quoted line break", "a,\"x\r\ny\"\r\nz", 10},
      {"a quoted field open at the end", "a,b\nc,\"x\ny", 4},
      {"a CR at the end may have its LF to come", "a,b\rc", 4},
      {"a CR at the very end", "a,b\r", 0},
      {"a quote at the end may be doubled", "a,b\nc,\"x\"", 4},
      {"a quote inside a field opens nothing", "5\" tall,b\nc", 10},
      {"lone CRs", "a\rb\rc", 4},
  };
  for (const Case& c : cases) EXPECT_EQ(csv_records_end(c.text), c.csv_end) << c.what;

  // BEGIN:VCARD with its CR LF is 13 bytes and END:VCARD with its own is 11, so the first vCard
  // ends at 24; the second is still open.
  EXPECT_EQ(vcards_end("BEGIN:VCARD\r\nEND:VCARD\r\nBEGIN:VCARD\r\nFN:x"), 24u);
  // Case and trailing blanks do not matter: 12 bytes for the first line and 12 for "end:vcard",
  // two blanks and the LF.
  EXPECT_EQ(vcards_end("BEGIN:VCARD\nend:vcard  \nX"), 24u);
  // A CR at the very end may still be followed by its LF, so the vCard is held back, as a CSV
  // record is.
  EXPECT_EQ(vcards_end("BEGIN:VCARD\nEND:VCARD\r"), 0u);
  // END:VCARD inside the value of another property ends nothing; it has to begin the line.
  EXPECT_EQ(vcards_end("BEGIN:VCARD\nNOTE:END:VCARD\n"), 0u);
  // CR LF, a lone LF and a lone CR count as one line end each, and the unended "d" adds nothing.
  EXPECT_EQ(count_lines("a\r\nb\nc\rd"), 3u);
}

std::vector<CardRecord> cards_of(const std::string& dir, const std::string& name) {
  PosixDisk disk(dir, dir);
  std::vector<CardRecord> cards;
  CardFileScan scan = scan_card_file(disk, dir + "/" + name, [&](const CardRecord& c, const CardPlace&) { cards.push_back(c); });
  // The text after << is evaluated only when the check fails, which is when scan.problem holds a
  // value to read.
  EXPECT_FALSE(scan.problem) << *scan.problem;
  return cards;
}

// Some 60,000 records, several pieces: quoted line breaks and doubled quotes everywhere, one bad
// ZIP code late in the input.
TEST(ImportPieces, ACsvOfSeveralPiecesReadsAsOne) {
  TempDir dir;
  std::string csv = "last_name,comments,zip\r\n";
  std::size_t line = 2;
  const std::size_t n = 60000, bad = 51234;
  std::size_t bad_line = 0;
  std::string want;  // the warnings, in input order
  for (std::size_t i = 0; i < n; ++i) {
    // Taken before the record's own lines are added, because a warning names the line on which its
    // record starts. By then 51234 records have passed, 7320 of them two lines long: 2 + 51234 +
    // 7320 = 58556.
    if (i == bad) bad_line = line;
    if (i % 7 == 0) {
      want += "cfdtool: stdin: line " + std::to_string(line) +
              ": comments: 1 line break(s), tab(s) or control character(s) replaced by a blank\n";
    }
    if (i == bad) want += "cfdtool: stdin: line " + std::to_string(line) + ": zip \"12\" is not a ZIP code of 5 or 9 digits; left empty\n";
    // Every seventh record carries a line break within quotes and so takes two lines of input,
    // starting with record 0.
    csv += "N" + std::to_string(i) + (i % 7 == 0 ? ",\"said \"\"hi\"\"\r\nthen left\"," : ",plain,");
    csv += i == bad ? "12\r\n" : "12345\r\n";
    line += i % 7 == 0 ? 2 : 1;
  }
  CfdRun r = cfd(dir.path(), {"import", "-", "BIG.CFD"}, csv);
  ASSERT_EQ(r.code, 0) << r.err.substr(0, 500);
  ASSERT_GT(bad_line, 50000u);
  // A line break in a field becomes a blank on the card, with a warning.
  EXPECT_TRUE(r.err == want) << r.err.substr(0, 300);
  std::vector<CardRecord> cards = cards_of(dir.path(), "BIG.CFD");
  ASSERT_EQ(cards.size(), n);
  // 997 is not a multiple of 7, so the sample meets both kinds of record.
  for (std::size_t i = 0; i < n; i += 997) {
    EXPECT_EQ(field_text(cards[i], CardField::LastName), "N" + std::to_string(i));
    EXPECT_EQ(field_text(cards[i], CardField::Comments), i % 7 == 0 ? "said \"hi\" then left" : "plain") << i;
  }
}

TEST(ImportPieces, AnErrorInALaterPieceNamesItsLineAndWritesNothing) {
  TempDir dir;
  std::string csv = "last_name\n";
  for (int i = 0; i < 200000; ++i) csv += "Name" + std::to_string(i) + "\n";
  csv += "\"never closed\n";
  CfdRun r = cfd(dir.path(), {"import", "-", "BIG.CFD"}, csv);
  EXPECT_EQ(r.code, kExitProblem);
  EXPECT_EQ(r.err, "cfdtool: stdin: line 200002: a quoted field is not closed before the end of the input; nothing written\n");
  // Earlier pieces were read without error, yet no output file may exist under its name after the
  // failure.
  EXPECT_FALSE(qs::test::file_exists(dir.file("BIG.CFD")));
}

TEST(ImportPieces, VCardsOfSeveralPiecesReadAsOne) {
  TempDir dir;
  std::string vcf;
  const std::size_t n = 20000, bad = 17777;
  std::size_t line = 1, bad_line = 0;
  for (std::size_t i = 0; i < n; ++i) {
    vcf += "BEGIN:VCARD\r\nVERSION:4.0\r\nN:Name" + std::to_string(i) + ";Ann;;;\r\n";
    line += 3;
    if (i == bad) {
      bad_line = line;
      vcf += "REV:not a date\r\n";
      ++line;
    }
    // Unfolding removes the line break and one blank; the second blank remains and separates
    // "folded" from "over".
    vcf += "NOTE:a long note folded\r\n  over two lines\r\nEND:VCARD\r\n";
    line += 3;
  }
  CfdRun r = cfd(dir.path(), {"vcard", "in", "-", "V.CFD"}, vcf);
  ASSERT_EQ(r.code, 0) << r.err.substr(0, 500);
  EXPECT_NE(r.err.find("line " + std::to_string(bad_line) + ": "), std::string::npos) << r.err;
  // One line end in standard error means that the bad date was the only warning.
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  std::vector<CardRecord> cards = cards_of(dir.path(), "V.CFD");
  ASSERT_EQ(cards.size(), n);
  EXPECT_EQ(field_text(cards[n - 1], CardField::LastName), "Name" + std::to_string(n - 1));
  EXPECT_EQ(field_text(cards[n - 1], CardField::Comments), "a long note folded over two lines");
}

// A record of any length wherever it stands, the first one after the header row included, is
// read whole and cut to the card's room with a warning naming its line; a later piece without
// a card (blank lines only) is no error.
TEST(ImportPieces, ALongRecordIsCutToTheCardWhereverItStands) {
  struct Case {
    const char* what;
    std::size_t long_at;   // the record (from 0) that is long
    std::size_t length;
  };
  const Case cases[] = {
      {"300,000 bytes first", 0, 300000},
      {"a megabyte first", 0, 1u << 20},
      {"300,000 bytes in the middle", 500, 300000},
  };
  for (const Case& k : cases) {
    TempDir dir;
    std::string csv = "last_name,comments\n";
    for (std::size_t i = 0; i < 1001; ++i) {
      csv += "N" + std::to_string(i) + "," + (i == k.long_at ? std::string(k.length, 'x') : std::string("short")) + "\n";
    }
    CfdRun r = cfd(dir.path(), {"import", "-", "LONG.CFD"}, csv);
    ASSERT_EQ(r.code, 0) << k.what << ": " << r.err.substr(0, 300);
    EXPECT_EQ(r.err.rfind("cfdtool: stdin: line " + std::to_string(k.long_at + 2) + ": comments", 0), 0u) << k.what << ": " << r.err.substr(0, 300);
    std::vector<CardRecord> cards = cards_of(dir.path(), "LONG.CFD");
    ASSERT_EQ(cards.size(), 1001u) << k.what;
    EXPECT_EQ(field_text(cards[k.long_at], CardField::LastName), "N" + std::to_string(k.long_at));
    EXPECT_EQ(field_text(cards[1000], CardField::LastName), "N1000");
  }
  TempDir dir;
  std::string blank_tail = "last_name\nLee\n" + std::string(600000, '\n');
  CfdRun r = cfd(dir.path(), {"import", "-", "TAIL.CFD"}, blank_tail);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(cards_of(dir.path(), "TAIL.CFD").size(), 1u);
  std::string none = "last_name\n" + std::string(600000, '\n');
  r = cfd(dir.path(), {"import", "-", "NONE.CFD"}, none);
  EXPECT_EQ(r.code, kExitProblem);
  EXPECT_NE(r.err.find("no card in the input below the header row; nothing written"), std::string::npos) << r.err;
  EXPECT_FALSE(qs::test::file_exists(dir.file("NONE.CFD")));
}

}  // namespace
}  // namespace qs::cfdtool::test
