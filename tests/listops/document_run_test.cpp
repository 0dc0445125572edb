// Form letters and lists: documents read with their settings trailer, printed card by card with
// the left margin and page length, and the closing form feed of a form letter run.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cardstore/file_slot.h"
#include "cardstore/printer_parameters.h"
#include "printing/document.h"
#include "listops/list_help.h"
#include "printing/print_run.h"
#include "printing/print_settings.h"
#include "vocabulary/chain_exit.h"
#include "platform/headless_machine.h"
#include "print_fixtures.h"
#include "support/temp_dir.h"
#include "ui/dialogue.h"

namespace qs::listops {
namespace {

using cardstore::CardRecord;
using print_test::make_card;
using print_test::numbered_card;

struct DocBench {
  qs::test::TempDir dir;
  qs::test::TempDir sysdir;
  HeadlessMachine m{dir.path(), sysdir.path()};
  ui::Dialogue d{m, [](ui::Dialogue& dd, int n) { list_help(dd, n); }};
  cardstore::FileSlotTable slots{m, d.screen()};
  cardstore::PrinterParameters params = cardstore::PrinterParameters::defaults();
  std::uint8_t sample_n = 1;
  std::unique_ptr<DocumentBuffer> doc = std::make_unique<DocumentBuffer>();
  MergeTable table;

  void load_text(const std::string& text) {
    std::copy(text.begin(), text.end(), doc->raw.begin() + 2);
    doc->length = text.size();
    prepare_document(*doc, params, table);
  }
  std::string printed() { return m.buffer_printer().text(); }
  bool letters(const std::string& keys, const std::vector<CardRecord>& cards, bool list = false) {
    m.type(keys);
    DocumentRun run({d, slots, params, sample_n, 31685}, *doc, table, list);
    print_test::feed_segments(run, cards);
    run.finish(run.escaped());
    return !run.escaped();
  }
};

std::string twenty_line_letter() {
  std::string t = "Dear [Firstname],\r\n";
  for (int i = 2; i <= 20; ++i) t += "Line " + std::to_string(i) + "\r\n";
  return t + "[FF]";
}

std::string printed_letter(const std::string& first, int margin) {
  const std::string m(static_cast<std::size_t>(margin), ' ');
  std::string t = m + "Dear " + first + ",\r\n";
  for (int i = 2; i <= 20; ++i) t += m + "Line " + std::to_string(i) + "\r\n";
  return t + std::string(46, '\n') + m + "\r";
}

// Keys of the documents dialogue: margin, lines per page, no option commands, ALL SELECTED.
std::string doc_keys(int margin, int lines) {
  return std::to_string(margin) + "{ENTER}" + std::to_string(lines) + "{ENTER}N{DOWN}{ENTER}";
}

TEST(DocumentRun, ALetterEndingInFfFillsItsPageAndTheRunEndsWithAFormFeed) {
  DocBench b;
  b.load_text(twenty_line_letter());
  ASSERT_TRUE(b.letters(doc_keys(0, 66), {make_card({.first = "Ann"}), make_card({.first = "Bob"})}));
  EXPECT_EQ(b.printed(), printed_letter("Ann", 0) + printed_letter("Bob", 0) + "\x0C");
}

// Nothing reached the printer in such a run (no settings, no option commands): a closing form
// feed would only eject a blank sheet.
TEST(DocumentRun, AFormLetterRunWithNoCardsSendsNothing) {
  DocBench b;
  b.load_text("Dear [Lastname],\r\n");
  EXPECT_TRUE(b.letters("", {}));
  EXPECT_EQ(b.printed(), "");
  EXPECT_EQ(b.m.keys_left(), 0u);
}

TEST(DocumentRun, MarginOnEveryLineAndAutoLineFeed) {
  DocBench b;
  b.params.set_auto_line_feed(true);
  b.load_text("A\r\nB\r\n[FF]\r\nC");
  ASSERT_TRUE(b.letters(doc_keys(3, 4), {make_card({})}));
  // No line feeds: the printer feeds on carriage return; the page break is filled with them.
  EXPECT_EQ(b.printed(), "   A\r   B\r   \r\r   C\r\x0C");
}

TEST(DocumentRun, ListsRunOnWithoutAClosingFormFeed) {
  DocBench b;
  b.load_text("[Lastname], [Firstname]  [(AAA) EEE-NNNN]\r\n");
  ASSERT_TRUE(b.letters(doc_keys(0, 66), {numbered_card(1), numbered_card(2)}, true));
  EXPECT_EQ(b.printed(), "Name1, Ann  (000) 000-0000\r\n\rName2, Ann  (000) 000-0000\r\n\r");
}

// Card text and the document's letters print as they are; only the document's own line ends and
// page breaks move the paper, and a file written on Linux (lone line feeds) keeps its margin.
TEST(DocumentRun, PcLettersPrintAsTheyAreAndLoneLineFeedsEndLines) {
  const struct {
    const char* what;
    std::string doc;
    CardRecord card;
    std::string want;
  } cases[] = {
      {"i grave and i circumflex in the card", "Dear [Firstname] [Lastname],\r\n",
       make_card({.first = "Luc\x8D" "a", .last = "Beno\x8Ct"}), "  Dear Luc\x8D" "a Beno\x8Ct,\r\n\r"},
      {"letters of the document", "Gr\x81\xE1" "e aus Z\x81rich\r\n\x9A" "ber [Lastname]\r\n",
       make_card({.last = "Lee"}), "  Gr\x81\xE1" "e aus Z\x81rich\r\n  \x9A" "ber Lee\r\n\r"},
      {"a letter with lone line feeds", "Dear [Lastname],\n\nSee you.\n", make_card({.last = "Lee"}),
       "  Dear Lee,\r\n  \r\n  See you.\r\n\r"},
      {"the soft line end of the typewriter", "one\x8D\ntwo\r\n", make_card({}), "  one\r\n  two\r\n\r"},
  };
  for (const auto& c : cases) {
    DocBench b;
    b.load_text(c.doc);
    ASSERT_TRUE(b.letters(doc_keys(2, 66), {c.card}, true)) << c.what;
    EXPECT_EQ(b.printed(), c.want) << c.what;
  }
}

// A letter written on Linux in UTF-8 takes the PC's letters, as the cards hold theirs: the ü of
// the letter and the ü of the card are one byte on paper. A PC text, and a typewriter document
// with its settings trailer, print as they are.
TEST(DocumentRun, AUtf8LetterPrintsWithThePcLettersOfTheCards) {
  std::string trailer(512, '\0');
  trailer[0] = '\x1A';
  const struct {
    const char* what;
    std::string doc;
    std::string want;
  } cases[] = {
      {"UTF-8", "Gr\xC3\xBC\xC3\x9F" "e,\nLieber [Firstname]\n", "  Gr\x81\xE1" "e,\r\n  Lieber J\x81rgen\r\n\r"},
      {"the PC's text", "Gr\x81\xE1" "e,\r\nLieber [Firstname]\r\n", "  Gr\x81\xE1" "e,\r\n  Lieber J\x81rgen\r\n\r"},
      // An arrow is the end byte 0x1A among the PC's glyphs: as a letter it is one the PC lacks.
      {"a byte order mark, letters the PC lacks", "\xEF\xBB\xBF" "5 \xE2\x82\xAC \xE2\x86\x92 [Firstname]\n",
       "  5 ? ? J\x81rgen\r\n\r"},
      {"i grave at a line end stays a letter", "cos\xC3\xAC\n[Firstname]\n", "  cos\x8D\r\n  J\x81rgen\r\n\r"},
      {"a typewriter document is the PC's text", "\xC3\xBC\r\n\x1A" + std::string(30, 'x') + trailer,
       "  \xC3\xBC\r\n\r"},
  };
  for (const auto& c : cases) {
    DocBench b;
    b.load_text(c.doc);
    ASSERT_TRUE(b.letters(doc_keys(2, 66), {make_card({.first = "J\x81rgen"})}, true)) << c.what;
    EXPECT_EQ(b.printed(), c.want) << c.what;
  }
}

TEST(DocumentRun, SettingsCodesOfTheDocumentAreTheDialogueDefaults) {
  DocBench b;
  b.load_text("[LEFT MARGIN=2][PAGE=3]x\r\n");
  EXPECT_EQ(b.params.entry(1).left_margin, 2);
  EXPECT_EQ(b.params.entry(1).lines_per_page, 3);
  // ENTER keeps both numbers.
  ASSERT_TRUE(b.letters("{ENTER}{ENTER}N{DOWN}{ENTER}", {make_card({})}));
  EXPECT_EQ(b.printed(), "  x\r\n\r\x0C");
}

// A document saved by the typewriter ends with [LEFT MARGIN=nn][PAGE=nn], the end mark and the
// settings block. After a body that fills the table of 30 codes those two still print nothing and
// still set the dialogue's defaults; an ordinary 31st code stays text.
TEST(DocumentRun, TheTypewritersSettingsCodesStaySilentAfterAFullTable) {
  const struct {
    int body_codes;
    std::string want_line;
  } cases[] = {
      {29, std::string(29, 'X')},
      {30, std::string(30, 'X')},
      {31, std::string(30, 'X') + "[City]"},
  };
  for (const auto& c : cases) {
    std::string body;
    for (int i = 0; i < c.body_codes; ++i) body += "[City]";
    std::string settings(511, '\0');  // no option commands
    DocBench b;
    b.load_text(body + "\r\n[LEFT MARGIN=03][PAGE=40]\x1A" + settings);
    EXPECT_EQ(b.params.entry(1).left_margin, 3) << c.body_codes;
    EXPECT_EQ(b.params.entry(1).lines_per_page, 40) << c.body_codes;
    ASSERT_TRUE(b.letters("{ENTER}{ENTER}N{DOWN}{ENTER}", {make_card({.city = "X"})})) << c.body_codes;
    EXPECT_EQ(b.printed(), "   " + c.want_line + "\r\n\r\x0C") << c.body_codes;
  }
}

TEST(DocumentRun, ProofPrintsTheFirstCardThenSampleN) {
  DocBench b;
  b.load_text("[Lastname]\r\n");
  std::vector<CardRecord> cards;
  for (int i = 1; i <= 5; ++i) cards.push_back(numbered_card(i));
  // PROOF (the default), then SAMPLE N with 2: cards 2 and 4.
  ASSERT_TRUE(b.letters("0{ENTER}{ENTER}N{ENTER}{DOWN}{DOWN}{ENTER}2{ENTER}", cards));
  EXPECT_EQ(b.printed(), "Name1\r\n\rName2\r\n\rName4\r\n\r\x0C");
}

TEST(DocumentTrailer, OptionCommandsOfTheTrailerReplaceTheDocumentsEntry) {
  std::string file = "Hello\r\n\x1A" + std::string(40, 'x');  // more than 540 bytes with the trailer
  std::string trailer(512, '\0');
  trailer[0] = '\x1A';
  trailer[15] = 4;
  trailer.replace(16, 4, "ESCE");
  file = std::string(60, 'y') + file + trailer;
  DocBench b;
  b.load_text(file);
  EXPECT_EQ(b.params.entry(1).option_commands, "ESCE");
  EXPECT_EQ(b.params.entry(1).option_commands_flag, 1);
  EXPECT_EQ(b.params.entry(0).option_commands, "ESC!A");  // labels untouched

  trailer[15] = 0;
  DocBench empty;
  empty.params.set_entry(1, [&] {
    auto e = empty.params.entry(1);
    e.option_commands_flag = 1;
    return e;
  }());
  empty.load_text(std::string(60, 'y') + "Hi\r\n\x1A" + std::string(40, 'x') + trailer);
  EXPECT_EQ(empty.params.entry(1).option_commands_flag, 0);

  // 540 bytes or fewer: no trailer.
  EXPECT_FALSE(trailer_options(std::vector<std::uint8_t>(540, 0x1A)).present);
  EXPECT_TRUE(trailer_options(std::vector<std::uint8_t>(541, 0x1A)).present);
}

TEST(DocumentFile, LongFilesAreCutAndAMissingListFormatComesFromDriveA) {
  DocBench b;
  qs::test::write_file(b.dir.file("BIG"), std::string(20000, 'a'));
  b.slots.set_name(cardstore::slot::kTextFile, "BIG");
  ASSERT_EQ(open_document(b.d, b.slots, DocumentSource::FormLetter, *b.doc), OpenResult::Loaded);
  EXPECT_EQ(b.doc->length, kDocumentMax);

  // Found on drive A: at once: the system diskette is not asked for (no key is waiting).
  qs::test::write_file(b.sysdir.file("DRECFORM.CFS"), std::string("[Lastname]\r\n\x1A"));
  b.slots.set_name(cardstore::slot::kTextFile, "DRECFORM.CFS");
  ASSERT_EQ(open_document(b.d, b.slots, DocumentSource::ListFormat, *b.doc), OpenResult::Loaded);
  EXPECT_EQ(std::string(b.doc->text().begin(), b.doc->text().end()), "[Lastname]\r\n\x1A");
  EXPECT_EQ(b.slots.at(cardstore::slot::kTextFile).name, "A:DRECFORM.CFS");
  EXPECT_EQ(b.m.count_tones(ToneUse::Alert), 0u);
  // A user's own copy in the data directory comes first.
  qs::test::write_file(b.dir.file("DRECFORM.CFS"), std::string("mine\x1A"));
  b.slots.set_name(cardstore::slot::kTextFile, "DRECFORM.CFS");
  ASSERT_EQ(open_document(b.d, b.slots, DocumentSource::ListFormat, *b.doc), OpenResult::Loaded);
  EXPECT_EQ(std::string(b.doc->text().begin(), b.doc->text().end()), "mine\x1A");
}

// The cut at 16,000 bytes may fall inside a UTF-8 letter: the letters before it are still
// taken as the PC's.
TEST(DocumentFile, AUtf8FileCutInsideALetterKeepsItsLetters) {
  DocBench b;
  const std::string head = "Gr\xC3\xBC\xC3\x9F" "e\n";
  qs::test::write_file(b.dir.file("LONG"), head + std::string(kDocumentMax - head.size() - 1, 'a') + "\xC3\xBC!");
  b.slots.set_name(cardstore::slot::kTextFile, "LONG");
  ASSERT_EQ(open_document(b.d, b.slots, DocumentSource::FormLetter, *b.doc), OpenResult::Loaded);
  MergeTable table;
  prepare_document(*b.doc, b.params, table);
  const std::string text(b.doc->text().begin(), b.doc->text().end());
  EXPECT_EQ(text.substr(0, 6), "Gr\x81\xE1" "e\n");
  EXPECT_EQ(text.size(), kDocumentMax - 3);  // two letters of one byte each; the cut one is gone
}

TEST(DocumentFile, TheSystemDisketteIsAskedForOnlyWhenDriveALacksTheFile) {
  DocBench b;
  b.slots.set_name(cardstore::slot::kTextFile, "RLDXFORM.CFS");
  // The message; meanwhile the file is put on drive A:, and any key finds it there.
  b.m.type("x");
  EXPECT_THROW((void)open_document(b.d, b.slots, DocumentSource::ListFormat, *b.doc), KeysExhausted);
  EXPECT_NE(b.m.dump().find("INSERT QUILLSET SYSTEM DISKETTE IN DRIVE A:"), std::string::npos);
  qs::test::write_file(b.sysdir.file("RLDXFORM.CFS"), std::string("[City]\x1A"));
  b.m.type("x");
  ASSERT_EQ(open_document(b.d, b.slots, DocumentSource::ListFormat, *b.doc), OpenResult::Loaded);
  EXPECT_EQ(std::string(b.doc->text().begin(), b.doc->text().end()), "[City]\x1A");
}

TEST(DocumentFile, MissingFilesAskAgainOrAbort) {
  DocBench b;
  b.slots.set_name(cardstore::slot::kTextFile, "NOSUCH");
  b.m.type("x");
  EXPECT_EQ(open_document(b.d, b.slots, DocumentSource::FormLetter, *b.doc), OpenResult::Respecify);
  b.m.type("{ESC}");
  EXPECT_EQ(open_document(b.d, b.slots, DocumentSource::FormLetter, *b.doc), OpenResult::Abort);
  b.slots.set_name(cardstore::slot::kTextFile, "NOFORM.CFS");
  b.m.type("x{ESC}");  // A: has none either; ESC at the second message
  EXPECT_EQ(open_document(b.d, b.slots, DocumentSource::ListFormat, *b.doc), OpenResult::Abort);
}

TEST(ShippedListFormats, EachFillsItsStock) {
  struct Case {
    const char* file;
    int margin;
    int lines_per_card;
  } cases[] = {{"DRECFORM.CFS", 5, 5}, {"FONEFORM.CFS", 10, 1}, {"CARDFORM.CFS", 3, 18}, {"RLDXFORM.CFS", 2, 13}};
  for (const Case& c : cases) {
    DocBench b;
    const auto bytes = qs::test::read_file(std::string(QUILLSET_SOURCE_DIR) + "/data/" + c.file);
    b.load_text(std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(b.params.entry(1).left_margin, c.margin) << c.file;
    auto card = make_card({.first = "Ann", .last = "Lee", .company = "Acme", .street = "1 Main St",
                           .city = "Austin", .state = "TX", .zip = "78701", .comments = "Met at the fair"});
    ASSERT_TRUE(b.letters("{ENTER}{ENTER}N{DOWN}{ENTER}", {card, card}, true)) << c.file;
    const std::string out = b.printed();
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2 * c.lines_per_card) << c.file;
    const std::string margin(static_cast<std::size_t>(c.margin), ' ');
    EXPECT_TRUE(out.find(margin + "Lee, Ann") != std::string::npos ||
                out.find(margin + "(000) 000-0000   Lee, Ann") != std::string::npos)
        << c.file;
    EXPECT_EQ(out.find('['), std::string::npos) << c.file;
  }
}

TEST(PrinterParameterFile, DefaultsWhenMissingAndWrittenOnlyWhenChanged) {
  DocBench b;
  auto p = load_printer_parameters(b.slots);
  EXPECT_EQ(p.bytes(), cardstore::PrinterParameters::defaults().bytes());

  // An unchanged dialogue (ENTER on everything, ALL SELECTED already stored) writes nothing.
  auto e = b.params.entry(1);
  e.print_control = 1;
  b.params.set_entry(1, e);
  b.load_text("x");
  ASSERT_TRUE(b.letters("{ENTER}{ENTER}N{ENTER}", {make_card({})}));
  EXPECT_FALSE(qs::test::file_exists(b.dir.file("PRNPARAM.CFS")));

  // A changed margin is written, and read back.
  ASSERT_TRUE(b.letters("7{ENTER}{ENTER}N{ENTER}", {make_card({})}));
  ASSERT_TRUE(qs::test::file_exists(b.dir.file("PRNPARAM.CFS")));
  p = load_printer_parameters(b.slots);
  EXPECT_EQ(p.entry(1).left_margin, 7);
  EXPECT_EQ(p.bytes(), b.params.bytes());
}

}  // namespace
}  // namespace qs::listops
