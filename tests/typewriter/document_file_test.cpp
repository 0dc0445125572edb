#include <cerrno>

#include "typewriter/document_file.h"

#include "typewriter_fixture.h"

namespace qs::typewriter {
namespace {

using test_support::P;
using test_support::TypewriterTest;

using Bytes = std::vector<std::uint8_t>;

Bytes bytes_of(const std::string& s) { return Bytes(s.begin(), s.end()); }

struct DocumentFileTest : TypewriterTest {
  Bytes file(const std::string& name) { return qs::test::read_file(dir.file(name)); }
  // GET of a file holding `text`: the lines of the work space, blank ones at its end left out.
  std::vector<std::string> lines_got(const std::string& text) {
    // Each call replaces IN.TXT and loads it over the document before it, so in a table of cases a
    // line left over from the previous case would show up as a difference.
    qs::test::write_file(dir.file("IN.TXT"), text);
    run("{F9}{F2}IN.TXT{ENTER}");
    std::vector<std::string> got;
    for (int n = 1; n <= tw->last(); ++n) got.push_back(line(n));
    while (!got.empty() && got.back().empty()) got.pop_back();
    return got;
  }
};

TEST_F(DocumentFileTest, SaveOfAOneLineDocumentGivesTheExactBytes) {
  run("Hello{ENTER}{F9}{F1}LETTER{ENTER}");
  Bytes got = file("LETTER");
  Bytes want = bytes_of("Hello\r\n[LEFT MARGIN=05][PAGE=66]\x1A");
  // The text "Hello" and its line end take 7 bytes, the two bracketed settings 25 and the end byte
  // 1, which makes 33; with the 511 bytes behind them the file has 544.
  ASSERT_EQ(got.size(), want.size() + 511);
  EXPECT_EQ(Bytes(got.begin(), got.begin() + static_cast<long>(want.size())), want);
  Bytes trailer(got.begin() + static_cast<long>(want.size()), got.end());
  Bytes head = {1, 0, 2, 0, 5, 76, 72, 66, 2, 0, 82, 0, 1, 1, 0};
  // Bytes 0 to 14 are compared here, and from byte 39 on the rest; the 24 bytes from 15 to 38 are
  // not looked at in this test.
  EXPECT_EQ(Bytes(trailer.begin(), trailer.begin() + 15), head);
  EXPECT_EQ(trailer[39], 1);
  for (std::size_t i = 40; i < trailer.size(); ++i) EXPECT_EQ(trailer[i], 0) << i;
  // The end byte and the 511 bytes after it form the last 512 bytes of the file, so its place can
  // be found by counting back from the end.
  EXPECT_EQ(got[got.size() - 512], 0x1A);
  EXPECT_EQ(tw->document_name, "LETTER");
  // The editor is back, the name kept for the next SAVE or GET.
  EXPECT_EQ(m.text_at(0, 20, 10), std::string(10, ' '));
  EXPECT_EQ(m.text_at(4, 3, 5), "Hello");
}

TEST_F(DocumentFileTest, ServicesMenuAndSavePrompt) {
  run("{F9}");
  EXPECT_EQ(m.text_at(0, 20, 45), "F1-Save work to Disk.  F2-Get file from Disk.");
  EXPECT_EQ(m.text_at(2, 43, 9), "ESC-Quit.");
  run("{F9}{F1}");
  EXPECT_EQ(m.text_at(0, 20, 27), "Name of Save File: TEXTFILE");
  // The prompt starts in column 20 and is 19 characters long with its blank, so column 39 holds
  // the first letter of the offered name.
  EXPECT_EQ(m.attr_at(0, 39), 0x02);
}

TEST_F(DocumentFileTest, ImageOfSoftAndEmptyLines) {
  doc({"wrapped", "", "end" + P, ""});
  Bytes image = build_document_image(tw->lines, tw->set);
  std::string text(image.begin(), image.end() - static_cast<long>(kFileOverhead));
  // A line without a paragraph mark ends in 8D 0A, even when it is empty, and a marked one in 0D
  // 0A. The empty line at the end of the document is not written at all.
  EXPECT_EQ(text, "wrapped\x8D\n\x8D\nend\r\n");
}

TEST_F(DocumentFileTest, AWrappedLineIsSavedWithASoftReturn) {
  // 65 letters, a blank and "hello" fill 71 columns. Inserting "ab" at column 72 makes 73, one
  // over the limit of 72, so the whole word moves down and the blank before it is dropped.
  doc({std::string(65, 'x') + " hello"});
  cursor(1, 72);
  run("{INS}ab{F9}{F1}{ENTER}");
  Bytes got = file("TEXTFILE");
  std::string text(got.begin(), got.end() - static_cast<long>(kFileOverhead));
  EXPECT_EQ(text, std::string(65, 'x') + "\x8D\nhelloab\x8D\n");
}

TEST_F(DocumentFileTest, SaveOverAnExistingFileOnlyAfterYes) {
  qs::test::write_file(dir.file("TEXTFILE"), "old");
  doc({"new" + P});
  run("{F9}{F1}{ENTER}");
  EXPECT_EQ(m.text_at(1, 20, 41), "TEXTFILE already is on file. Replace it? ");
  run("{ESC}{F9}{F1}{ENTER}N");
  EXPECT_EQ(file("TEXTFILE"), bytes_of("old"));
  run("{F9}{F1}{ENTER}Y");
  // "new" with its carriage return and line feed is 5 bytes.
  EXPECT_EQ(file("TEXTFILE").size(), 5 + kFileOverhead);
  EXPECT_FALSE(qs::test::file_exists(dir.file("QSETTYPE.$$$")));
}

// The question and its Y/N answer end before the status column: a name that leaves no room for
// them on row 1 stands there alone, the question under it.
TEST_F(DocumentFileTest, ReplaceQuestionStaysBeforeTheStatusColumn) {
  const std::string n20(20, 'S'), n30 = std::string(26, 'L') + ".TXT";
  for (const std::string& name : {n20, n30}) {
    SCOPED_TRACE(name);
    qs::test::write_file(dir.file(name), "old");
    start_editor(*tw);
    doc({"new" + P});
    run("{F9}{F1}" + name + "{ENTER}");
    for (int row = 1; row <= 2; ++row) EXPECT_EQ(m.text_at(row, 76, 4), m.text_at(5, 76, 4)) << "row " << row;
    if (name.size() <= 20) {
      EXPECT_EQ(m.text_at(1, 20, 56), name + " already is on file. Replace it? Y/N");
    } else {
      EXPECT_EQ(m.text_at(1, 20, 31), name + " ");
      EXPECT_EQ(m.text_at(2, 19, 36), " already is on file. Replace it? Y/N");
    }
  }
}

TEST_F(DocumentFileTest, FullDiskKeepsTheOldFile) {
  qs::test::write_file(dir.file("TEXTFILE"), "old");
  doc({"new" + P});
  // The 512 bytes at the end of the image alone are more than this budget, so the save must fail
  // after it has begun. The old file has to survive that, and the scratch file must not stay
  // behind.
  m.disk().faults().write_budget = 100;
  m.set_idle_limit_seconds(2);  // the message waits for a key: look at it then
  run("{F9}{F1}{ENTER}Y");
  EXPECT_EQ(m.text_at(1, 12, 42), "DISK FULL: ROOM TO WRITE ONLY PARTIAL FILE");
  EXPECT_EQ(file("TEXTFILE"), bytes_of("old"));
  EXPECT_FALSE(qs::test::file_exists(dir.file("QSETTYPE.$$$")));
}

// A file this user may not read: GET says so, keeps the document, and after a key asks for a
// name again; ESC there ends GET.
TEST_F(DocumentFileTest, GetOfAFileThatMayNotBeReadSaysWhy) {
  qs::test::write_file(dir.file("SECRET.LTR"), "theirs\r\n\x1A");
  qs::test::write_file(dir.file("OPEN.LTR"), "ours\r\n\x1A");
  m.disk().faults().inject = [](DiskOp op, const std::string& path) {
    return op == DiskOp::Open && path.ends_with("SECRET.LTR") ? EACCES : 0;
  };
  doc({"kept" + P});
  m.set_idle_limit_seconds(2);  // the message waits for a key: look at it then
  run("{F9}{F2}SECRET.LTR{ENTER}");
  EXPECT_EQ(m.text_at(1, 12, 34), "ACCESS DENIED-FILE MAY NOT BE READ");
  EXPECT_EQ(m.text_at(2, 12, 27), "FILE NOT LOADED: SECRET.LTR");
  EXPECT_EQ(line(1), "kept" + P);
  start_editor(*tw);
  run("{F9}{F2}SECRET.LTR{ENTER}xOPEN.LTR{ENTER}");
  EXPECT_EQ(line(1), "ours" + P);
  start_editor(*tw);
  doc({"kept" + P});
  run("{F9}{F2}SECRET.LTR{ENTER}{ESC}");
  EXPECT_EQ(line(1), "kept" + P);
  EXPECT_EQ(m.text_at(0, 20, 4), "    ");  // GET has ended: no name prompt
}

TEST_F(DocumentFileTest, GetOfAPlainTextFileCutsLinesAt72) {
  std::string long_line(100, 'a');
  // The 100 letters become lines of 72 and 28, and only the second gets the paragraph mark, since
  // the cut is no line end of the file. The line of exactly 72 must keep its mark without an extra
  // empty line after it, and "last" has no line end and so no mark.
  qs::test::write_file(dir.file("PLAIN.TXT"), long_line + "\r\nshort\r\n" + std::string(72, 'b') + "\r\nlast");
  doc({"replaced"});
  run("{F9}{F2}PLAIN.TXT{ENTER}");
  EXPECT_EQ(line(1), std::string(72, 'a'));
  EXPECT_EQ(line(2), std::string(28, 'a') + P);
  EXPECT_EQ(line(3), "short" + P);
  EXPECT_EQ(line(4), std::string(72, 'b') + P);
  EXPECT_EQ(line(5), "last");
  EXPECT_EQ(tw->last(), 5);
  EXPECT_EQ(tw->set.left_margin, 5);
  EXPECT_EQ(m.text_at(4, 3, 5), "aaaaa");
}

TEST_F(DocumentFileTest, GetReadsALoneLineFeedAsALineEnd) {
  const std::string x72(72, 'x');
  struct Case {
    const char* what;
    std::string file;
    std::vector<std::string> want;
  } cases[] = {
      {"line feeds only", "short\n\nlf only", {"short" + P, P, "lf only"}},
      {"carriage returns and line feeds", "short\r\n\r\nlf only", {"short" + P, P, "lf only"}},
      {"both in one file", "a\r\n\nb\n", {"a" + P, P, "b" + P}},
      {"soft line ends", "wrapped\x8D\nend\r\n", {"wrapped", "end" + P}},
      {"a line of 72 characters", x72 + "\nnext", {x72 + P, "next"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(lines_got(c.file), c.want);
  }
  // What the typewriter writes keeps carriage return and line feed.
  qs::test::write_file(dir.file("IN.TXT"), "short\n\nlf only");
  run("{F9}{F2}IN.TXT{ENTER}{F9}{F1}OUT.TXT{ENTER}");
  Bytes out = file("OUT.TXT");
  // The last line came in without a line end, so it carries no paragraph mark and is saved with a
  // soft return.
  EXPECT_EQ(std::string(out.begin(), out.end() - static_cast<long>(kFileOverhead)), "short\r\n\r\nlf only\x8D\n");
}

TEST_F(DocumentFileTest, GetOfAUtf8TextGivesThePcLetters) {
  // Some literals are cut in two because a hex escape takes in every hex digit after it: "\x9F"
  // followed directly by "e" would be read as one escape. In the box line the last two bytes alone
  // would be valid UTF-8, yet they must stay unchanged because the first byte makes the text
  // invalid.
  struct Case {
    const char* what;
    std::string file;
    std::vector<std::string> want;
  } cases[] = {
      {"letters the PC has", "Gr\xC3\xBC\xC3\x9F" "e aus Z\xC3\xBCrich\ncaf\xC3\xA9", {"Gr\x81\xE1" "e aus Z\x81rich" + P, "caf\x82"}},
      {"a letter it lacks, after a byte order mark", "\xEF\xBB\xBF" "5 \xE2\x82\xAC \xC3\xA0 la carte",
       {"5 ? \x85 la carte"}},
      // The PC's own bytes are no UTF-8 and stay as they are.
      {"a PC text", "Gr\x81\xE1" "e\r\ncaf\x82", {"Gr\x81\xE1" "e" + P, "caf\x82"}},
      {"a PC box line that is no UTF-8", "\xC3\xC4\xB4", {"\xC3\xC4\xB4"}},
      // The PC shows its control bytes as glyphs (a note is the carriage return, an arrow the end
      // byte): in a text they are letters it lacks, never a line end or the end of the text.
      {"glyphs of control bytes", "A\xE2\x99\xAA" "B \xE2\x86\x92 C", {"A?B ? C"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(lines_got(c.file), c.want);
  }
}

// Line i of the text says "line i", counted from 1 like the work space, so a test can tell by its
// content which line landed where.
std::string numbered_text(int lines) {
  std::string text;
  for (int i = 1; i <= lines; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

TEST_F(DocumentFileTest, GetSaysWhenAFileDidNotFit) {
  struct Case {
    const char* what;
    std::string file;
    bool whole;
  } cases[] = {
      {"3,000 lines", numbered_text(3000), false},
      {"391 lines", numbered_text(391), false},
      {"390 lines", numbered_text(390), true},
      {"390 lines and an end mark", numbered_text(390) + "\x1A", true},
      {"more bytes than GET reads", "text\r\n" + std::string(40000, '\x1A') + "more", false},
  };
  m.set_idle_limit_seconds(2);  // the message waits for a key: look at it then
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qs::test::write_file(dir.file("IN.TXT"), c.file);
    // The cases share one editor; clearing the name first makes the check below speak of this load
    // alone.
    tw->loaded_in_part.clear();
    run("{F9}{F2}IN.TXT{ENTER}");
    EXPECT_EQ(line(1), (c.file[0] == 't' ? "text" : "line 1") + P);
    EXPECT_EQ(m.text_at(1, 12, 43), c.whole ? std::string(43, ' ') : "FILE TOO LONG-ONLY ITS FIRST PART IS LOADED");
    EXPECT_EQ(tw->loaded_in_part.empty(), c.whole);
  }
}

TEST_F(DocumentFileTest, SaveOverAFileLoadedInPartWarnsBeforeTheRestIsLost) {
  const std::string big = numbered_text(3000);
  qs::test::write_file(dir.file("BIG.TXT"), big);
  // The blank at the end of the keys answers the message that the file was too long.
  run("{F9}{F2}BIG.TXT{ENTER} ");
  EXPECT_EQ(line(390), "line 390" + P);
  run("{F9}{F1}{ENTER}Y");
  EXPECT_EQ(m.text_at(1, 20, 54), "ONLY PART OF THE FILE WAS LOADED-THE REST WILL BE LOST");
  EXPECT_EQ(m.text_at(2, 20, 25), "REPLACE IT ALL THE SAME? ");
  // The first answer agrees to replace the file, the second refuses to lose the rest, so all 3,000
  // lines must still be on disk.
  run("{F9}{F1}{ENTER}YN");
  EXPECT_EQ(file("BIG.TXT"), bytes_of(big));
  // Under another name nothing is lost: no warning.
  run("{F9}{F1}PART.TXT{ENTER}");
  EXPECT_TRUE(qs::test::file_exists(dir.file("PART.TXT")));
  // Answered YES twice the file is replaced, and holds the document from then on.
  run("{F9}{F1}BIG.TXT{ENTER}YY");
  // Saving as PART.TXT must not have cancelled the warning for BIG.TXT. Without the second
  // question the second Y would go to the editor and change the document, which would then no
  // longer match the file.
  EXPECT_EQ(file("BIG.TXT"), build_document_image(tw->lines, tw->set));
  EXPECT_EQ(tw->loaded_in_part, "");
}

// A UTF-8 text saved under its own name is written in the PC's letters: GET says when letters
// were lost on the way in, and SAVE asks before either replaces the file; NO keeps it.
TEST_F(DocumentFileTest, SaveOverAUtf8TextSaysItIsWrittenInThePcLetters) {
  struct Case {
    const char* what;
    std::string text;
    std::string at_get;   // row 1 after GET
    std::string at_save;  // row 1 after "Replace it?" YES; "" for no second question
  } cases[] = {
      {"a letter the PC lacks", "5 \xE2\x82\xAC \xC3\xA0 la carte\n", "UTF-8 TEXT-LETTERS THE PC LACKS ARE SHOWN AS ?",
       "UTF-8 TEXT-THE LETTERS SHOWN AS ? WILL BE LOST"},
      {"letters the PC has", "Z\xC3\xBCrich?\n", "", "UTF-8 TEXT-IT WILL BE SAVED IN THE PC'S LETTERS"},
      {"plain ASCII", "Zurich?\n", "", ""},
  };
  m.set_idle_limit_seconds(2);  // the messages wait for a key: look at them then
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qs::test::write_file(dir.file("NOTE.TXT"), c.text);
    run("{F9}{F2}NOTE.TXT{ENTER}");
    EXPECT_EQ(m.text_at(1, 12, 46), c.at_get.empty() ? std::string(46, ' ') : c.at_get);
    run("{F9}{F1}{ENTER}Y");
    if (c.at_save.empty()) {
      EXPECT_NE(file("NOTE.TXT"), bytes_of(c.text));  // replaced at once
      continue;
    }
    EXPECT_EQ(m.text_at(1, 20, static_cast<int>(c.at_save.size())), c.at_save);
    EXPECT_EQ(m.text_at(2, 20, 25), "REPLACE IT ALL THE SAME? ");
    run("{F9}{F1}{ENTER}YN");
    EXPECT_EQ(file("NOTE.TXT"), bytes_of(c.text));
    run("{F9}{F1}{ENTER}YY");
    EXPECT_EQ(file("NOTE.TXT"), build_document_image(tw->lines, tw->set));
    EXPECT_EQ(tw->loaded_from_utf8, "");
  }
}

TEST_F(DocumentFileTest, GetOfAMissingFileAsksAgain) {
  qs::test::write_file(dir.file("THERE"), "here" + std::string("\r\n"));
  m.set_idle_limit_seconds(2);
  run("{F9}{F2}NOTTHERE{ENTER}");
  EXPECT_EQ(m.text_at(1, 12, 35), "The specified file cannot be found.");
  m.set_idle_limit_seconds(3600);
  // The x only answers the message; the name typed after it goes to the prompt that comes back.
  run("{F9}{F2}NOTTHERE{ENTER}xTHERE{ENTER}");
  EXPECT_EQ(line(1), "here" + P);
  run("{F9}{F2}NOTTHERE{ENTER}{ESC}");
  EXPECT_EQ(line(1), "here" + P);
}

TEST_F(DocumentFileTest, GetOfASavedFileRestoresItsSettings) {
  doc({"first line", "second" + P, "third" + P});
  tw->set.left_margin = 12;
  tw->set.right_margin = 61;
  tw->set.line_width = 50;
  tw->set.page_length = 40;
  tw->set.set_tab_stop(8, true);
  tw->set.set_tab_stop(72, true);
  // Each doubled backslash is one character, so the string has 24.
  const std::string options = "ESC!A\\27E\\15abcdefghijkl";
  tw->option_buffer = options;
  ASSERT_EQ(tw->option_buffer.size(), 24u);
  cursor(3, 4);
  // ALT+F9 empties the document and puts the margins back, as the next two checks show, so what
  // GET brings afterwards can only come from the file.
  run("{F9}{F1}SAVED{ENTER}{ALT+F9}");
  EXPECT_EQ(line(1), "");
  EXPECT_EQ(tw->set.left_margin, 5);
  run("{F9}{F2}SAVED{ENTER}");
  EXPECT_EQ(line(1), "first line");
  EXPECT_EQ(line(2), "second" + P);
  EXPECT_EQ(line(3), "third" + P);
  EXPECT_EQ(line(4), "");
  EXPECT_EQ(tw->set.left_margin, 12);
  EXPECT_EQ(tw->set.right_margin, 61);
  EXPECT_EQ(tw->width(), 50);
  EXPECT_EQ(tw->set.page_length, 40);
  EXPECT_TRUE(tw->set.tab_stop(8));
  EXPECT_TRUE(tw->set.tab_stop(72));
  EXPECT_FALSE(tw->set.tab_stop(9));
  EXPECT_EQ(tw->option_buffer, options);
  EXPECT_EQ(tw->line(), 3);
  EXPECT_EQ(tw->column(), 4);
  EXPECT_EQ(m.text_at(24, 12, 7), "Left-12");
  // Text column n stands in screen column n + 2, so 52 is column 50, the last of the restored
  // width, in the row above the text.
  EXPECT_EQ(m.screen().at(3, 52).ch, 222);
}

TEST_F(DocumentFileTest, TrailerLimitsAreApplied) {
  DocumentSettings wild;
  wild.left_margin = 150;
  wild.right_margin = 250;
  wild.page_length = 1;
  wild.current_line = 1000;
  wild.column = 200;
  wild.top_line = 2;
  Bytes image = build_document_image(tw->lines, wild);
  DocumentSettings got;
  load_document_image(image, tw->lines, got);
  // The margins still fit the width: 170 - 99 + 1 = 72.
  EXPECT_EQ(got.left_margin, 99);
  EXPECT_EQ(got.right_margin, 170);
  EXPECT_EQ(got.line_width, 72);
  EXPECT_EQ(got.page_length, 3);
  EXPECT_EQ(got.current_line, 390);
  EXPECT_EQ(got.top_line, 372);
  EXPECT_EQ(got.window_row, 18);
  EXPECT_EQ(got.column, 72);
}

TEST_F(DocumentFileTest, AnEmptySavedDocumentLoadsEmpty) {
  DocumentSettings set;
  set.page_length = 20;
  tw->lines.clear_all();
  Bytes image = build_document_image(tw->lines, set);
  ASSERT_EQ(image.size(), kFileOverhead);
  DocumentSettings got;
  // Loading an image without text must also remove what the work space held before.
  tw->lines.set(1, "junk");
  load_document_image(image, tw->lines, got);
  EXPECT_EQ(tw->lines.length(1), 0);
  EXPECT_EQ(got.page_length, 20);
}

}  // namespace
}  // namespace qs::typewriter
