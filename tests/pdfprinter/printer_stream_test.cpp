/*
 * Feeds printer control bytes to a PrinterStream and compares what reaches its PageSink with
 * written-out lines. RecordingSink turns each page begin, run and page end into a string, kept in
 * order of arrival; interpret sends one whole job through a fresh stream and returns those
 * strings, and the table of cases goes through it. The tests on skipped commands and on
 * consecutive jobs hold the stream themselves, because they ask it for its counts or need its
 * modes to last. end_job must follow the last feed for a page still open to be ended.
 */
#include "pdfprinter/printer_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qs::pdf {
namespace {

// Each run as "page x,y advance/glyph height flags 'text'"; pages as "[letter]" and "[end]".
struct RecordingSink : PageSink {
  std::vector<std::string> events;
  // The paper's name goes into the mark, so a test can tell which paper was in force when the page
  // began.
  void begin_page(const Paper& p) override { events.push_back("[" + p.name + "]"); }
  void end_page() override { events.push_back("[end]"); }
  void text(const TextRun& r) override {
    const PrintStyle& s = r.style;
    // Letters are added in the fixed order E, D, I, U, so emphasized with underline reads EU
    // whichever was set first. With no mode on, the string stays empty and its separating blank is
    // left out too.
    std::string flags;
    if (s.emphasized) flags += 'E';
    if (s.double_strike) flags += 'D';
    if (s.italic) flags += 'I';
    if (s.underline) flags += 'U';
    events.push_back(std::to_string(r.page) + " " + std::to_string(r.x) + "," + std::to_string(r.y) + " " +
                     std::to_string(s.advance) + "/" + std::to_string(s.glyph_width) + " " +
                     std::to_string(s.half_points) + (flags.empty() ? "" : " " + flags) + " '" + r.text + "'");
  }
};

// A new sink and stream for each call keep the modes, margins and page numbers of one job out of
// the next. The string_view carries its length, so zero bytes inside a job are fed as well.
std::vector<std::string> interpret(std::string_view bytes, bool auto_lf = false, Paper paper = letter_paper()) {
  RecordingSink sink;
  PrinterStream stream(sink, paper, auto_lf);
  stream.feed(bytes);
  // Text with no form feed after it leaves its page open; the closing [end] comes from this call.
  stream.end_job();
  return sink.events;
}

using namespace std::string_literals;
using Events = std::vector<std::string>;

struct Case {
  const char* what;
  // Bytes containing a zero need the s suffix or an explicit length, or the string would stop at
  // the zero. Literals are split after a hex escape when the next character is a hex digit: \x02
  // followed directly by A would be read as the single escape 2A.
  std::string bytes;
  // A run's x is where the head stood at its first character. For the head position case, ESC $
  // with 60 gives 360, A moves the head 36 further to 396, and the relative move of 10 adds 30, so
  // B starts at 426.
  Events runs;  // without the page marks
  bool auto_lf = false;
};

// x in 1/360 inch (36 a character at 10 per inch), y in 1/216 inch (36 a line at 6 per inch).
const Case kCases[] = {
    {"text at 10 per inch, a line at 6 per inch", "AB\r\nCD", {"0 0,0 36/36 21 'AB'", "0 0,36 36/36 21 'CD'"}},
    {"carriage return alone prints over the line", "AB\rCD", {"0 0,0 36/36 21 'AB'", "0 0,0 36/36 21 'CD'"}},
    {"line feed also returns the carriage", "AB\nCD", {"0 0,0 36/36 21 'AB'", "0 0,36 36/36 21 'CD'"}},
    {"auto line feed: carriage return feeds the line", "AB\rCD", {"0 0,0 36/36 21 'AB'", "0 0,36 36/36 21 'CD'"}, true},
    {"blanks move the head; trailing blanks print nothing", "  A  B  \r\n", {"0 72,0 36/36 21 'A  B'"}},
    {"elite, fifteen per inch and back to pica", "\x1bMA\x1bgB\x1bPC",
     {"0 0,0 30/30 21 'A'", "0 30,0 24/24 21 'B'", "0 54,0 36/36 21 'C'"}},
    {"condensed pica and elite, cancelled by DC2", "\x0f" "A\x1bMB\x12" "C",
     {"0 0,0 21/21 21 'A'", "0 21,0 18/18 21 'B'", "0 39,0 30/30 21 'C'"}},
    {"SO doubles the width until the line ends", "\x0e" "AB\r\nC", {"0 0,0 72/72 21 'AB'", "0 0,36 36/36 21 'C'"}},
    {"DC4 ends SO's double width; ESC W 1 holds past the line", "\x0e" "A\x14" "B\x1bW\x01" "C\r\nD\x1bW0E",
     {"0 0,0 72/72 21 'A'", "0 72,0 36/36 21 'B'", "0 108,0 72/72 21 'C'", "0 0,36 72/72 21 'D'",
      "0 72,36 36/36 21 'E'"}},
    {"emphasized, double strike, italic and underline on and off",
     "\x1b" "EA\x1b" "F\x1bGB\x1bH\x1b" "4C\x1b" "5\x1b-\x01" "D \x1b-0E",
     {"0 0,0 36/36 21 E 'A'", "0 36,0 36/36 21 D 'B'", "0 72,0 36/36 21 I 'C'", "0 108,0 36/36 21 U 'D '",
      "0 180,0 36/36 21 'E'"}},
    {"master select ESC ! A: elite italic (the print settings' default)", "\x1b!AX\x1b!\x88Y\x1b!\x00Z"s,
     {"0 0,0 30/30 21 I 'X'", "0 30,0 36/36 21 EU 'Y'", "0 66,0 36/36 21 'Z'"}},
    {"line spacing 1/8, n/216 and n/72 inch", "A\n\x1b" "0B\n\x1b" "3\x0a" "C\n\x1b" "A\x02" "D\nE",
     {"0 0,0 36/36 21 'A'", "0 0,36 36/36 21 'B'", "0 0,63 36/36 21 'C'", "0 0,73 36/36 21 'D'",
      "0 0,79 36/36 21 'E'"}},
    {"ESC J feeds n/216 inch and keeps the column", "AB\x1bJ\x05" "C", {"0 0,0 36/36 21 'AB'", "0 72,5 36/36 21 'C'"}},
    {"form feed ends the page; a feed on an empty page makes none", "A\x0c\x0c" "B\x0c",
     {"0 0,0 36/36 21 'A'", "1 0,0 36/36 21 'B'"}},
    {"form length in lines ends the page", "\x1b" "C\x02" "A\n\nB", {"0 0,0 36/36 21 'A'", "1 0,0 36/36 21 'B'"}},
    {"form length in inches ends the page", "\x1b" "C\x00\x01" "A\n\n\n\n\n\nB"s,
     {"0 0,0 36/36 21 'A'", "1 0,0 36/36 21 'B'"}},
    {"commands carried out nowhere are skipped by their length", "\x1bx\x01" "A\x1b~B\x1b*\x00\x03\x00xyzC\x1b(d\x02\x00qqD"s,
     {"0 0,0 36/36 21 'ABCD'"}},
    {"past 80 columns the printer starts a new line", std::string(81, 'x'),
     {"0 0,0 36/36 21 '" + std::string(80, 'x') + "'", "0 0,36 36/36 21 'x'"}},
    {"absolute and relative head positions", "\x1b$\x3c\x00" "A\x1b\\\x0a\x00" "B"s,
     {"0 360,0 36/36 21 'A'", "0 426,0 36/36 21 'B'"}},
    {"tab stops every 8 characters, or as ESC D sets them", "A\tB\x1b" "D\x03\x05\x00\r\tC\tD"s,
     {"0 0,0 36/36 21 'A'", "0 288,0 36/36 21 'B'", "0 108,0 36/36 21 'C'", "0 180,0 36/36 21 'D'"}},
    {"backspace prints over the character before", "AB\bC", {"0 0,0 36/36 21 'AB'", "0 36,0 36/36 21 'C'"}},
    {"left margin in columns", "\x1bl\x05" "A\r\nB", {"0 180,0 36/36 21 'A'", "0 180,36 36/36 21 'B'"}},
    {"the PC character set: box drawing, letters, symbols", "\xc9\xcd\xbb \x82\x94\xe1\xf8\xfd",
     {"0 0,0 36/36 21 '╔═╗ éöß°²'"}},
    {"ESC X sets the pitch in 1/360 inch and the height in half points", "\x1bX\x18\x10\x00" "AB\x1bP" "C"s,
     {"0 0,0 24/24 16 'AB'", "0 48,0 36/36 21 'C'"}},
    {"printer reset ESC @ ends every mode", "\x1b" "E\x1b" "0\x0f" "A\x1b@\nB",
     {"0 0,0 21/21 21 E 'A'", "0 0,36 36/36 21 'B'"}},
    {"control bytes that move nothing print nothing", std::string("A\x00\x07\x18\x11\x13\x7f" "B", 8),
     {"0 0,0 36/36 21 'AB'"}},
};

// Vertical positions add up the spacing in force at each line feed. In the line spacing case the
// feeds are 36, then 27 for 1/8 inch, 10 for 10/216 and 6 for 2/72, which puts the lines at 0, 36,
// 63, 73 and 79.
TEST(PrinterStream, BytesBecomePlacedRuns) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Events got;
    // Runs start with their page number, so a leading bracket marks a page event; those are
    // dropped here and checked in the tests below.
    for (const std::string& e : interpret(c.bytes, c.auto_lf))
      if (e[0] != '[') got.push_back(e);
    EXPECT_EQ(got, c.runs);
  }
}

TEST(PrinterStream, PagesAreBegunAndEndedAroundTheirRuns) {
  // Neither the form feed before A nor the blank line and form feed after A's page print anything,
  // so they use up no sheet: B lands on page 1 at the top, not further down or on page 2.
  EXPECT_EQ(interpret("\x0c" "A\x0c\r\n\x0c" "B"),
            (Events{"[letter]", "0 0,0 36/36 21 'A'", "[end]", "[letter]", "1 0,0 36/36 21 'B'", "[end]"}));
  // A job of nothing but blanks and feeds must not even begin a page.
  EXPECT_TRUE(interpret("\r\n   \x0c\x0c").empty());
}

// 67 lines: a Letter sheet holds 65 below the print origin, so the last two go on at the top
// of a new sheet; A4 holds the whole 66-line form, which ends the page itself.
TEST(PrinterStream, TextBelowTheSheetGoesOnTheNextOne) {
  std::string lines;
  // Each line names its own number and ends in its own line feed, so auto line feed stays off
  // below.
  for (int i = 0; i < 67; ++i) lines += "L" + std::to_string(i) + "\r\n";
  struct PaperCase {
    Paper paper;
    std::vector<std::string> wanted;
  };
  // At 36 units a line, L64 stands at 64 x 36 = 2304 and L65 would stand at 2340. Letter moves L65
  // to page 1, while A4 still takes it at 2340 and moves only L66.
  for (const PaperCase& pc : {PaperCase{letter_paper(), {"0 0,2304 36/36 21 'L64'", "1 0,0 36/36 21 'L65'", "1 0,36 36/36 21 'L66'"}},
                              PaperCase{a4_paper(), {"0 0,2340 36/36 21 'L65'", "1 0,0 36/36 21 'L66'"}}}) {
    SCOPED_TRACE(pc.paper.name);
    const Events got = interpret(lines, false, pc.paper);
    // Just the lines around the page break are looked for; the other runs are left unchecked.
    for (const std::string& w : pc.wanted) EXPECT_NE(std::find(got.begin(), got.end(), w), got.end()) << w;
  }
}

TEST(PrinterStream, PaperSizeCommandChangesTheNextPage) {
  // ESC ( S: width 2976 and length 4209 in 1/360 inch, A4.
  const std::string a4 = std::string("\x1b(S\x08\x00", 5) + std::string("\xa0\x0b\x00\x00\x71\x10\x00\x00", 8);
  // The size is sent between pages, so B's page begins as A4. ESC @ arrives while that page is
  // open: the page ends as it began, and the return to Letter shows only when C begins the next
  // one.
  EXPECT_EQ(interpret("A\x0c" + a4 + "B\x1b@\x0c" "C"),
            (Events{"[letter]", "0 0,0 36/36 21 'A'", "[end]", "[a4]", "1 0,0 36/36 21 'B'", "[end]", "[letter]",
                    "2 0,0 36/36 21 'C'", "[end]"}));
}

TEST(PrinterStream, SkippedCommandsAreCountedByName) {
  RecordingSink sink;
  PrinterStream stream(sink, letter_paper(), false);
  // Each of these commands takes one parameter byte, which must be skipped along with it; the s
  // suffix keeps the zero parameter from cutting the string short.
  stream.feed("\x1bx\x01\x1bx\x00\x1bk\x02" "A"s);
  EXPECT_EQ(stream.skipped_count(), 3);
  // The names come out as k before x although x was sent first, and a count is given only for the
  // one skipped more than once.
  EXPECT_EQ(stream.skipped_note(), "3 printer commands skipped: ESC k, ESC x (2)");
  RecordingSink quiet;
  PrinterStream clean(quiet, letter_paper(), false);
  // Reset, master select and emphasized are carried out, so they add nothing to the note.
  clean.feed("\x1b@\x1b!A\x1b" "E");
  EXPECT_EQ(clean.skipped_note(), "");
}

// A job ends mid-page: the page is ejected, the modes stay, the next job starts at the top.
TEST(PrinterStream, JobsKeepModesAndStartOnAFreshPage) {
  RecordingSink sink;
  PrinterStream stream(sink, letter_paper(), false);
  // Two line feeds put A at y 72, so a head position left over from this job would show in the
  // next one.
  stream.feed("\x1b" "E\r\n\r\nA");
  stream.end_job();
  stream.feed("B");
  stream.end_job();
  // B keeps the E flag from the first job, yet starts at 0,0, and the page number runs on to 1
  // instead of starting again.
  EXPECT_EQ(sink.events, (Events{"[letter]", "0 0,72 36/36 21 E 'A'", "[end]", "[letter]", "1 0,0 36/36 21 E 'B'", "[end]"}));
}

}  // namespace
}  // namespace qs::pdf
