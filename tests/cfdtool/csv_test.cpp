// CSV out and in: the trip CSV -> card file -> CSV gives the same bytes, code page 437 letters
// survive, columns are found by their names, and texts too long for the card are cut with a
// warning for each cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "cardstore/card_file.h"
#include "cardstore/card_generator.h"
#include "cardstore/dates.h"
#include "cfdtool/card_csv.h"
#include "cfdtool/card_file_scan.h"
#include "cfdtool/commands.h"
#include "cfdtool_fixtures.h"
#include "platform/posix_disk.h"
#include "support/spreadsheet_trip.h"

namespace qs::cfdtool::test {
namespace {

using namespace qs::cardstore;
using qs::test::TempDir;

const std::string kHeader =
    "\xEF\xBB\xBFtitle,last_name,first_name,middle,company,address,city,state,zip,phone,comments,date1,date2,updated,"
    "ref_nr\r\n";

// Every column filled somewhere, quoting needed, an empty ZIP, telephone and dates, a date in
// February 1900 (the suite's calendar has a 29th), a ZIP code of five digits, texts a spreadsheet
// would run as formulas, ZIP codes and Reference Nrs kept as text for spreadsheets.
const std::string kList = kHeader +
                          "Dr.,Lefèvre,Renée,A,\"Acme, Inc.\",1 Main St,Austin,TX,\"=\"\"78701\"\"\",(512) 555-1234,"
                          "\"Said \"\"hi\"\"\",1988-01-05,1900-02-29,1990-03-01,\"=\"\"0042\"\"\"\r\n"
                          ",Smith,Ann,,,2 Oak Ave,Boston,MA,\"=\"\"02134-1234\"\"\",,,,,2000-02-29,\"=\"\"0000\"\"\"\r\n"
                          ",'=1+1,'+A2,''-x,'@SUM(A1),Northwind Traders,,,,,,,,,\"=\"\"9999\"\"\"\r\n";

TEST(CsvTrip, CsvToCardFileToCsvIsIdentical) {
  TempDir dir;
  CfdRun imp = cfd(dir.path(), {"import", "-", "LIST.CFD"}, kList);
  ASSERT_EQ(imp.code, 0) << imp.err;
  EXPECT_EQ(imp.err, "");
  CfdRun dump = cfd(dir.path(), {"dump", "LIST.CFD"});
  ASSERT_EQ(dump.code, 0) << dump.err;
  EXPECT_EQ(dump.out, kList);
}

// What cfdtool dump writes opened in LibreOffice and saved again comes back through cfdtool
// import to the same card file, byte for byte.
TEST(CsvTrip, ThroughASpreadsheetAndBackEveryByteStays) {
  if (!qs::test::have_soffice()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  TempDir dir;
  ASSERT_EQ(cfd(dir.path(), {"import", "-", "LIST.CFD"}, kList).code, 0);
  CfdRun dump = cfd(dir.path(), {"dump", "LIST.CFD"});
  ASSERT_EQ(dump.code, 0) << dump.err;
  const auto back = qs::test::through_spreadsheet(dir.path(), "LIST", dump.out);
  ASSERT_TRUE(back) << "soffice could not convert the dump";
  CfdRun imp = cfd(dir.path(), {"import", "-", "BACK.CFD"}, *back);
  ASSERT_EQ(imp.code, 0) << imp.err;
  EXPECT_EQ(qs::test::read_file(dir.file("BACK.CFD")), qs::test::read_file(dir.file("LIST.CFD"))) << *back;
}

TEST(CsvTrip, CardFileToCsvToCardFileKeepsEveryByteOfThreeBlocks) {
  TempDir dir;
  std::vector<CardRecord> cards;
  for (int i = 0; i < 450; ++i) {
    cards.push_back(card({.last = "Name" + std::to_string(i), .zip = std::to_string(10000 + i * 7) + "-0042",
                          .comments = i % 3 ? "" : "x,y", .phone = "3125550000", .date1 = static_cast<std::uint16_t>(i),
                          .ref = static_cast<std::uint16_t>(i)}));
  }
  // The importer writes kind 'S' and an all-zero descriptor: so does the original here.
  qs::test::write_file(dir.file("A.CFD"), card_file_bytes(cards, kKindOther, SortDescriptor{}));
  CfdRun dump = cfd(dir.path(), {"dump", "A.CFD"});
  ASSERT_EQ(dump.code, 0) << dump.err;
  ASSERT_EQ(cfd(dir.path(), {"import", "-", "B.CFD"}, dump.out).code, 0);
  EXPECT_EQ(qs::test::read_file(dir.file("B.CFD")), qs::test::read_file(dir.file("A.CFD")));
  EXPECT_EQ(cfd(dir.path(), {"check", "B.CFD"}).out, "B.CFD: ok, 450 cards in 3 blocks, unsorted\n");
}

// The generator keeps every entry limit of the card, so its cards survive the trip uncut: a
// cut would show as a warning and as other bytes.
TEST(CsvTrip, HundredThousandGeneratedCardsComeBackFromDumpAndImportUncut) {
  TempDir dir;
  std::string error;
  ASSERT_TRUE(generate_card_file(dir.file("GEN.CFD"), 1986, 100000, error)) << error;
  CfdRun dump = cfd(dir.path(), {"dump", "GEN.CFD"});
  ASSERT_EQ(dump.code, 0) << dump.err;
  CfdRun imp = cfd(dir.path(), {"import", "-", "BACK.CFD"}, dump.out);
  ASSERT_EQ(imp.code, 0) << imp.err;
  EXPECT_EQ(imp.err.substr(0, 2000), "");
  // The same cards in the same order: every field alike (the bytes after the nine strings are
  // not part of a card).
  PosixDisk disk(dir.path(), dir.path());
  std::vector<CardRecord> gen, back;
  CardFileScan a = scan_card_file(disk, dir.file("GEN.CFD"), [&](const CardRecord& c, const CardPlace&) { gen.push_back(c); });
  CardFileScan b = scan_card_file(disk, dir.file("BACK.CFD"), [&](const CardRecord& c, const CardPlace&) { back.push_back(c); });
  ASSERT_FALSE(a.problem || b.problem);
  EXPECT_EQ(a.header, b.header);
  ASSERT_EQ(back.size(), 100000u);
  ASSERT_EQ(gen.size(), back.size());
  for (std::size_t i = 0; i < gen.size(); ++i) {
    ASSERT_EQ(unpack_text(back[i]).fields, unpack_text(gen[i]).fields) << "card " << i + 1;
    ASSERT_TRUE(std::equal(gen[i].bytes.begin(), gen[i].bytes.begin() + kTextAreaOffset, back[i].bytes.begin()) &&
                std::equal(gen[i].bytes.begin() + kTextAreaEnd, gen[i].bytes.end(), back[i].bytes.begin() + kTextAreaEnd))
        << "card " << i + 1;
  }
}

TEST(CsvTrip, AccentedNameIsCodePage437OnTheCardAndUtf8Outside) {
  TempDir dir;
  ASSERT_EQ(cfd(dir.path(), {"import", "-", "E.CFD"}, "last_name,first_name\nLefèvre,José\n").code, 0);
  CardFileHeader h;
  auto bytes = qs::test::read_file(dir.file("E.CFD"));
  ASSERT_EQ(bytes.size(), kHeaderSize + 2 + kCardSize);
  CardRecord c;
  std::copy_n(bytes.begin() + kHeaderSize + 2, kCardSize, c.bytes.begin());
  EXPECT_EQ(field_text(c, CardField::LastName), "Lef\x8Avre");  // è is 0x8A in code page 437
  EXPECT_EQ(field_text(c, CardField::FirstName), "Jos\x82");    // é is 0x82
  CfdRun dump = cfd(dir.path(), {"dump", "E.CFD"});
  EXPECT_NE(dump.out.find("\r\n,Lefèvre,José,"), std::string::npos) << dump.out;
}

TEST(CsvImport, CharactersCodePage437LacksBecomeQuestionMarksWithAWarning) {
  CardImport imp = import_csv("last_name\nŁukasz?\n", import_options());
  ASSERT_EQ(imp.cards.size(), 1u);
  EXPECT_EQ(field_text(imp.cards[0], CardField::LastName), "?ukasz?");
  ASSERT_EQ(imp.warnings.size(), 1u);
  EXPECT_EQ(imp.warnings[0], "line 2: last_name: 1 character(s) that code page 437 lacks replaced by '?'");
}

TEST(CsvImport, ColumnsAreFoundByTheirNamesInAnyOrderAndCase) {
  CardImport imp = import_csv("Ignored,ZIP Code,Surname,First-Name,Telephone,Notes\r\nq,60606,Lee,Ann,312 555 1234,hi\r\n", import_options());
  ASSERT_EQ(imp.error, "");
  ASSERT_EQ(imp.cards.size(), 1u);
  const CardRecord& c = imp.cards[0];
  EXPECT_EQ(field_text(c, CardField::LastName), "Lee");
  EXPECT_EQ(field_text(c, CardField::FirstName), "Ann");
  EXPECT_EQ(field_text(c, CardField::Comments), "hi");
  EXPECT_EQ(zip_to_text(c), "60606-0000");
  EXPECT_EQ(phone_to_text(c), "(312) 555-1234");
  ASSERT_EQ(imp.warnings.size(), 1u);
  EXPECT_EQ(imp.warnings[0], "line 1: column \"Ignored\" is not a card field; ignored");
}

TEST(CsvImport, MissingDateColumnsGetTheImportDatesEmptyCellsZero) {
  CardImport missing = import_csv("last_name\nLee\n", import_options(33000));
  ASSERT_EQ(missing.cards.size(), 1u);
  EXPECT_EQ(missing.cards[0].date1(), 31777);  // 1 January 1987
  EXPECT_EQ(missing.cards[0].date2(), 31777);
  EXPECT_EQ(missing.cards[0].update_date(), 33000);
  CardImport empty = import_csv("last_name,date1,date2,updated\nLee,,5 JAN 1988,\n", import_options(33000));
  ASSERT_EQ(empty.cards.size(), 1u);
  EXPECT_EQ(empty.cards[0].date1(), 0);
  EXPECT_EQ(empty.cards[0].date2(), 32146);  // the card editor's form is read too
  EXPECT_EQ(empty.cards[0].update_date(), 0);
}

TEST(CsvImport, TodayComesFromTheEnvironment) {
  TempDir dir;
  ::setenv("QUILLSET_TODAY", "1988-01-05", 1);
  CfdRun r = cfd(dir.path(), {"import", "-", "T.CFD"}, "last_name\nLee\n");
  ::unsetenv("QUILLSET_TODAY");
  ASSERT_EQ(r.code, 0);
  EXPECT_NE(cfd(dir.path(), {"dump", "T.CFD"}).out.find(",1987-01-01,1987-01-01,1988-01-05,\"=\"\"0000\"\"\"\r\n"), std::string::npos);
}

TEST(CsvImport, TextsAreCutToTheRoomsOfTheCardWithAWarningEach) {
  struct Case {
    std::string csv;
    CardField field;
    std::size_t kept;
    std::string warning;
  };
  const std::string last30(30, 'L'), city15(15, 'C');
  const Case cases[] = {
      {"last_name\n" + last30 + "XYZ\n", CardField::LastName, 30, "line 2: last_name cut to 30 characters (dropped \"XYZ\")"},
      // The first name gets what the last name leaves of 30.
      {"last_name,first_name\n" + std::string(25, 'L') + ",Abcdefgh\n", CardField::FirstName, 5,
       "line 2: first_name cut to 5 characters (dropped \"fgh\")"},
      {"city,state\n" + city15 + ",Oregon\n", CardField::State, 5, "line 2: state cut to 5 characters (dropped \"n\")"},
      // Comments get what fields 2 to 8 leave of 116.
      {"company,address,comments\n" + std::string(34, 'c') + "," + std::string(34, 'a') + "," + std::string(50, 'n') +
           "\n",
       CardField::Comments, 48, "line 2: comments cut to 48 characters (dropped \"nn\")"},
      // Fields 2 to 8 full: the title gives way so the nine strings fit the 141-byte area.
      {"title,last_name,company,address,city,state\n" + std::string(30, 't') + "," + last30 + "," +
           std::string(34, 'c') + "," + std::string(34, 'a') + "," + std::string(18, 'y') + ",ST\n",
       CardField::Title, 14, "line 2: title cut to 14 characters (dropped \"tttttttttttttttt\")"},
  };
  for (const Case& k : cases) {
    CardImport imp = import_csv(k.csv, import_options());
    ASSERT_EQ(imp.cards.size(), 1u) << k.csv;
    EXPECT_EQ(field_text(imp.cards[0], k.field).size(), k.kept) << k.csv;
    ASSERT_EQ(imp.warnings.size(), 1u) << k.csv;
    EXPECT_EQ(imp.warnings[0], k.warning);
  }
}

TEST(CsvImport, BadValuesAreLeftEmptyWithAWarning) {
  CardImport imp = import_csv("last_name,zip,phone,date1,ref_nr\nLee,1234,55-12,31-4-1988,10000\n", import_options());
  ASSERT_EQ(imp.cards.size(), 1u);
  EXPECT_EQ(imp.warnings.size(), 4u);
  EXPECT_EQ(zip_to_text(imp.cards[0]), "00000-0000");
  EXPECT_EQ(imp.cards[0].date1(), 0);
  EXPECT_EQ(imp.cards[0].ref_nr(), 0);
}

TEST(CsvImport, UnreadableInputWritesNothingAndKeepsTheOldFile) {
  TempDir dir;
  qs::test::write_file(dir.file("OLD.CFD"), std::string("CFDS") + std::string(28, '\0'));
  CfdRun r = cfd(dir.path(), {"import", "--force", "-", "OLD.CFD"}, "last_name\n\"Lee\n");
  EXPECT_EQ(r.code, kExitProblem);
  EXPECT_NE(r.err.find("a quoted field is not closed"), std::string::npos) << r.err;
  EXPECT_EQ(qs::test::read_file(dir.file("OLD.CFD")).size(), 32u);
  CfdRun none = cfd(dir.path(), {"import", "-", "X.CFD"}, "name,road\nLee,1 Main\n");
  EXPECT_EQ(none.code, kExitProblem);
  EXPECT_FALSE(qs::test::file_exists(dir.file("X.CFD")));
}

// UTF-16, little-endian, with its byte order mark, as some spreadsheets save "Unicode" text.
std::string utf16le(std::u16string_view text) {
  std::string out = "\xFF\xFE";
  for (char16_t c : text) {
    out += static_cast<char>(c & 0xFF);
    out += static_cast<char>(c >> 8);
  }
  return out;
}

std::uint16_t day(int year, int month, int d) {
  return static_cast<std::uint16_t>(day_number_from_calendar(year - 1900, month, d));
}

// Files in the forms other programs write them, and the cards they must give.
TEST(CsvImport, FilesAsSpreadsheetsWriteThem) {
  const std::string blanked = " 1 line break(s), tab(s) or control character(s) replaced by a blank";
  struct Case {
    const char* what;
    std::string csv;
    ImportOptions options;
    std::size_t cards;
    std::string last, street;  // of the first card, code page 437
    std::vector<std::string> warnings;
  };
  const Case cases[] = {
      {"a quoted cell over two lines; the line count goes on past it",
       "last_name,address,zip\r\nSmith,\"1 Main St\r\nApt 4\",60606\r\nLee,2 Oak,123\r\n", import_options(), 2, "Smith",
       "1 Main St Apt 4",
       {"line 2: address:" + blanked, "line 4: zip \"123\" is not a ZIP code of 5 or 9 digits; left empty"}},
      {"a tab in a cell and a lone LF in a quoted one", "last_name,address\nSmith\tJr,\"1 Main\nSt\"\n", import_options(), 1,
       "Smith Jr", "1 Main St", {"line 2: last_name:" + blanked, "line 2: address:" + blanked}},
      {"classic Mac OS line ends, CR alone",
       "last_name,address,zip\rSmith,\"1 Main St\rApt 4\",60606\rLee,2 Oak,123\r", import_options(), 2, "Smith",
       "1 Main St Apt 4",
       {"line 2: address:" + blanked, "line 4: zip \"123\" is not a ZIP code of 5 or 9 digits; left empty"}},
      {"UTF-8 with a byte order mark", "\xEF\xBB\xBFlast_name,address\r\nMüller,1 Main\r\n", import_options(), 1,
       "M\x81ller", "1 Main", {}},
      {"UTF-16 with a byte order mark", utf16le(u"last_name,address\r\nMüller,1 Main\r\n"), import_options(), 1,
       "M\x81ller", "1 Main", {}},
      {"windows-1252 named with --charset", "last_name,address\r\nM\xFCller,1 Main\r\n",
       import_options(0, DateOrder::Unknown, "windows-1252"), 1, "M\x81ller", "1 Main", {}},
      {"windows-1252 not named: said so, not taken for a letter code page 437 lacks",
       "last_name,address\r\nM\xFCller,1 Main\r\n", import_options(), 1, "M?ller", "1 Main",
       {"line 2: last_name: 1 byte(s) that are not UTF-8 replaced by '?' (a file in another character set needs "
        "--charset, e.g. --charset windows-1252)"}},
  };
  for (const Case& k : cases) {
    CardImport imp = import_csv(k.csv, k.options);
    ASSERT_EQ(imp.error, "") << k.what;
    ASSERT_EQ(imp.cards.size(), k.cards) << k.what;
    EXPECT_EQ(field_text(imp.cards[0], CardField::LastName), k.last) << k.what;
    EXPECT_EQ(field_text(imp.cards[0], CardField::Street), k.street) << k.what;
    EXPECT_EQ(imp.warnings, k.warnings) << k.what;
  }
}

TEST(CsvImport, DatesOfThreeNumbersAreReadInTheOrderGivenOrOnlyWhenJustOneOrderFits) {
  struct Case {
    std::string date;
    DateOrder order;
    std::uint16_t day;  // 0: not a date, left empty with a warning
  };
  const Case cases[] = {
      {"1/5/1988", DateOrder::MonthDayYear, day(1988, 1, 5)},
      {"1/5/1988", DateOrder::DayMonthYear, day(1988, 5, 1)},
      {"1.5.88", DateOrder::DayMonthYear, day(1988, 5, 1)},
      {"13/1/1988", DateOrder::Unknown, day(1988, 1, 13)},   // no month 13: only day first fits
      {"1/13/1988", DateOrder::Unknown, day(1988, 1, 13)},
      {"5/5/88", DateOrder::Unknown, day(1988, 5, 5)},        // either order, the same day
      {"1988/1/5", DateOrder::DayMonthYear, day(1988, 1, 5)},  // four digits first: the year
      {"88/1/5", DateOrder::YearMonthDay, day(1988, 1, 5)},
      {"1988-01-05", DateOrder::MonthDayYear, day(1988, 1, 5)},  // ISO whatever the order
      {"Jan 5, 1988", DateOrder::Unknown, day(1988, 1, 5)},
      {"5 JAN 1988", DateOrder::MonthDayYear, day(1988, 1, 5)},
      {"1/13/1988", DateOrder::DayMonthYear, 0},  // said day first, but there is no month 13
      {"5--1-88", DateOrder::DayMonthYear, 0},
  };
  for (const Case& k : cases) {
    CardImport imp = import_csv("last_name,date1\nLee,\"" + k.date + "\"\n", import_options(0, k.order));
    ASSERT_EQ(imp.error, "") << k.date;
    ASSERT_EQ(imp.cards.size(), 1u) << k.date;
    EXPECT_EQ(imp.cards[0].date1(), k.day) << k.date;
    EXPECT_EQ(imp.warnings.size(), k.day ? 0u : 1u) << k.date;
  }
}

TEST(CsvImport, ADateThatReadsTwoWaysStopsTheImportAtItsLine) {
  struct Case {
    std::string date, error;
  };
  const Case cases[] = {
      {"1/5/1988", "line 3: date2 \"1/5/1988\" could be 1 May 1988 (dmy) or 5 January 1988 (mdy): say which with --dates dmy or mdy"},
      {"01/02/03", "line 3: date2 \"01/02/03\" could be 1 February 1903 (dmy), 2 January 1903 (mdy) or 3 February 1901 "
                   "(ymd): say which with --dates dmy, mdy or ymd"},
  };
  for (const Case& k : cases) {
    CardImport imp = import_csv("last_name,date2\nLee,1988-01-05\nKim," + k.date + "\n", import_options());
    EXPECT_EQ(imp.error, k.error);
    EXPECT_TRUE(imp.cards.empty());
  }
}

TEST(CsvImport, WarningsShowControlBytesEscaped) {
  // A header name with ESC, a ZIP code with BEL, and a cut whose dropped part holds the PC glyph
  // of a control byte: no warning may carry a raw control byte to the terminal.
  CardImport imp = import_csv("last_name,na\x1bme,zip\n" + std::string(30, 'L') + "X♪,q,12\x07\n", import_options());
  ASSERT_EQ(imp.cards.size(), 1u);
  EXPECT_EQ(imp.warnings, (std::vector<std::string>{
                              "line 1: column \"na\\x1bme\" is not a card field; ignored",
                              "line 2: last_name cut to 30 characters (dropped \"X♪\")",
                              "line 2: zip \"12\\x07\" is not a ZIP code of 5 or 9 digits; left empty",
                          }));
}

}  // namespace
}  // namespace qs::cfdtool::test
