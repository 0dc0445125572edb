// The record reader: line ends, form feeds, the PC letters that are also the suite's marks, UTF-8
// text, long records, records that run over pieces, and the end of the file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import_fixtures.h"
#include "importexport/import_reader.h"

namespace qs::listops::test {
namespace {

// The complete records of `text` read with REC = rec, the text handed over in pieces of `piece`,
// the file's end included; `cut_short` gets the line of a record left unfinished (0 for none).
std::vector<std::string> records(const std::string& text, int rec, std::size_t piece = 16000,
                                 RecordReading how = {}, long* cut_short = nullptr) {
  RecordReader reader(rec, how);
  std::vector<std::string> out;
  auto keep = [&] {
    const auto r = reader.record();
    out.emplace_back(r.begin(), r.end());
  };
  for (std::size_t at = 0; at < text.size(); at += piece) {
    const auto part = bytes_of(std::string_view(text).substr(at, piece));
    // Each piece is read from its own start, while the reader carries an unfinished record over
    // from the piece before. One piece can complete several records or none, so next is called
    // until it returns false.
    std::size_t pos = 0;
    while (reader.next(part, pos)) keep();
  }
  // A last line without a line end can complete a record only here: "a\r\nb" with REC 1 yields
  // "b\r".
  if (reader.finish()) keep();
  if (cut_short) *cut_short = reader.cut_short_line();
  return out;
}

using Records = std::vector<std::string>;

RecordReading utf8_text() {
  RecordReading how;
  how.utf8 = true;
  return how;
}

TEST(ImportReader, LineEnds) {
  const struct {
    const char* what;
    std::string text;
    int rec;
    Records want;
  } cases[] = {
      {"CR LF pairs", "a\r\nb\r\nc\r\nd\r\n", 2, {"a\rb\r", "c\rd\r"}},
      {"lone CR and lone LF", "a\rb\nc\rd\n", 2, {"a\rb\r", "c\rd\r"}},
      {"LF CR is an empty line", "a\n\rb\n", 3, {"a\r\rb\r"}},
      {"0x1A is an ordinary character", "a\x1A\r\nb\r\n", 2, {"a\x1A\rb\r"}},
      {"a soft line end ends a line", "a\x8D\nb\r\n", 2, {"a\rb\r"}},
      {"without a FF code i circumflex at a line's start is a letter", "a\r\n\x8C" "b\r\nc\r\n", 2, {"a\r\x8C" "b\r"}},
      {"PC letters kept as they are", "Jos\x82\r\nIb\xA0\xA4" "ez\xC1\r\n", 2, {"Jos\x82\rIb\xA0\xA4" "ez\xC1\r"}},
      {"i grave and i circumflex are letters", "Luc\x8D" "a|Beno\x8Ct\x8D\r\n", 1, {"Luc\x8D" "a|Beno\x8Ct\x8D\r"}},
      {"form feed ends the record early", "a\r\nb\r\n\x0C" "c\r\nd\r\ne\r\n", 3, {"a\rb\r\r", "c\rd\re\r"}},
      {"form feed after a complete record", "a\r\nb\r\n\x0C" "c\r\nd\r\n", 2, {"a\rb\r", "\r", "c\rd\r"}},
  };
  for (const auto& c : cases) EXPECT_EQ(records(c.text, c.rec), c.want) << c.what;
}

// With a FF code in the format, 0x8C ends the record only where the format's fields have all
// been cut, which is where its export wrote the page break; before that it is the letter î, at
// a line's or a field's start as inside a word.
TEST(ImportReader, APageBreakOnlyWhereTheFormatsFieldsAreAllTaken) {
  auto format = [](std::initializer_list<std::uint8_t> widths, bool csv = false) {
    RecordReading how;
    how.page_breaks = true;
    for (std::uint8_t w : widths) how.field_widths[static_cast<std::size_t>(how.field_count++)] = w;
    if (csv) how.csv_separator = ',';
    return how;
  };
  const std::uint8_t bar = kDelimitedField | '|', comma = kDelimitedField | ',';
  const struct {
    const char* what;
    std::string text;
    int rec;
    RecordReading how;
    Records want;
  } cases[] = {
      {"two bar fields, names that begin and end with i circumflex",
       "Lee|Ann|\x8C\x8Clot|Beno\x8Ct|\x8CSmith|\x8C|\x8C\x1A", 1, format({bar, bar}),
       {"Lee|Ann|\r", "\x8Clot|Beno\x8Ct|\r", "Smith|\x8C|\r"}},
      {"blanks and line ends before a field are skipped", "a| \r\n\x8C|\x8C" "b|\x8Cx|\x8C", 3, format({bar, bar}),
       {"a| \r\x8C|\r", "b|\x8Cx|\r"}},
      {"fixed fields by their widths", "\x8C" "bc\x8C\x8C\x8C\x8C" "fg\x8C" "h\x8C", 1, format({3, 1}),
       {"\x8C" "bc\x8C\r", "\x8C\x8C" "fg\r", "h\x8C\r"}},
      {"a quoted comma is no delimiter", "\"a,\x8C\",\x8C" "b,\x8C", 1, format({comma, comma}, true),
       {"\"a,\x8C\",\x8C" "b,\r"}},
      {"a record ended by its lines keeps a following i circumflex", "a|\r\n\x8C" "b|\r\n", 1, format({bar}),
       {"a|\r", "\x8C" "b|\r"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(records(c.text, c.rec, 16000, c.how), c.want);
    for (std::size_t piece = 1; piece < c.text.size(); ++piece) {
      EXPECT_EQ(records(c.text, c.rec, piece, c.how), c.want) << "pieces of " << piece;
    }
  }
  // The same text without a FF code in the format: every 0x8C a letter.
  const std::string text = "Lee|Ann|\x8C\x8Clot|";
  EXPECT_EQ(records(text, 1), (Records{text + "\r"}));
}

TEST(ImportReader, Utf8TextBecomesThePcLetters) {
  const struct {
    const char* what;
    std::string text;
    Records want;
  } cases[] = {
      {"letters the PC has", "Gr\xC3\xBC\xC3\x9F" "e \xC3\xA9\r\n", {"Gr\x81\xE1" "e \x82\r"}},
      {"a byte order mark", "\xEF\xBB\xBF" "Ann\r\n", {"Ann\r"}},
      {"letters it lacks: the nearest ones it has", "\xC5\x81\xC3\xB3" "d\xC5\xBA O\xE2\x80\x99" "B \xE2\x80\x9CN\xE2\x80\x9D \xC5\x92\r\n",
       {"L\xA2" "dz O'B \"N\" OE\r"}},
      {"letters with nothing near", "\xE6\x9D\x8E\xF0\x9F\x98\x80\r\n", {"??\r"}},
      {"pictures of control bytes", "a\xE2\x86\x92" "b\xE2\x99\xAA\r\n", {"a?b?\r"}},
      {"i circumflex at a line's start is a letter", "\xC3\xAEle\r\n", {"\x8Cle\r"}},
      {"bytes of no character", "a\xFF\xC3(\xE2\x82\r\n", {"a\xFF\xC3(\xE2\x82\r"}},
  };
  for (const auto& c : cases) EXPECT_EQ(records(c.text, 1, 16000, utf8_text()), c.want) << c.what;
}

// The bytes of a text that is not UTF-8 after all are counted, with the line of the first, so
// that the import can say so; well-formed letters and the soft line end are not.
TEST(ImportReader, BytesThatAreNoUtf8AreCounted) {
  const struct {
    const char* what;
    std::string text;
    long bytes, first_line;
  } cases[] = {
      {"UTF-8", "Ren\xC3\xA9" "e\r\nZ\xC3\xBCrich\x8D\n", 0, 0},
      {"Latin-1 from the second line", "Ann\r\nRen\xE9" "e \xE0 Z\xFCrich\r\n\xE9\r\n", 4, 2},
      {"a lead byte cut short at the end", "a\r\nb\xC3", 1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RecordReader reader(1, utf8_text());
    const auto text = bytes_of(c.text);
    std::size_t pos = 0;
    while (reader.next(text, pos)) {
    }
    (void)reader.finish();
    EXPECT_EQ(reader.not_utf8_bytes(), c.bytes);
    EXPECT_EQ(reader.first_not_utf8_line(), c.first_line);
  }
}

TEST(ImportReader, PiecesNeverChangeTheRecords) {
  const std::string text = "Dr. John A. Smith\r\n12 Main St\r\nAustin, TX 78701\r\n\x0C" "Ann\nB\x8D\nC\r\n\r\nLuc\x8D" "a\r\n";
  const std::string utf8 = "Z\xC3\xBCrich\r\n\xE2\x82\xAC 5\r\n\xF0\x9F\x98\x80\r\n";
  for (const auto& [t, how] : {std::pair{text, RecordReading{}}, std::pair{utf8, utf8_text()}}) {
    const Records whole = records(t, 3, t.size(), how);
    // The plain text gives three: the form feed follows a complete record and adds one of a single
    // empty line, and the last two lines fall short of REC 3.
    ASSERT_EQ(whole.size(), how.utf8 ? 1u : 3u);
    // Pieces of one byte split every CR LF pair, soft line end and UTF-8 sequence.
    for (std::size_t piece = 1; piece < t.size(); ++piece) {
      EXPECT_EQ(records(t, 3, piece, how), whole) << "pieces of " << piece;
    }
  }
}

TEST(ImportReader, TheEndOfTheFile) {
  const struct {
    const char* what;
    std::string text;
    int rec;
    Records want;
    // The line of the unfinished record, counted from 1: with REC 2, a lone third line gives 3. It
    // is 0 when only blanks and end marks are left over.
    long cut_short;
  } cases[] = {
      {"a last record without its line end", "a\r\nb", 1, {"a\r", "b\r"}, 0},
      {"a last line without its line end", "a\r\nb\r\nc", 3, {"a\rb\rc\r"}, 0},
      {"and the end mark right after it", "x\r\ny\r\nz\x1A", 3, {"x\ry\rz\r"}, 0},
      {"the end mark after the last line end", "a\r\nb\r\n\x1A", 2, {"a\rb\r"}, 0},
      {"empty lines at the end", "a\r\nb\r\n\r\n \r\n\x1A\x1A", 3, {"a\rb\r\r"}, 0},
      {"a record short of a line", "a\r\nb\r\nc\r\n\x1A", 2, {"a\rb\r"}, 3},
      {"a record cut inside a line", "a\r\nb\r\nc\r\nd", 3, {"a\rb\rc\r"}, 4},
      {"lone line feeds", "a\nb\nc", 2, {"a\rb\r"}, 3},
  };
  for (const auto& c : cases) {
    long cut_short = -1;
    EXPECT_EQ(records(c.text, c.rec, 16000, {}, &cut_short), c.want) << c.what;
    EXPECT_EQ(cut_short, c.cut_short) << c.what;
  }
}

TEST(ImportReader, LongRecordsAreCutButTheirLinesCount) {
  const std::string text = std::string(500, 'x') + "\r\nsecond\r\n" + "next\r\nrecord\r\n";
  const Records got = records(text, 2);
  ASSERT_EQ(got.size(), 2u);
  // The cut record still uses up its second line, so the following record begins at "next".
  EXPECT_EQ(got[0].size(), kRecordRoom);
  EXPECT_EQ(got[1], "next\rrecord\r");
}

TEST(ImportReader, RecordEndingAtAPieceBoundary) {
  // Records of 80 bytes (a line of 37 characters and one of 39, each with CR LF): 16,000 bytes
  // hold exactly 200 of them, and a CR LF pair split over the boundary is one line end.
  std::string record = std::string(37, 'a') + "\r\n" + std::string(39, 'b') + "\r\n";
  ASSERT_EQ(record.size(), 80u);
  std::string text;
  for (int i = 0; i < 400; ++i) text += record;
  ASSERT_EQ(text.size(), 32000u);
  EXPECT_EQ(records(text, 2).size(), 400u);
  // The CR is byte 16,000 and the LF opens the second piece; counted separately, the LF would add
  // an empty record between the two. The first record has no CR because the cut drops that too.
  const std::string split = std::string(15999, 'x') + "\r\n" + "y\r\n";
  EXPECT_EQ(records(split, 1), (Records{std::string(kRecordRoom, 'x'), "y\r"}));
}

}  // namespace
}  // namespace qs::listops::test
