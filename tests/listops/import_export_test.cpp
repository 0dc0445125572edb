// IMPORT/EXPORT FILES through its dialogue on a headless machine: the export of selected cards,
// the import in blocks of 200, the way back with ESC, the messages, and a list that goes out
// through the shipped EXPTFORM.CFS and comes back through the shipped import format unchanged.
#include "listops/import_export.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "cardstore/dates.h"
#include "import_fixtures.h"
#include "list_fixtures.h"
#include "listops/list_context.h"
#include "printing/merge_codes.h"
#include "support/spreadsheet_trip.h"
#include "listops/qsetlist.h"
#include "importexport/import_conversions.h"
#include "vocabulary/chain_exit.h"
#include "platform/headless_machine.h"

namespace qs::listops::test {
namespace {

using cardstore::CardField;
using cardstore::CardRecord;
using qs::test::read_file;
using qs::test::write_file;

constexpr const char* kSelectAll = "{ENTER}{ENTER}{ENTER}{END}";
constexpr const char* kSelectNobody = "{ENTER}{ENTER}{DOWN*4}{ENTER}{END}{DOWN*2}{ENTER}{END}{ENTER}{END}zzzz{ENTER}";

std::string shipped(const std::string& name) { return std::string(QUILLSET_SOURCE_DIR) + "/data/" + name; }

// A card file as written: its header and the card count of every block.
struct CardFileImage {
  std::vector<std::uint8_t> header;
  std::vector<int> blocks;
  std::vector<CardRecord> cards;
};

CardFileImage read_card_file(const std::string& path) {
  const std::vector<std::uint8_t> b = read_file(path);
  CardFileImage img;
  if (b.size() < cardstore::kHeaderSize) return img;
  img.header.assign(b.begin(), b.begin() + cardstore::kHeaderSize);
  std::size_t at = cardstore::kHeaderSize;
  while (at + 2 <= b.size()) {
    const int n = b[at] | (b[at + 1] << 8);
    img.blocks.push_back(n);
    at += 2;
    for (int i = 0; i < n && at + cardstore::kCardSize <= b.size(); ++i, at += cardstore::kCardSize) {
      CardRecord c;
      std::copy_n(b.begin() + static_cast<std::ptrdiff_t>(at), cardstore::kCardSize, c.bytes.begin());
      img.cards.push_back(c);
    }
  }
  return img;
}

struct ImportExportTest : ::testing::Test {
  qs::test::TempDir dir;
  HeadlessMachine m{dir.path()};
  std::unique_ptr<ListContext> ctx;

  void SetUp() override {
    // Long enough for the timed messages to pass by themselves.
    m.set_idle_limit_seconds(30);
    m.set_setting("QUILLSET_TODAY", "1990-06-15");
    ctx = std::make_unique<ListContext>(m);
  }
  // Runs the function; false when it was left waiting for keys.
  bool run(const std::string& keys) {
    m.type(keys);
    try {
      import_export(*ctx);
      return true;
    } catch (const qs::KeysExhausted&) {
      return false;
    }
  }
  std::string file(const std::string& name) const { return dir.file(name); }
};

// 450 records of three lines, with or without the closing 0x1A.
std::string three_line_records(int n, bool end_byte) {
  std::string text;
  for (int i = 0; i < n; ++i) {
    const std::string zip = std::to_string(10000 + i);  // five digits for every record here
    text += "Mr. Card" + std::to_string(i) + " Person\r\n" + std::to_string(i + 1) + " Main St\r\nAustin, TX " + zip +
            "\r\n";
  }
  if (end_byte) text += "\x1A";
  return text;
}

constexpr const char* kThreeLineFormat = "REC=3\r\n1:V[Nameline]|\r\n2:V[Address]|\r\n3:V[City],V[State] V[ZZZZZ]|\r\n";

TEST_F(ImportExportTest, ImportWritesBlocksOf200InRecordOrder) {
  for (const bool end_byte : {true, false}) {
    std::filesystem::remove(file("NEWLIST.CFD"));  // a file there would be asked about
    write_file(file("FORMAT.TXT"), kThreeLineFormat);
    write_file(file("LIST.TXT"), three_line_records(450, end_byte));
    ASSERT_TRUE(run("{ENTER}FORMAT.TXT{ENTER}LIST.TXT{ENTER}NEWLIST{ENTER}"));
    const CardFileImage img = read_card_file(file("NEWLIST.CFD"));
    ASSERT_EQ(img.header.size(), cardstore::kHeaderSize);
    EXPECT_EQ(std::string(img.header.begin(), img.header.begin() + 4), "CFDS");
    EXPECT_TRUE(std::all_of(img.header.begin() + 4, img.header.begin() + 18, [](std::uint8_t b) { return b == 0; }));
    EXPECT_EQ(img.blocks, (std::vector<int>{200, 200, 50})) << "end byte " << end_byte;
    ASSERT_EQ(img.cards.size(), 450u);
    for (int i : {0, 199, 200, 449}) {
      const CardRecord& c = img.cards[static_cast<std::size_t>(i)];
      EXPECT_EQ(text_of(c, CardField::Title), "Mr");
      EXPECT_EQ(text_of(c, CardField::FirstName), "Card" + std::to_string(i));
      EXPECT_EQ(text_of(c, CardField::LastName), "Person");
      EXPECT_EQ(text_of(c, CardField::Street), std::to_string(i + 1) + " Main St");
      EXPECT_EQ(text_of(c, CardField::City), "Austin");
      EXPECT_EQ(cardstore::zip_to_text(c), std::to_string(10000 + i) + "-0000");
      EXPECT_EQ(c.date1(), kImportedCardDate);
      EXPECT_EQ(c.update_date(), cardstore::today(m));
      EXPECT_EQ(c.state(), cardstore::CARD_STORED);
    }
  }
}

// A ZIP code with characters that are no digits (a shifted field) never gives a damaged packed
// digit: such a place becomes 0, and the first line of such a record is named.
TEST_F(ImportExportTest, ImportGivesOnlyPackedDigitsAndNamesTheLineThatHadNone) {
  std::string text = three_line_records(3, true);
  const std::size_t at = text.find("10001");
  text.replace(at, 5, "1O0?1");  // the letter O and a question mark: low nibbles 15
  write_file(file("FORMAT.TXT"), kThreeLineFormat);
  write_file(file("LIST.TXT"), text);
  ASSERT_TRUE(run("{ENTER}FORMAT.TXT{ENTER}LIST.TXT{ENTER}NEWLIST{ENTER} "));  // the blank passes the message
  const CardFileImage img = read_card_file(file("NEWLIST.CFD"));
  ASSERT_EQ(img.cards.size(), 3u);
  EXPECT_EQ(cardstore::zip_to_text(img.cards[1]), "10001-0000");
  for (const CardRecord& c : img.cards) EXPECT_FALSE(cardstore::has_damaged_zip(c));
  EXPECT_EQ(m.text_at(1, 12, 52), "NOT A DIGIT IN A ZIP CODE OR PHONE NUMBER-TAKEN AS 0");
  EXPECT_EQ(m.text_at(2, 12, 47), "1 record, the first at line 4 of the text file.");
}

// 400 records of 80 bytes fill two pieces of 16,000 exactly, the 200th ending on the boundary.
TEST_F(ImportExportTest, ImportOfAFileOfWholePiecesLosesNothing) {
  std::string text;
  for (int i = 0; i < 400; ++i) {
    char line[48];
    std::snprintf(line, sizeof line, "%-37s\r\n", ("Card" + std::to_string(i)).c_str());
    text += line + std::string(39, 'b') + "\r\n";
  }
  ASSERT_EQ(text.size(), 32000u);
  write_file(file("FORMAT.TXT"), "REC=2\r\n1:V[Lastname]|\r\n2:V[Address]|\r\n");
  write_file(file("LIST.TXT"), text);
  ASSERT_TRUE(run("{ENTER}FORMAT.TXT{ENTER}LIST.TXT{ENTER}NEWLIST{ENTER}"));
  const CardFileImage img = read_card_file(file("NEWLIST.CFD"));
  EXPECT_EQ(img.blocks, (std::vector<int>{200, 200}));
  ASSERT_EQ(img.cards.size(), 400u);
  EXPECT_EQ(text_of(img.cards[199], CardField::LastName), "Card199");
  EXPECT_EQ(text_of(img.cards[200], CardField::LastName), "Card200");
  EXPECT_EQ(text_of(img.cards[399], CardField::Street), std::string(34, 'b'));
}

TEST_F(ImportExportTest, FormatErrorEndsTheFunctionBeforeAnyFileIsCreated) {
  write_file(file("FORMAT.TXT"), "REC=2\r\n1:V[Lastname]|\r\n");
  ASSERT_TRUE(run("{ENTER}FORMAT.TXT{ENTER}"));
  EXPECT_EQ(m.text_at(1, 12, 25), "FORMAT CONTROL FILE ERROR");
  EXPECT_EQ(m.keys_left(), 0u);
}

TEST_F(ImportExportTest, MissingFormatFileAsksAgainAndEscGoesBackToTheMenu) {
  write_file(file("FORMAT.TXT"), kThreeLineFormat);
  // Any key after the message: the name again; ESC on the name: the menu again.
  ASSERT_FALSE(run("{ENTER}NOSUCH{ENTER}x{ESC}"));
  EXPECT_EQ(m.text_at(4, 12, 9), "FUNCTION ");
  EXPECT_EQ(m.text_at(4, 33, 21), std::string(21, ' '));
}

TEST_F(ImportExportTest, ImportDestinationEscClosesTheTextFileAndAsksForItAgain) {
  write_file(file("FORMAT.TXT"), kThreeLineFormat);
  write_file(file("LIST.TXT"), three_line_records(3, true));
  ASSERT_FALSE(run("{ENTER}FORMAT.TXT{ENTER}LIST.TXT{ENTER}{ESC}"));
  EXPECT_EQ(ctx->slots.at(cardstore::slot::kTextFile).state, cardstore::SlotState::Closed);
  EXPECT_EQ(m.text_at(6, 12, 13), "SOURCE FILE: ");
  EXPECT_EQ(m.text_at(6, 25, 8), "TEXTFILE");
  EXPECT_EQ(m.text_at(8, 12, 18), std::string(18, ' '));
}

TEST_F(ImportExportTest, ImportOnAFullDiskKeepsAWellFormedFile) {
  write_file(file("FORMAT.TXT"), kThreeLineFormat);
  write_file(file("LIST.TXT"), three_line_records(450, true));
  // Room for the header, one whole block and 10 cards of the second.
  auto& faults = m.disk().faults();
  const std::int64_t room_for_second = 2 + 10 * cardstore::kCardSize + 50;
  faults.write_budget = static_cast<std::int64_t>(cardstore::kHeaderSize + cardstore::kBlockBytes) + room_for_second;
  // Cutting the file back gives the disk its room again.
  faults.inject = [&](DiskOp op, const std::string&) {
    if (op == DiskOp::Truncate) faults.write_budget = room_for_second;
    return 0;
  };
  ASSERT_TRUE(run("{ENTER}FORMAT.TXT{ENTER}LIST.TXT{ENTER}NEWLIST{ENTER}"));
  EXPECT_EQ(m.text_at(1, 12, 42), "DISK FULL: ROOM TO WRITE ONLY PARTIAL FILE");
  const CardFileImage img = read_card_file(file("NEWLIST.CFD"));
  EXPECT_EQ(img.blocks, (std::vector<int>{200, 10}));
  EXPECT_EQ(read_file(file("NEWLIST.CFD")).size(), cardstore::kHeaderSize + cardstore::kBlockBytes + 2 + 1600);
}

// The new version is written beside the destination, in its own directory, and takes its name
// there; a directory that is not there is refused as the name is given, and asked again.
TEST_F(ImportExportTest, ImportIntoAnotherDirectoryWritesItsScratchFileThere) {
  write_file(file("FORMAT.TXT"), kThreeLineFormat);
  write_file(file("LIST.TXT"), three_line_records(250, true));
  std::filesystem::create_directory(file("SUB"));
  ASSERT_TRUE(run("{ENTER}FORMAT.TXT{ENTER}LIST.TXT{ENTER}NOSUCH\\BACK{ENTER}xSUB\\BACK{ENTER}"));
  EXPECT_EQ(read_card_file(file("SUB/BACK.CFD")).blocks, (std::vector<int>{200, 50}));
  for (const char* left : {"TEMPFILE.CFD", "SUB/TEMPFILE.CFD", "NOSUCH"}) {
    EXPECT_FALSE(qs::test::file_exists(file(left))) << left;
  }
}

// A destination that cannot take the new card file is refused at its name, before the import
// runs, and the name is asked again.
TEST_F(ImportExportTest, ADestinationThatCannotBeWrittenIsRefusedAtItsName) {
  write_file(file("FORMAT.TXT"), kThreeLineFormat);
  write_file(file("LIST.TXT"), three_line_records(3, true));
  std::filesystem::create_directory(file("TAKEN.CFD"));
  m.set_idle_limit_seconds(1);  // the test stops while the message stands
  ASSERT_FALSE(run("{ENTER}FORMAT.TXT{ENTER}LIST.TXT{ENTER}TAKEN{ENTER}"));
  EXPECT_EQ(m.text_at(1, 12, 17), "FILE NAME INVALID");
  EXPECT_FALSE(qs::test::file_exists(file("TEMPFILE.CFD")));
  ctx = std::make_unique<ListContext>(m);
  ASSERT_TRUE(run("{ENTER}FORMAT.TXT{ENTER}LIST.TXT{ENTER}TAKEN{ENTER}xGOOD{ENTER}"));
  EXPECT_EQ(read_card_file(file("GOOD.CFD")).cards.size(), 3u);
  EXPECT_TRUE(std::filesystem::is_directory(file("TAKEN.CFD")));
}

// A last record that lacks only its line end gives its card; one cut short in another way is
// reported with the line it began on.
TEST_F(ImportExportTest, TheLastRecordOfATextFile) {
  const std::string two = three_line_records(2, false);
  const struct {
    const char* what;
    std::string text;
    std::size_t cards;
    std::string message;
  } cases[] = {
      {"no final line end", two + "Ms. Ann Last\r\n9 Elm St\r\nAustin, TX 78701", 3, ""},
      {"no final line end, the end mark", two + "Ms. Ann Last\r\n9 Elm St\r\nAustin, TX 78701\x1A", 3, ""},
      {"a line short", two + "Ms. Ann Last\r\n9 Elm St\r\n\x1A", 2, "INCOMPLETE LAST RECORD NOT IMPORTED (LINE 7)"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(file("NEWLIST.CFD"));  // a file there would be asked about
    write_file(file("FORMAT.TXT"), kThreeLineFormat);
    write_file(file("LIST.TXT"), c.text);
    m.type("{ENTER}FORMAT.TXT{ENTER}LIST.TXT{ENTER}NEWLIST{ENTER}");
    bool waited = false;
    try {
      import_export(*ctx);
    } catch (const qs::KeysExhausted&) {
      waited = true;  // at the message
    }
    EXPECT_EQ(waited, !c.message.empty()) << c.what;
    if (!c.message.empty()) {
      EXPECT_EQ(m.text_at(1, 12, static_cast<int>(c.message.size())), c.message) << c.what;
    }
    const std::vector<CardRecord> got = read_card_file(file("NEWLIST.CFD")).cards;
    ASSERT_EQ(got.size(), c.cards) << c.what;
    if (c.cards == 3) {
      EXPECT_EQ(text_of(got[2], CardField::LastName), "Last") << c.what;
      EXPECT_EQ(cardstore::zip_to_text(got[2]), "78701-0000") << c.what;
    }
    ctx = std::make_unique<ListContext>(m);
  }
}

// A spreadsheet's comma-separated values through the shipped IMPTFORM.TXT: the byte order mark,
// the header row, quotes, a line end inside a quoted field, letters the PC set lacks, the plain
// 02982 and 0042 a spreadsheet writes back for ="02982" and ="0042", empty cells, no final line
// end.
TEST_F(ImportExportTest, ASpreadsheetsListComesInThroughTheShippedImportFormat) {
  const std::string dates = "1988-01-05,2019-12-31,2024-06-01,0042";
  write_file(file("SHEET.CSV"),
             "\xEF\xBB\xBF" "title,last_name,first_name,middle,company,address,city,state,zip,phone,comments,"
             "date1,date2,updated,ref_nr\r\n"
             "Dr.,M\xC3\xBCller-L\xC3\xBC" "denscheid,Hans J\xC3\xBCrgen,,\"Bl\xC3\xBCmchen & Co, KG\","
             "\"Suite 5\r\n12 \"\"Main\"\" St\",\xC5\x81\xC3\xB3" "d\xC5\xBA,,12345-6789,(312) 555-1234,"
             "\"first, second\"," + dates + "\r\n"
             ",Benoi\xCC\x82t,Luc\xC3\xAC" "a,,,,Paris,,,,,,,,\n"
             "Mrs,Lee,Ann,,,1 Main St,Austin,TX,\"=\"\"02982\"\"\",(512) 555-0123,'=1+1," + dates);
  ASSERT_TRUE(run("{ENTER}IMPTFORM.TXT{ENTER}SHEET.CSV{ENTER}SHEET{ENTER}"));
  const std::vector<CardRecord> got = read_card_file(file("SHEET.CFD")).cards;
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(text_of(got[0], CardField::Title), "Dr.");
  EXPECT_EQ(text_of(got[0], CardField::LastName), "M\x81ller-L\x81" "denscheid");
  EXPECT_EQ(text_of(got[0], CardField::FirstName), "Hans J\x81rgen");
  EXPECT_EQ(text_of(got[0], CardField::Company), "Bl\x81mchen & Co, KG");
  EXPECT_EQ(text_of(got[0], CardField::Street), "Suite 5 12 \"Main\" St");
  EXPECT_EQ(text_of(got[0], CardField::City), "L\xA2" "dz");  // the nearest letters of Łódź
  EXPECT_EQ(text_of(got[0], CardField::Comments), "first, second");
  EXPECT_EQ(cardstore::zip_to_text(got[0]), "12345-6789");
  EXPECT_EQ(cardstore::phone_to_text(got[0]), "(312) 555-1234");
  EXPECT_EQ(got[0].date2(), cardstore::day_number_from_calendar(2019 - 1900, 12, 31));
  EXPECT_EQ(got[0].ref_nr(), 42);
  // A combining accent is a character the PC set lacks: the i stays, the accent is left out.
  EXPECT_EQ(text_of(got[1], CardField::LastName), "Benoit");
  EXPECT_EQ(text_of(got[1], CardField::FirstName), "Luc\x8D" "a");
  // Empty cells are empty fields: no date, ZIP, telephone or Reference Nr made up.
  EXPECT_EQ(got[1].date1(), 0);
  EXPECT_EQ(got[1].date2(), 0);
  EXPECT_EQ(got[1].update_date(), 0);
  EXPECT_EQ(cardstore::zip_to_text(got[1]), "00000-0000");
  EXPECT_EQ(cardstore::phone_to_text(got[1]), "(000) 000-0000");
  EXPECT_EQ(text_of(got[2], CardField::LastName), "Lee");
  EXPECT_EQ(cardstore::zip_to_text(got[2]), "02982-0000");
  EXPECT_EQ(text_of(got[2], CardField::Comments), "=1+1");
  EXPECT_EQ(got[2].ref_nr(), 42);
}

// A text in another character set read through a [UTF-8] format: its cards come in with the
// PC's letters of its bytes, and the import says that the text was no UTF-8, and where.
TEST_F(ImportExportTest, ATextThatIsNotUtf8ThroughAUtf8FormatIsTold) {
  write_file(file("MINE.TXT"), "REC=1\r\n1:V[Firstname]|V[Lastname]|\r\n[UTF-8]\r\n");
  const struct {
    const char* what;
    std::string text;
    std::string first_name;
    std::string row1, row2;
  } cases[] = {
      {"Latin-1", "Ann|Lee|\r\nRen\xE9" "e|Dupont|\r\n", "Ren\xE9" "e", "TEXT NOT IN UTF-8-ITS ACCENTED LETTERS MAY BE WRONG",
       "1 byte not UTF-8, the first at line 2 of the text file."},
      {"UTF-8", "Ann|Lee|\r\nRen\xC3\xA9" "e|Dupont|\r\n", "Ren\x82" "e", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(file("LIST.TXT"), c.text);
    std::filesystem::remove(file("BACK.CFD"));
    ASSERT_TRUE(run("{ENTER}MINE.TXT{ENTER}LIST.TXT{ENTER}BACK{ENTER} "));  // the blank passes a message
    const std::vector<CardRecord> back = read_card_file(file("BACK.CFD")).cards;
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(text_of(back[1], CardField::FirstName), c.first_name);
    EXPECT_EQ(m.text_at(1, 12, 51), c.row1.empty() ? std::string(51, ' ') : c.row1);
    if (!c.row2.empty()) {
      EXPECT_EQ(m.text_at(2, 12, static_cast<int>(c.row2.size())), c.row2);
    }
  }
}

// An export format of one's own that ends its records with a FF code writes the page break
// 0x8C, which is also the letter î: the import format that reads it back holds a FF code too,
// and takes 0x8C for the page break only where all its fields that store something are cut, which
// is where the export wrote it; a name that begins or ends with î stays whole, at a line's start as after a
// field's delimiter.
TEST_F(ImportExportTest, AFormatOfOnesOwnWithPageBreaksComesBack) {
  const std::vector<CardRecord> cards = {
      make_card({.last = "Beno\x8Ct", .first = "Luc\x8D" "a"}),
      make_card({.last = "Lee", .first = "Ann"}),
      make_card({.last = "\x8Clot", .first = "Beno\x8Ct"}),
      make_card({.last = "Smith", .first = "\x8C"}),
  };
  write_card_file(file("MEMBERS.CFD"), cards, cardstore::kKindOther);
  const struct {
    const char* what;
    std::string export_format;
    std::string import_format;
  } cases[] = {
      {"right after the fields", "[Lastname]|[Firstname]|[FF]\x1A", "REC=1\r\n1:V[Lastname]|V[Firstname]|\r\n[FF]\r\n"},
      {"on a line of its own", "[Lastname]|[Firstname]\r\n[FF]\x1A", "REC=2\r\n1:V[Lastname]|V[Firstname]|\r\n2:V[NUL]|\r\n[FF]\r\n"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(file("LIST.TXT"));  // files there would be asked about
    std::filesystem::remove(file("BACK.CFD"));
    write_file(file("EXPTFORM.CFS"), c.export_format);
    write_file(file("MINE.TXT"), c.import_format);
    ASSERT_TRUE(run(std::string("{DOWN}{ENTER}LIST.TXT{ENTER}NMEMBERS{ENTER}") + kSelectAll)) << c.what;
    ASSERT_TRUE(run("{ENTER}MINE.TXT{ENTER}LIST.TXT{ENTER}BACK{ENTER}")) << c.what;
    const std::vector<CardRecord> back = read_card_file(file("BACK.CFD")).cards;
    ASSERT_EQ(back.size(), cards.size()) << c.what;
    for (std::size_t i = 0; i < cards.size(); ++i) {
      EXPECT_EQ(text_of(back[i], CardField::LastName), text_of(cards[i], CardField::LastName)) << c.what;
      EXPECT_EQ(text_of(back[i], CardField::FirstName), text_of(cards[i], CardField::FirstName)) << c.what;
    }
  }
  // In UTF-8 the page break is a plain form feed, since 0x8C would be the letter î there.
  write_file(file("EXPTFORM.CFS"), "[UTF-8][Lastname][FF]\x1A");
  ASSERT_TRUE(run(std::string("{DOWN}{ENTER}LIST.TXT{ENTER}YNMEMBERS{ENTER}") + kSelectAll));
  const std::vector<std::uint8_t> got = read_file(file("LIST.TXT"));
  EXPECT_EQ(std::string(got.begin(), got.end()), "Beno\xC3\xAEt\x0CLee\x0C\xC3\xAElot\x0CSmith\x0C");
}

// An export format written on Linux in UTF-8: one that writes the PC's text takes the PC's
// letters, as the cards hold theirs; one that writes UTF-8 ([UTF-8]) keeps its own letters as
// written (a letter the PC lacks too) and turns only the card's into UTF-8, as it does for a
// format in the PC's letters.
TEST_F(ImportExportTest, AUtf8ExportFormatWritesOneCharacterSet) {
  write_card_file(file("MEMBERS.CFD"), {make_card({.last = "M\x81ller"})}, cardstore::kKindOther);
  const struct {
    const char* what;
    std::string format;
    std::string want;
  } cases[] = {
      {"UTF-8 written as the PC's text", "Gr\xC3\xBC\xC3\x9F" "e [Lastname]\n", "Gr\x81\xE1" "e M\x81ller\r\n\x1A"},
      {"UTF-8 written as UTF-8", "\xEF\xBB\xBF[UTF-8]\xE2\x82\xAC Gr\xC3\xBC\xC3\x9F" "e [Lastname] \xC4\x8D\n",
       "\xE2\x82\xAC Gr\xC3\xBC\xC3\x9F" "e M\xC3\xBCller \xC4\x8D\r\n"},
      {"the PC's letters written as UTF-8", "[UTF-8]Gr\x81\xE1" "e [Lastname]\r\n\x1A",
       "Gr\xC3\xBC\xC3\x9F" "e M\xC3\xBCller\r\n"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(file("LIST.TXT"));  // a file there would be asked about
    write_file(file("EXPTFORM.CFS"), c.format);
    ASSERT_TRUE(run(std::string("{DOWN}{ENTER}LIST.TXT{ENTER}NMEMBERS{ENTER}") + kSelectAll)) << c.what;
    const std::vector<std::uint8_t> got = read_file(file("LIST.TXT"));
    EXPECT_EQ(std::string(got.begin(), got.end()), c.want) << c.what;
  }
}

// The question is answered once: its answer stands once on the line.
TEST_F(ImportExportTest, ExportFromStandardFilesShowsOneAnswer) {
  ASSERT_FALSE(run("{DOWN}{ENTER}OUT.TXT{ENTER}N"));
  EXPECT_EQ(m.text_at(8, 12, 40), "EXPORT FROM STANDARD FILES? NO          ");
  EXPECT_EQ(m.text_at(10, 12, 13), "SOURCE FILE: ");
}

// An export format of the DOS kind in the data directory (the bar-separated one the suite ships
// beside its comma-separated EXPTFORM.CFS): the text file ends with the byte 0x1A.
struct ExportFixture : ImportExportTest {
  std::vector<CardRecord> cards = numbered_cards(10000, 450);
  void SetUp() override {
    ImportExportTest::SetUp();
    write_card_file(file("MEMBERS.CFD"), cards, cardstore::kKindOther);
    write_file(file("EXPTFORM.CFS"), read_file(shipped("EXPTBAR.CFS")));
  }
  std::string expansion(const CardRecord& c) {
    const std::vector<std::uint8_t> format = read_file(shipped("EXPTBAR.CFS"));
    MergeTable table;
    scan_document(format, table);
    ExpandedText out;
    expand_for_card(format, table, c, cardstore::today(m), out);
    return std::string(out.bytes.begin(), out.bytes.begin() + static_cast<std::ptrdiff_t>(out.length));
  }
};

TEST_F(ExportFixture, EverySelectedCardInOrderThenTheEndByte) {
  ASSERT_TRUE(run(std::string("{DOWN}{ENTER}OUT.TXT{ENTER}NMEMBERS{ENTER}") + kSelectAll));
  std::string want;
  for (const CardRecord& c : cards) want += expansion(c);
  want += '\x1A';
  const std::vector<std::uint8_t> got = read_file(file("OUT.TXT"));
  EXPECT_EQ(std::string(got.begin(), got.end()), want);
  EXPECT_EQ(ctx->slots.at(cardstore::slot::kTextFile).state, cardstore::SlotState::Closed);
  EXPECT_EQ(ctx->slots.at(cardstore::slot::kCardFile).state, cardstore::SlotState::Closed);
}

// YES: the cards of the MASTER FILES, in ZIP order across the files.
TEST_F(ExportFixture, FromTheMasterFiles) {
  const std::vector<CardRecord> ones = numbered_cards(10000, 2), threes = numbered_cards(30000, 3);
  write_card_file(file(cardstore::master_file_name(3)), threes);
  write_card_file(file(cardstore::master_file_name(1)), ones);
  ASSERT_TRUE(run(std::string("{DOWN}{ENTER}OUT.TXT{ENTER}Y") + kSelectAll));
  std::string want;
  for (const CardRecord& c : ones) want += expansion(c);
  for (const CardRecord& c : threes) want += expansion(c);
  const std::vector<std::uint8_t> got = read_file(file("OUT.TXT"));
  EXPECT_EQ(std::string(got.begin(), got.end()), want + '\x1A');
}

// No card selected: "NO CARDS MEET SELECTION CRITERIA", and no file is made or changed.
TEST_F(ExportFixture, NoMatchingCardLeavesEveryFileAsItWas) {
  ASSERT_TRUE(run(std::string("{DOWN}{ENTER}OUT.TXT{ENTER}NMEMBERS{ENTER}") + kSelectNobody));
  EXPECT_EQ(m.text_at(2, 12, 32), "NO CARDS MEET SELECTION CRITERIA");
  EXPECT_FALSE(qs::test::file_exists(file("OUT.TXT")));
  const std::vector<std::uint8_t> before = {'o', 'l', 'd', 0x1A};
  qs::test::write_file(file("OUT.TXT"), before);
  ASSERT_TRUE(run(std::string("{DOWN}{ENTER}OUT.TXT{ENTER}YNMEMBERS{ENTER}") + kSelectNobody));
  EXPECT_EQ(read_file(file("OUT.TXT")), before);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"EXPTFORM.CFS", "MEMBERS.CFD", "OUT.TXT"}));
}

// A text file or card file already on file is replaced only after YES; NO asks for another name
// and leaves the file as it was. A finished export says how many cards went where.
TEST_F(ExportFixture, AnExistingFileIsReplacedOnlyAfterYes) {
  const std::vector<std::uint8_t> before = {'o', 'l', 'd', 0x1A};
  qs::test::write_file(file("OUT.TXT"), before);
  EXPECT_FALSE(run("{DOWN}{ENTER}OUT.TXT{ENTER}"));
  EXPECT_EQ(m.text_at(1, 12, 40), "OUT.TXT already is on file. Replace it? ");
  ctx = std::make_unique<ListContext>(m);
  EXPECT_FALSE(run("{DOWN}{ENTER}OUT.TXT{ENTER}N"));  // NO: the name is asked again
  EXPECT_EQ(m.text_at(6, 12, 18), "DESTINATION FILE: ");
  EXPECT_EQ(read_file(file("OUT.TXT")), before);
  ctx = std::make_unique<ListContext>(m);
  EXPECT_TRUE(run(std::string("{DOWN}{ENTER}OUT.TXT{ENTER}YNMEMBERS{ENTER}") + kSelectAll));  // the count passes
  EXPECT_EQ(m.text_at(1, 12, 30), "450 CARDS EXPORTED TO OUT.TXT ");
  EXPECT_NE(read_file(file("OUT.TXT")), before);

  // IMPORT asks the same before it replaces a card file.
  ctx = std::make_unique<ListContext>(m);
  write_file(file("FORMAT.TXT"), kThreeLineFormat);
  write_file(file("LIST.TXT"), three_line_records(3, true));
  const std::vector<std::uint8_t> members = read_file(file("MEMBERS.CFD"));
  EXPECT_FALSE(run("{ENTER}FORMAT.TXT{ENTER}LIST.TXT{ENTER}MEMBERS{ENTER}"));
  EXPECT_EQ(m.text_at(1, 12, 44), "MEMBERS.CFD already is on file. Replace it? ");
  ctx = std::make_unique<ListContext>(m);
  EXPECT_FALSE(run("{ENTER}FORMAT.TXT{ENTER}LIST.TXT{ENTER}MEMBERS{ENTER}N"));  // the name is asked again
  EXPECT_EQ(read_file(file("MEMBERS.CFD")), members);
  // A text file that gives no card changes nothing, even after YES.
  write_file(file("EMPTY.TXT"), std::string("\x1A"));
  ctx = std::make_unique<ListContext>(m);
  ASSERT_TRUE(run("{ENTER}FORMAT.TXT{ENTER}EMPTY.TXT{ENTER}MEMBERS{ENTER}Y"));
  EXPECT_EQ(m.text_at(1, 12, 32), "NO CARD IMPORTED-NO FILE CHANGED");
  EXPECT_EQ(read_file(file("MEMBERS.CFD")), members);
  ctx = std::make_unique<ListContext>(m);
  ASSERT_TRUE(run("{ENTER}FORMAT.TXT{ENTER}LIST.TXT{ENTER}MEMBERS{ENTER}Y"));
  EXPECT_EQ(read_card_file(file("MEMBERS.CFD")).cards.size(), 3u);
}

TEST_F(ExportFixture, EscAtTheQuestionClosesTheTextFileAndAsksItsNameAgain) {
  ASSERT_FALSE(run("{DOWN}{ENTER}OUT.TXT{ENTER}{ESC}"));
  // Nothing was exported: no file is made, and no scratch file is left.
  EXPECT_FALSE(qs::test::file_exists(file("OUT.TXT")));
  EXPECT_FALSE(qs::test::file_exists(file("OUT.$$$")));
  EXPECT_EQ(ctx->slots.at(cardstore::slot::kTextFile).state, cardstore::SlotState::Closed);
  EXPECT_EQ(m.text_at(6, 12, 18), "DESTINATION FILE: ");
  EXPECT_EQ(m.text_at(6, 30, 8), "TEXTFILE");
  EXPECT_EQ(m.text_at(8, 12, 28), std::string(28, ' '));
}

TEST_F(ExportFixture, EscInTheSelectionAsksTheQuestionAgainWithoutTheEndByte) {
  ASSERT_FALSE(run("{DOWN}{ENTER}OUT.TXT{ENTER}NMEMBERS{ENTER}{ESC}"));
  EXPECT_EQ(m.text_at(8, 12, 28), "EXPORT FROM STANDARD FILES? ");
  EXPECT_TRUE(read_file(file("OUT.TXT")).empty());
  EXPECT_EQ(ctx->slots.at(cardstore::slot::kCardFile).state, cardstore::SlotState::Closed);
}

TEST_F(ExportFixture, FullDiskKeepsTheCardsWrittenAndNoEndByte) {
  const std::string one = expansion(cards[0]);
  m.disk().faults().write_budget = 3 * static_cast<std::int64_t>(one.size()) + 5;
  ASSERT_FALSE(run(std::string("{DOWN}{ENTER}OUT.TXT{ENTER}NMEMBERS{ENTER}") + kSelectAll));
  const std::vector<std::uint8_t> got = read_file(file("OUT.TXT"));
  EXPECT_EQ(std::string(got.begin(), got.end()), expansion(cards[0]) + expansion(cards[1]) + expansion(cards[2]));
  // The text file is gone from the slot: its name is asked again.
  EXPECT_EQ(m.text_at(6, 12, 18), "DESTINATION FILE: ");
}

// The text goes to the file many cards at a time; a disk that fills anywhere leaves the file as
// the card-by-card writer did: every card whose append fitted whole, then nothing of the next.
TEST_F(ExportFixture, FullDiskAnywhereKeepsTheCardsTheCardByCardWriterKept) {
  std::vector<std::size_t> ends;  // where each card's text ends in the whole export
  std::string whole;
  for (const CardRecord& c : cards) {
    whole += expansion(c);
    ends.push_back(whole.size());
  }
  const std::size_t first = ends[0], seg = ends[199];
  struct Row {
    const char* where;
    std::size_t budget;
  };
  const Row rows[] = {
      {"no room at all", 0},
      {"one byte", 1},
      {"a byte short of the first card", first - 1},
      {"the first card exactly", first},
      {"inside the second card", first + 3},
      {"the 100th card exactly", ends[99]},
      {"inside the 101st card", ends[99] + 1},
      {"a byte short of the first segment", seg - 1},
      {"the first segment exactly", seg},
      {"inside the second segment", ends[260] + 7},
      {"every card but no end byte", whole.size()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.where);
    std::filesystem::remove(file("OUT.TXT"));
    ctx = std::make_unique<ListContext>(m);
    m.disk().faults().write_budget = static_cast<std::int64_t>(row.budget);
    ASSERT_FALSE(run(std::string("{DOWN}{ENTER}OUT.TXT{ENTER}NMEMBERS{ENTER}") + kSelectAll));
    std::size_t kept = 0;
    for (std::size_t e : ends) if (e <= row.budget) kept = e;
    const std::vector<std::uint8_t> got = read_file(file("OUT.TXT"));
    EXPECT_EQ(std::string(got.begin(), got.end()), whole.substr(0, kept));
    EXPECT_FALSE(qs::test::file_exists(file("OUT.$$$")));
    EXPECT_EQ(m.text_at(6, 12, 18), "DESTINATION FILE: ");
  }
  m.disk().faults().write_budget.reset();
}

TEST_F(ExportFixture, AnExistingTextFileStaysWholeWhenTheDiskFills) {
  const std::vector<std::uint8_t> before = {'o', 'l', 'd', 0x1A};
  qs::test::write_file(file("OUT.TXT"), before);
  ::chmod(file("OUT.TXT").c_str(), 0600);
  m.disk().faults().write_budget = static_cast<std::int64_t>(expansion(cards[0]).size()) + 5;
  ASSERT_FALSE(run(std::string("{DOWN}{ENTER}OUT.TXT{ENTER}YNMEMBERS{ENTER}") + kSelectAll));
  EXPECT_EQ(read_file(file("OUT.TXT")), before);
  EXPECT_FALSE(qs::test::file_exists(file("OUT.$$$")));
  // A whole export takes its place and keeps its permission bits.
  m.disk().faults().write_budget.reset();
  ASSERT_TRUE(run(std::string("{DOWN}{ENTER}OUT.TXT{ENTER}YNMEMBERS{ENTER}") + kSelectAll));
  EXPECT_NE(read_file(file("OUT.TXT")), before);
  struct stat st {};
  ASSERT_EQ(::stat(file("OUT.TXT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Cards as the card form takes them: every text within its field's room, letters drawn from
// printable ASCII and the whole upper half of the PC character set (î 0x8C and ì 0x8D among
// them), separators, quotes and blanks included; dates from 1900 to 2079.
std::vector<CardRecord> any_letter_cards(int n) {
  std::mt19937 rng(22);
  auto letter = [&] {
    const unsigned r = rng() % (95 + 128);
    return static_cast<char>(r < 95 ? 0x20 + r : 0x80 + (r - 95));
  };
  auto text = [&](std::size_t most) {
    std::string t(rng() % (most + 1), ' ');
    for (char& c : t) c = letter();
    return t;
  };
  std::vector<CardRecord> cards;
  for (int i = 0; i < n; ++i) {
    CardRecord c;
    cardstore::CardText t;
    t[CardField::Title] = text(8);
    t[CardField::LastName] = text(14);
    t[CardField::FirstName] = text(30 - t[CardField::LastName].size());
    t[CardField::Middle] = text(30 - t[CardField::LastName].size() - t[CardField::FirstName].size());
    t[CardField::Company] = text(34);
    t[CardField::Street] = text(34);
    t[CardField::City] = text(18);
    t[CardField::State] = text(20 - t[CardField::City].size());
    std::size_t used = 0;
    for (int f = 1; f <= 7; ++f) used += t[static_cast<CardField>(f)].size();
    const std::size_t room = used >= 116 ? 0 : std::min<std::size_t>(116 - used, 132 - used - t[CardField::Title].size());
    t[CardField::Comments] = text(room);
    EXPECT_EQ(cardstore::pack_text(c, t), cardstore::PackResult::Ok);
    char digits[16];
    std::snprintf(digits, sizeof digits, "%09u", static_cast<unsigned>(rng() % 1000000000));
    cardstore::text_to_zip(digits, c);
    std::snprintf(digits, sizeof digits, "%010llu", static_cast<unsigned long long>(rng()) * 3u % 10000000000ull);
    cardstore::text_to_phone(digits, c);
    c.set_date1(static_cast<std::uint16_t>(rng()));
    c.set_date2(static_cast<std::uint16_t>(rng()));
    c.set_update_date(static_cast<std::uint16_t>(rng()));
    c.set_ref_nr(static_cast<std::uint16_t>(rng() % 10000));
    cards.push_back(c);
  }
  return cards;
}

// Names and places the old export lost or split: PC letters that are also the suite's marks,
// a separator in an address, quotes, titles and cities with full stops, names of more words.
std::vector<CardRecord> awkward_cards() {
  // Title, last, first, middle, company, address, city, state, comments.
  using Texts = std::array<std::string, cardstore::kCardFields>;
  auto card = [](const Texts& texts) {
    cardstore::CardText t;
    const CardField order[] = {CardField::Title,  CardField::LastName, CardField::FirstName,
                               CardField::Middle, CardField::Company,  CardField::Street,
                               CardField::City,   CardField::State,    CardField::Comments};
    for (std::size_t i = 0; i < texts.size(); ++i) t[order[i]] = texts[i];
    CardRecord c;
    EXPECT_EQ(cardstore::pack_text(c, t), cardstore::PackResult::Ok);
    return c;
  };
  const Texts given[] = {
      {"Mme", "Beno\x8Ct", "Luc\x8D" "a", "", "", "4 | 5 Bar St", "St. Louis", "MO", "Met at the fair, 1988"},
      {"Dr.", "van der Berg", "Mary Ann", "J.", "Quill & Ink, Inc.", "\"The Oaks\", 12 Elm St", "Z\x81rich", "",
       "Gr\x81\xE1" "e aus Z\x81rich; \x9A" "ber 38 Zeichen lang, \"ganz\""},
      {"", "O'Brien", "", "", "  leading blanks", "trailing blanks  ", ",", "\"", std::string(70, 'x')},
  };
  std::vector<CardRecord> cards;
  for (const Texts& t : given) cards.push_back(card(t));
  return cards;
}

void expect_same_cards(const std::vector<CardRecord>& got, const std::vector<CardRecord>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(cardstore::unpack_text(got[i]), cardstore::unpack_text(want[i])) << "card " << i;
    EXPECT_EQ(got[i], want[i]) << "card " << i;
  }
}

// EXPTFORM.CFS and IMPTFORM.TXT as shipped (found on drive A:, asked for nowhere): every card
// comes back byte for byte, whatever letters it holds.
TEST_F(ImportExportTest, ExportedListComesBackByteForByteThroughTheShippedFormats) {
  std::vector<CardRecord> cards = awkward_cards();
  for (const CardRecord& c : any_letter_cards(450)) cards.push_back(c);
  write_card_file(file("MEMBERS.CFD"), cards, cardstore::kKindOther);
  ASSERT_TRUE(run(std::string("{DOWN}{ENTER}LIST.TXT{ENTER}NMEMBERS{ENTER}") + kSelectAll));
  ASSERT_TRUE(run("{ENTER}A:IMPTFORM.TXT{ENTER}LIST.TXT{ENTER}BACK{ENTER}"));
  EXPECT_EQ(m.keys_left(), 0u);
  expect_same_cards(read_card_file(file("BACK.CFD")).cards, cards);
}

// IMPTFORM.TXT's [HEADER]: the first line is skipped only when it is a header row (a letter
// under the ZIP code or Reference Nr), so that a list without one loses no card.
TEST_F(ImportExportTest, TheShippedImportFormatSkipsAHeaderRowAndNoCard) {
  const std::string card = ",Lee,Ann,,,1 Main St,Austin,TX,78701,,,,,,0042\r\n";
  const std::string empty_card = ",Kim,Bo,,,,,,,,,,,,\r\n";
  struct Case {
    const char* what;
    std::string text;
    std::size_t cards;
  } cases[] = {
      {"the suite's header row", "title,last_name,first_name,middle,company,address,city,state,zip,phone,comments,"
                                 "date1,date2,updated,ref_nr\r\n" + card, 1},
      {"a spreadsheet's own names", "Title,Name,First,Mid,Org,Street,Town,State,ZIP Code,Tel,Notes,D1,D2,Upd,Ref\r\n" +
                                        card, 1},
      {"no header row", card + card, 2},
      {"no header row, the first card without ZIP and Reference Nr", empty_card + card, 2},
  };
  for (const Case& c : cases) {
    write_file(file("IN.CSV"), c.text);
    std::filesystem::remove(file("IN.CFD"));  // each case makes a new card file; none is asked to be replaced
    ASSERT_TRUE(run("{ENTER}IMPTFORM.TXT{ENTER}IN.CSV{ENTER}IN{ENTER}")) << c.what;
    EXPECT_EQ(read_card_file(file("IN.CFD")).cards.size(), c.cards) << c.what;
    ctx = std::make_unique<ListContext>(m);
  }
}

// F9 at IMPORT's format prompt lists the data directory and says where the shipped formats are.
TEST_F(ImportExportTest, TheFormatPromptsListingSaysWhereTheShippedFormatsAre) {
  EXPECT_FALSE(run("{ENTER}{F9}"));
  EXPECT_EQ(m.text_at(22, 12, 37), "IMPTFORM.TXT IMPTBAR.TXT ON DRIVE A: ");
}

// The shipped export is a spreadsheet's text, the layout cfdtool dump writes: the byte order
// mark, the header row, then comma-separated values in UTF-8, one card a line, every field
// whole, quoted where it must be, empty fields empty, a text that would be a formula behind an
// apostrophe, the ZIP code and Reference Nr as ="...", and no DOS end byte.
TEST_F(ImportExportTest, TheShippedExportIsCommaSeparatedUtf8) {
  std::vector<CardRecord> cards = awkward_cards();
  cards.push_back(make_card({.zip = "02982-0000", .last = "=HYPERLINK(\"http://x/?\"&A1)", .first = "'@x",
                             .city = "", .state = "", .comments = "-5", .street = "", .phone = "(401) 555-1234",
                             .ref = 3,
                             .date1 = static_cast<std::uint16_t>(cardstore::day_number_from_calendar(88, 6, 26))}));
  cards.back().set_date2(0);
  cards.back().set_update_date(0);
  write_card_file(file("MEMBERS.CFD"), cards, cardstore::kKindOther);
  ASSERT_TRUE(run(std::string("{DOWN}{ENTER}LIST.TXT{ENTER}NMEMBERS{ENTER}") + kSelectAll));
  const std::vector<std::uint8_t> got = read_file(file("LIST.TXT"));
  const std::string text(got.begin(), got.end());
  const std::string empty = ",,,,\"=\"\"0000\"\"\"\r\n";
  EXPECT_EQ(text,
            "\xEF\xBB\xBFtitle,last_name,first_name,middle,company,address,city,state,zip,phone,comments,date1,date2,"
            "updated,ref_nr\r\n"
            "Mme,Beno\xC3\xAEt,Luc\xC3\xAC" "a,,,4 | 5 Bar St,St. Louis,MO,,,\"Met at the fair, 1988\"" + empty +
                "Dr.,van der Berg,Mary Ann,J.,\"Quill & Ink, Inc.\",\"\"\"The Oaks\"\", 12 Elm St\",Z\xC3\xBCrich,,,,"
                "\"Gr\xC3\xBC\xC3\x9F" "e aus Z\xC3\xBCrich; \xC3\x9C" "ber 38 Zeichen lang, \"\"ganz\"\"\"" + empty +
                ",O'Brien,,,\"  leading blanks\",\"trailing blanks  \",\",\",\"\"\"\",,," + std::string(70, 'x') + empty +
                ",\"'=HYPERLINK(\"\"http://x/?\"\"&A1)\",''@x,,,,,,\"=\"\"02982\"\"\",(401) 555-1234,'-5,1988-06-26,"
                ",,\"=\"\"0003\"\"\"\r\n");
}

// The shipped export opened in LibreOffice and saved again: the byte order mark gives its letters
// right, ZIP codes and Reference Nrs keep their leading zeros (the spreadsheet saves them as
// 02982 and 0003), a text that a spreadsheet would run as a formula stays text; IMPORT through IMPTFORM.TXT takes what the spreadsheet saves back to
// the very cards exported.
TEST_F(ImportExportTest, TheShippedExportGoesThroughASpreadsheetAndBackUnchanged) {
  if (!qs::test::have_soffice()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  std::vector<CardRecord> cards = awkward_cards();
  cards.push_back(make_card({.zip = "02982-0000", .last = "@SUM(A1)", .first = "M\x81ller",
                             .comments = "=HYPERLINK(\"http://x/?\"&A1)", .phone = "(401) 555-1234", .ref = 3,
                             .date1 = static_cast<std::uint16_t>(cardstore::day_number_from_calendar(88, 6, 26))}));
  write_card_file(file("MEMBERS.CFD"), cards, cardstore::kKindOther);
  ASSERT_TRUE(run(std::string("{DOWN}{ENTER}LIST.TXT{ENTER}NMEMBERS{ENTER}") + kSelectAll));
  const std::vector<std::uint8_t> exported = read_file(file("LIST.TXT"));
  std::string strings;
  const auto back = qs::test::through_spreadsheet(dir.path(), "LIST", std::string(exported.begin(), exported.end()),
                                                  &strings);
  ASSERT_TRUE(back) << "soffice could not convert the export";
  if (!strings.empty()) {
    EXPECT_NE(strings.find(">title<"), std::string::npos);  // the byte order mark is no part of a cell
    EXPECT_NE(strings.find("M\xC3\xBCller"), std::string::npos);
    EXPECT_NE(strings.find("&apos;=HYPERLINK("), std::string::npos);
    EXPECT_NE(strings.find("&apos;@SUM(A1)"), std::string::npos);
  }
  EXPECT_NE(back->find(",02982,"), std::string::npos) << *back;
  EXPECT_NE(back->find(",0003"), std::string::npos) << *back;
  write_file(file("BACK.CSV"), *back);
  ASSERT_TRUE(run("{ENTER}IMPTFORM.TXT{ENTER}BACK.CSV{ENTER}BACK{ENTER}"));
  expect_same_cards(read_card_file(file("BACK.CFD")).cards, cards);
}

// Lists exported before with the bar-separated pair (EXPTBAR.CFS, a user's EXPTFORM.CFS in the
// data directory) still come back through its import format IMPTBAR.TXT, as far as that pair
// carries them: one-word names, titles and cities without full stops, comments of one line.
TEST_F(ImportExportTest, TheBarSeparatedPairStillReadsItsOwnLists) {
  std::vector<CardRecord> cards;
  for (int i = 0; i < 30; ++i) {
    cards.push_back(make_card({.zip = std::to_string(10000 + i) + "-0042",
                               .last = "Smith" + std::to_string(i),
                               .first = "Ann",
                               .city = "New York",
                               .state = "NY",
                               .comments = "Member since 1987",
                               .title = "Dr",
                               .street = std::to_string(i) + " Elm St., Apt 3",
                               .ref = static_cast<std::uint16_t>(i),
                               .date1 = static_cast<std::uint16_t>(30000 + i)}));
  }
  // A comment longer than a line goes on on the next one, which the import format reads past;
  // that line beginning with the letter î is no page break, and no card of its own.
  const std::string line1 = "Joined 1987, moved to the island of the";
  cards.push_back(make_card({.zip = "10099-0042", .last = "\x8Cle", .first = "Beno\x8Ct", .comments = line1.substr(0, 38) + "\x8Cle de R\x82", .ref = 99}));
  write_card_file(file("MEMBERS.CFD"), cards, cardstore::kKindOther);
  write_file(file("EXPTFORM.CFS"), read_file(shipped("EXPTBAR.CFS")));
  ASSERT_TRUE(run(std::string("{DOWN}{ENTER}LIST.TXT{ENTER}NMEMBERS{ENTER}") + kSelectAll));
  ASSERT_TRUE(run("{ENTER}A:IMPTBAR.TXT{ENTER}LIST.TXT{ENTER}BACK{ENTER}"));
  const std::vector<CardRecord> back = read_card_file(file("BACK.CFD")).cards;
  ASSERT_EQ(back.size(), cards.size());
  for (std::size_t i = 0; i < cards.size(); ++i) {
    if (i + 1 == cards.size()) {
      EXPECT_EQ(text_of(back[i], CardField::LastName), "\x8Cle");
      EXPECT_EQ(text_of(back[i], CardField::FirstName), "Beno\x8Ct");
      EXPECT_EQ(text_of(back[i], CardField::Comments), line1.substr(0, 38));
      EXPECT_EQ(back[i].ref_nr(), 99);
      continue;
    }
    EXPECT_EQ(cardstore::unpack_text(back[i]), cardstore::unpack_text(cards[i])) << "card " << i;
    EXPECT_EQ(cardstore::zip_to_text(back[i]), cardstore::zip_to_text(cards[i])) << "card " << i;
    EXPECT_EQ(back[i].date1(), cards[i].date1()) << "card " << i;
    EXPECT_EQ(back[i].ref_nr(), cards[i].ref_nr()) << "card " << i;
  }
}

}  // namespace
}  // namespace qs::listops::test

namespace qs::listops::test {
namespace {

// From QSETLIST's panel: FILES, then IMPORT/EXPORT FILES, under its title.
TEST(ImportExportFromQsetlist, TheDispatcherOpensTheDialogue) {
  qs::test::TempDir dir;
  HeadlessMachine m(dir.path());
  m.set_idle_limit_seconds(1);
  m.type("{DOWN}{ENTER}");
  EXPECT_THROW(run_qsetlist(m, 5), qs::KeysExhausted);
  EXPECT_EQ(m.text_at(3, 33, 18), "FILE IMPORT/EXPORT");
  EXPECT_EQ(m.text_at(4, 12, 15), "FUNCTION IMPORT");
  EXPECT_EQ(m.text_at(5, 21, 6), "EXPORT");
}

}  // namespace
}  // namespace qs::listops::test
