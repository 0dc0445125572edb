// The record reader: line ends, form feeds, long records and records that run over pieces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import_fixtures.h"
#include "listops/import_reader.h"

namespace qs::listops::test {
namespace {

// The complete records of `text` read with REC = rec, the text handed over in pieces of `piece`.
std::vector<std::string> records(const std::string& text, int rec, std::size_t piece = 16000) {
  RecordReader reader(rec);
  std::vector<std::string> out;
  for (std::size_t at = 0; at < text.size(); at += piece) {
    const auto part = bytes_of(std::string_view(text).substr(at, piece));
    std::size_t pos = 0;
    while (reader.next(part, pos)) {
      const auto r = reader.record();
      out.emplace_back(r.begin(), r.end());
    }
  }
  return out;
}

using Records = std::vector<std::string>;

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
      {"unfinished last record dropped", "a\r\nb\r\nc\r\n\x1A", 2, {"a\rb\r"}},
      {"0x1A is an ordinary character", "a\x1A\r\nb\r\n", 2, {"a\x1A\rb\r"}},
      {"a soft line end ends a line", "a\x8D\nb\r\n", 2, {"a\rb\r"}},
      {"a page break code ends the record", "a\r\n\x8C" "b\r\nc\r\n", 2, {"a\r\r", "b\rc\r"}},
      {"PC letters kept as they are", "Jos\x82\r\nIb\xA0\xA4" "ez\xC1\r\n", 2, {"Jos\x82\rIb\xA0\xA4" "ez\xC1\r"}},
      {"form feed ends the record early", "a\r\nb\r\n\x0C" "c\r\nd\r\ne\r\n", 3, {"a\rb\r\r", "c\rd\re\r"}},
      {"form feed after a complete record", "a\r\nb\r\n\x0C" "c\r\nd\r\n", 2, {"a\rb\r", "\r", "c\rd\r"}},
  };
  for (const auto& c : cases) EXPECT_EQ(records(c.text, c.rec), c.want) << c.what;
}

TEST(ImportReader, PiecesNeverChangeTheRecords) {
  const std::string text = "Dr. John A. Smith\r\n12 Main St\r\nAustin, TX 78701\r\n\x0C" "Ann\nB\rC\r\n\r\nx";
  const Records whole = records(text, 3, text.size());
  ASSERT_EQ(whole.size(), 3u);
  for (std::size_t piece = 1; piece < text.size(); ++piece) {
    EXPECT_EQ(records(text, 3, piece), whole) << "pieces of " << piece;
  }
}

TEST(ImportReader, LongRecordsAreCutButTheirLinesCount) {
  const std::string text = std::string(500, 'x') + "\r\nsecond\r\n" + "next\r\nrecord\r\n";
  const Records got = records(text, 2);
  ASSERT_EQ(got.size(), 2u);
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
  const std::string split = std::string(15999, 'x') + "\r\n" + "y\r\n";
  EXPECT_EQ(records(split, 1), (Records{std::string(kRecordRoom, 'x'), "y\r"}));
}

}  // namespace
}  // namespace qs::listops::test
