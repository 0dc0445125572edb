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
#include "listops/merge_codes.h"
#include "listops/qsetlist.h"
#include "listops/import_conversions.h"
#include "platform/chain_exit.h"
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
  void ship(const std::string& name) { write_file(file(name), read_file(shipped(name))); }
};

// 450 records of three lines, with or without the closing 0x1A.
std::string three_line_records(int n, bool end_byte) {
  std::string text;
  for (int i = 0; i < n; ++i) {
    char zip[8];
    std::snprintf(zip, sizeof zip, "%05d", 10000 + i);
    text += "Mr. Card" + std::to_string(i) + " Person\r\n" + std::to_string(i + 1) + " Main St\r\nAustin, TX " + zip +
            "\r\n";
  }
  if (end_byte) text += "\x1A";
  return text;
}

constexpr const char* kThreeLineFormat = "REC=3\r\n1:V[Nameline]|\r\n2:V[Address]|\r\n3:V[City],V[State] V[ZZZZZ]|\r\n";

TEST_F(ImportExportTest, ImportWritesBlocksOf200InRecordOrder) {
  for (const bool end_byte : {true, false}) {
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

struct ExportFixture : ImportExportTest {
  std::vector<CardRecord> cards = numbered_cards(10000, 450);
  void SetUp() override {
    ImportExportTest::SetUp();
    write_card_file(file("MEMBERS.CFD"), cards, cardstore::kKindOther);
    ship("EXPTFORM.CFS");
  }
  std::string expansion(const CardRecord& c) {
    const std::vector<std::uint8_t> format = read_file(shipped("EXPTFORM.CFS"));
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

TEST_F(ExportFixture, NoMatchingCardLeavesOnlyTheEndByte) {
  ASSERT_TRUE(run(std::string("{DOWN}{ENTER}OUT.TXT{ENTER}NMEMBERS{ENTER}") + kSelectNobody));
  EXPECT_EQ(m.text_at(2, 12, 32), "NO CARDS MEET SELECTION CRITERIA");
  EXPECT_EQ(read_file(file("OUT.TXT")), std::vector<std::uint8_t>{0x1A});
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

TEST_F(ExportFixture, AnExistingTextFileStaysWholeWhenTheDiskFills) {
  const std::vector<std::uint8_t> before = {'o', 'l', 'd', 0x1A};
  qs::test::write_file(file("OUT.TXT"), before);
  ::chmod(file("OUT.TXT").c_str(), 0600);
  m.disk().faults().write_budget = static_cast<std::int64_t>(expansion(cards[0]).size()) + 5;
  ASSERT_FALSE(run(std::string("{DOWN}{ENTER}OUT.TXT{ENTER}NMEMBERS{ENTER}") + kSelectAll));
  EXPECT_EQ(read_file(file("OUT.TXT")), before);
  EXPECT_FALSE(qs::test::file_exists(file("OUT.$$$")));
  // A whole export takes its place and keeps its permission bits.
  m.disk().faults().write_budget.reset();
  ASSERT_TRUE(run(std::string("{DOWN}{ENTER}OUT.TXT{ENTER}NMEMBERS{ENTER}") + kSelectAll));
  EXPECT_NE(read_file(file("OUT.TXT")), before);
  struct stat st {};
  ASSERT_EQ(::stat(file("OUT.TXT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Cards the conversions carry exactly: one-word names, titles, states; cities without commas or
// periods; comments of one line; dates of the twentieth century.
std::vector<CardRecord> round_trip_cards(int n) {
  static const char* kTitles[] = {"", "Mr", "Mrs", "Ms", "Dr", "Prof", "Rev"};
  static const char* kLast[] = {"Smith", "O'Brien", "McDonald", "Nguyen", "Kowalski", "Lee"};
  static const char* kFirst[] = {"Ann", "John", "Mary", "Robert", "Li", ""};
  static const char* kMiddle[] = {"", "A", "J", "Lee"};
  static const char* kCompany[] = {"", "Acme Supply Co.", "Quill & Ink, Inc.", "Tri-County Electric"};
  static const char* kCity[] = {"Austin", "New York", "Salt Lake City", "Des Moines", ""};
  static const char* kState[] = {"TX", "NY", "UT", "IA", ""};
  static const char* kComments[] = {"", "Member since 1987", "Call before visiting; dog in the yard!"};
  std::mt19937 rng(7);
  auto pick = [&](auto& list) { return std::string(list[rng() % std::size(list)]); };
  std::vector<CardRecord> cards;
  for (int i = 0; i < n; ++i) {
    CardRecord c;
    cardstore::CardText t;
    t[CardField::Title] = pick(kTitles);
    t[CardField::LastName] = pick(kLast);
    t[CardField::FirstName] = pick(kFirst);
    t[CardField::Middle] = pick(kMiddle);
    t[CardField::Company] = pick(kCompany);
    t[CardField::Street] = std::to_string(rng() % 9999 + 1) + " Elm St., Apt " + std::to_string(i);
    t[CardField::City] = pick(kCity);
    t[CardField::State] = pick(kState);
    t[CardField::Comments] = pick(kComments);
    EXPECT_EQ(cardstore::pack_text(c, t), cardstore::PackResult::Ok);
    char digits[16];
    std::snprintf(digits, sizeof digits, "%09u", static_cast<unsigned>(rng() % 1000000000));
    cardstore::text_to_zip(digits, c);
    std::snprintf(digits, sizeof digits, "%010llu", static_cast<unsigned long long>(rng()) * 3u % 10000000000ull);
    cardstore::text_to_phone(digits, c);
    c.set_date1(static_cast<std::uint16_t>(rng() % 36524));  // 1900 to 1999
    c.set_date2(static_cast<std::uint16_t>(rng() % 36524));
    c.set_update_date(static_cast<std::uint16_t>(rng() % 36524));
    c.set_ref_nr(static_cast<std::uint16_t>(rng() % 10000));
    cards.push_back(c);
  }
  return cards;
}

TEST_F(ImportExportTest, ExportedListComesBackUnchangedThroughTheShippedFormats) {
  const std::vector<CardRecord> cards = round_trip_cards(450);
  write_card_file(file("MEMBERS.CFD"), cards, cardstore::kKindOther);
  // EXPTFORM.CFS is found on the system diskette (any key at the message); the import format
  // is named there too.
  ASSERT_TRUE(run(std::string("{DOWN}{ENTER}{ENTER}LIST.TXT{ENTER}NMEMBERS{ENTER}") + kSelectAll));
  ASSERT_TRUE(run("{ENTER}A:IMPTFORM.TXT{ENTER}LIST.TXT{ENTER}BACK{ENTER}"));
  const CardFileImage img = read_card_file(file("BACK.CFD"));
  ASSERT_EQ(img.cards.size(), cards.size());
  for (std::size_t i = 0; i < cards.size(); ++i) {
    const CardRecord& a = cards[i];
    const CardRecord& b = img.cards[i];
    EXPECT_EQ(cardstore::unpack_text(b), cardstore::unpack_text(a)) << "card " << i;
    EXPECT_EQ(cardstore::zip_to_text(b), cardstore::zip_to_text(a)) << "card " << i;
    EXPECT_EQ(cardstore::phone_to_text(b), cardstore::phone_to_text(a)) << "card " << i;
    EXPECT_EQ(b.date1(), a.date1()) << "card " << i;
    EXPECT_EQ(b.date2(), a.date2()) << "card " << i;
    EXPECT_EQ(b.update_date(), a.update_date()) << "card " << i;
    EXPECT_EQ(b.ref_nr(), a.ref_nr()) << "card " << i;
    EXPECT_EQ(b, a) << "card " << i;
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
