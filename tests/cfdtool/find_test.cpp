// cfdtool find: the suite's selection engine and card test from the shell. Each criterion
// alone and together over one small card file, the MASTER FILES read only as far as the ZIP
// range reaches, accents folded on request, the three output forms, and grep's exit codes.
#include <gtest/gtest.h>

#include <sstream>

#include "cardstore/card_block_codec.h"
#include "cfdtool/find_command.h"
#include "support/temp_dir.h"

#include "cardstore/card_file.h"
#include "cfdtool/commands.h"
#include "cfdtool_fixtures.h"

namespace qs::cfdtool::test {
namespace {

using namespace qs::cardstore;
using qs::test::TempDir;

// The last names of the CSV rows find printed, in order.
std::string last_names(const std::string& csv) {
  // Fields are cut at plain commas, with no regard to quotes, so this fits only cards whose first
  // two columns hold no comma. The last name is the second column: in "x,Smith,Ann" the commas are
  // at 1 and 7, and substr(2, 5) gives "Smith".
  std::istringstream in(csv);
  std::string line, names;
  // Output that is empty or holds only the header gives "", the same value the cases below use for
  // no card found.
  std::getline(in, line);  // the header row
  while (std::getline(in, line)) {
    const auto first = line.find(','), second = line.find(',', first + 1);
    if (!names.empty()) names += " ";
    names += line.substr(first + 1, second - first - 1);
  }
  return names;
}

// Day numbers: 1 January 1988 is 32142.
constexpr std::uint16_t k1987 = 31777, k1988 = 32142, k1989 = 32508;

// The tests below list the names in this order, so moving a card changes what they expect. Fields
// left out take the defaults of card(): the last two cards get an update date that way, and the
// 1988 case relies on it lying outside that year. Names are code page 437 bytes here and come back
// from find as UTF-8.
std::vector<CardRecord> people() {
  return {
      card({.last = "Smith-Jones", .first = "Ann", .zip = "60601-0000", .phone = "3125550100", .update = k1988, .ref = 5}),
      card({.last = "McSmith", .first = "Bob", .zip = "60614-1234", .phone = "3125550101", .update = k1987, .ref = 15}),
      card({.last = "SSmith", .first = "Cy", .zip = "30301-0000", .phone = "4045550102", .update = k1988, .ref = 25}),
      card({.last = "Smyth", .first = "Dee", .zip = "40201-0000", .phone = "5025550103", .update = k1989, .ref = 10}),
      card({.last = "Smiht", .first = "Eve", .zip = "10001-0000", .phone = "2125550104", .update = k1988, .ref = 20}),
      card({.last = "Ib\xA0\xA4" "ez", .first = "Jos\x82", .zip = "33101-0000", .city = "Miami", .ref = 30}),
      card({.last = "Adams", .first = "Al", .zip = "60602-0000", .company = "John Smith Co", .ref = 40}),
  };
}

TEST(Find, EachCriterionAloneAndTogether) {
  TempDir dir;
  qs::test::write_file(dir.file("PEOPLE.CFD"), card_file_bytes(people(), kKindOther, SortDescriptor{}));
  struct Case {
    std::vector<std::string> criteria;
    const char* found;  // last names in file order, "" for none
  } cases[] = {
      {{}, "Smith-Jones McSmith SSmith Smyth Smiht Ibáñez Adams"},
      {{"--zip", "606"}, "Smith-Jones McSmith Adams"},
      {{"--zip", "3..4"}, "SSmith Smyth Ibáñez"},
      {{"--zip", "60602.."}, "McSmith Adams"},
      {{"--zip", "60614-1234"}, "McSmith"},
      {{"--zip", "60614"}, "McSmith"},  // five digits: every ZIP+4 code of the ZIP
      {{"--zip", "60602..60614"}, "McSmith Adams"},
      {{"--zip", "60614-0000"}, ""},
      {{"--phone", "312"}, "Smith-Jones McSmith"},
      {{"--ref", "10..20"}, "McSmith Smyth Smiht"},
      {{"--ref", "..9"}, "Smith-Jones"},
      {{"--date", "1988-01-01..1988-12-31", "--date-field", "update"}, "Smith-Jones SSmith Smiht"},
      // EXACT MATCH does not retry a partial match from its second letter: SSmith is missed.
      {{"--exact", "smith", "--field", "last-name"}, "Smith-Jones McSmith"},
      {{"--exact", "smith"}, "Smith-Jones McSmith Adams"},  // all fields: the company too
      {{"--wildcard", "sm?th", "--field", "last-name"}, "Smith-Jones McSmith Smyth"},
      {{"--exact", "sm?th", "--field", "last-name"}, ""},
      {{"--approx", "smith", "--field", "last-name"}, "McSmith SSmith Smyth Smiht"},
      {{"--range", "a..c", "--field", "last"}, "Adams"},
      {{"--range", "i..i", "--field", "city"}, ""},
      {{"--range", "m..m", "--field", "city,last-name"}, "McSmith Ibáñez"},
      {{"--zip", "606", "--exact", "smith", "--field", "last-name"}, "Smith-Jones McSmith"},
      {{"--phone", "312", "--ref", "10..", "--zip", "6"}, "McSmith"},
      {{"--exact", "ibanez"}, ""},
      {{"--exact", "ibanez", "--fold"}, "Ibáñez"},
      {{"--exact", "JOSÉ", "--fold", "--field", "first-name"}, "Ibáñez"},
      {{"--exact", "ibáñez"}, "Ibáñez"},
      // The PC's accented capitals match their small letters, as A matches a.
      {{"--exact", "IBáÑEZ"}, "Ibáñez"},
      {{"--exact", "JOSÉ", "--field", "first-name"}, "Ibáñez"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"find"};
    args.insert(args.end(), c.criteria.begin(), c.criteria.end());
    args.push_back("PEOPLE.CFD");
    CfdRun r = cfd(dir.path(), args);
    std::string shown;
    for (const auto& a : c.criteria) shown += a + " ";
    EXPECT_EQ(last_names(r.out), c.found) << shown << r.err;
    EXPECT_EQ(r.code, *c.found ? kExitOk : kExitProblem) << shown << r.err;
    EXPECT_EQ(r.err, "") << shown;
  }
}

// Two ways of reading less are shown: a file whose first digit lies outside the range is not
// opened, and a file inside it is left at the first card above the range.
TEST(Find, MasterFilesAreReadOnlyAsFarAsTheZipRangeReaches) {
  TempDir dir;
  // The header claims the standard order whatever the order of the cards, which lets the test
  // store a file that breaks it.
  auto master = [&](const char* name, std::vector<CardRecord> cards) {
    qs::test::write_file(dir.file(name), card_file_bytes(cards, kKindMaster, kStandardSortOrder));
  };
  // The digit in the file name is the first digit of the ZIP codes inside, here 3.
  master("ZIP3030.CFD", {card({.last = "Three", .zip = "30000-0000"})});
  // Out of order on purpose: a MASTER FILE is in ZIP order, so the card after one above the
  // range is never reached, as in the suite.
  master("ZIP4040.CFD", {card({.last = "FourLow", .zip = "40000-0000"}), card({.last = "FourHigh", .zip = "49000-0000"}),
                         card({.last = "FourHidden", .zip = "41000-0000"})});
  // Outside the range and not a card file: never opened.
  qs::test::write_file(dir.file("ZIP7070.CFD"), std::string("not a card file at all, not even close"));
  // The upper end 45 covers codes up to 45999. FourHigh at 49000 is above it and ends the reading
  // of that file, so FourHidden at 41000 is not printed although its code is in the range.
  CfdRun r = cfd(dir.path(), {"find", "--zip", "3..45", "--master"});
  EXPECT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(last_names(r.out), "Three FourLow");
  // An empty standard error is the proof that ZIP7070.CFD was not read; the second run shows the
  // message it would have caused.
  EXPECT_EQ(r.err, "");

  // In the range, the damaged file is named and what came before it is still printed.
  CfdRun all = cfd(dir.path(), {"find", "--master", "."});
  // The damaged file decides the exit code even though cards were found.
  EXPECT_EQ(all.code, kExitProblem);
  // With no ZIP range nothing stops the reading early, so the card stored out of order turns up
  // too.
  EXPECT_EQ(last_names(all.out), "Three FourLow FourHigh FourHidden");
  EXPECT_NE(all.err.find("cfdtool: ZIP7070.CFD: not a card file"), std::string::npos) << all.err;
}

// The second card has its street, city and state emptied and no phone or company, to show what
// each form does with missing parts.
TEST(Find, OutputForms) {
  TempDir dir;
  qs::test::write_file(dir.file("ONE.CFD"),
                       card_file_bytes({card({.last = "Lee", .first = "Ann", .zip = "78701-0000", .title = "Dr.", .middle = "B",
                                              .company = "Acme", .street = "1 Main St", .city = "Austin", .state = "TX",
                                              .phone = "5125550123"}),
                                        card({.last = "Roe", .zip = "78702-0000", .street = "", .city = "", .state = ""})},
                                       kKindOther, SortDescriptor{}));
  // An empty part vanishes together with its separator: Roe's line is only the name and the ZIP
  // code. "Ann" there is the default first name of card().
  CfdRun line = cfd(dir.path(), {"find", "--format", "line", "ONE.CFD"});
  EXPECT_EQ(line.out,
            "Dr. Ann B Lee; Acme; 1 Main St; Austin, TX 78701-0000; (512) 555-0123\n"
            "Ann Roe; 78702-0000\n");
  // The option is written with an equals sign here and as two arguments above; both spellings have
  // to work.
  CfdRun vcard = cfd(dir.path(), {"find", "--format=vcard", "--exact", "lee", "ONE.CFD"});
  EXPECT_EQ(vcard.code, kExitOk);
  // rfind with position 0 can match only at the very start, so this asks whether the output begins
  // with the text.
  EXPECT_EQ(vcard.out.rfind("BEGIN:VCARD\r\n", 0), 0u);
  EXPECT_EQ(vcard.out.find("BEGIN:VCARD", 1), std::string::npos);  // one card
  EXPECT_NE(vcard.out.find("N:Lee;Ann;B;Dr.;"), std::string::npos) << vcard.out;
  // CSV keeps its header row when nothing matches, so that a script can always read it.
  CfdRun none = cfd(dir.path(), {"find", "--exact", "nobody", "ONE.CFD"});
  EXPECT_EQ(none.code, kExitProblem);
  // Compares the output with as much of the dump as it is long. Empty output would pass this
  // check, so the count of line ends below is needed as well: exactly one newline means the header
  // row and nothing else.
  EXPECT_EQ(none.out, cfd(dir.path(), {"dump", "ONE.CFD"}).out.substr(0, none.out.size()));
  EXPECT_EQ(std::count(none.out.begin(), none.out.end(), '\n'), 1);
}

TEST(Find, ReadsACardFileFromStandardInput) {
  TempDir dir;
  const auto bytes = card_file_bytes(people(), kKindOther, SortDescriptor{});
  // The string is built from both ends of the byte vector because card files hold zero bytes, at
  // which a C string would stop.
  CfdRun r = cfd(dir.path(), {"find", "--zip", "606", "-"}, std::string(bytes.begin(), bytes.end()));
  EXPECT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(last_names(r.out), "Smith-Jones McSmith Adams");
  // The text is 45 bytes, more than the 32 of a header, so it is refused for what it contains and
  // not for being short.
  CfdRun text = cfd(dir.path(), {"find", "-"}, "not a card file, but long enough for a header");
  EXPECT_EQ(text.code, kExitProblem);
  EXPECT_EQ(text.err.rfind("cfdtool: stdin: not a card file", 0), 0u) << text.err;
}

TEST(Find, ProblemsAndUsageErrors) {
  TempDir dir;
  qs::test::write_file(dir.file("ONE.CFD"), card_file_bytes({card({})}, kKindOther, SortDescriptor{}));
  auto cut = card_file_bytes({card({.last = "Whole"}), card({})}, kKindOther, SortDescriptor{});
  cut.resize(cut.size() - 10);
  qs::test::write_file(dir.file("CUT.CFD"), cut);
  qs::test::write_file(dir.file("TEXT.CFD"), std::string("hello, not cards"));

  CfdRun missing = cfd(dir.path(), {"find", "NOPE.CFD", "ONE.CFD"});
  EXPECT_EQ(missing.code, kExitProblem);
  EXPECT_EQ(missing.err, "cfdtool: NOPE.CFD: No such file or directory\n");
  EXPECT_EQ(missing.out, "");  // a run that fails on its input writes nothing, not even the header
  CfdRun damaged = cfd(dir.path(), {"find", "CUT.CFD"});
  EXPECT_EQ(damaged.code, kExitProblem);
  EXPECT_NE(damaged.err.find("CUT.CFD: block 1 at offset 32: truncated"), std::string::npos) << damaged.err;
  CfdRun text = cfd(dir.path(), {"find", "TEXT.CFD"});
  EXPECT_EQ(text.code, kExitProblem);
  EXPECT_NE(text.err.find("TEXT.CFD: not a card file"), std::string::npos) << text.err;

  const std::vector<std::vector<std::string>> usage = {
      {"find"},
      {"find", "--master", "a", "b"},
      {"find", "--master", "ONE.CFD"},
      {"find", "--exact", "a", "--approx", "b", "ONE.CFD"},
      {"find", "--date", "1988-01-01..1988-12-31", "ONE.CFD"},
      {"find", "--date-field", "update", "ONE.CFD"},
      {"find", "--date", "1988-13-01..", "--date-field", "update", "ONE.CFD"},
      {"find", "--date", "1989-01-01..1988-01-01", "--date-field", "update", "ONE.CFD"},
      {"find", "--date", "1988-01-01", "--date-field", "birthday", "ONE.CFD"},
      {"find", "--field", "last-name", "ONE.CFD"},
      {"find", "--exact", "a", "--field", "nickname", "ONE.CFD"},
      {"find", "--range", "c..a", "ONE.CFD"},
      {"find", "--range", "a.c", "ONE.CFD"},
      {"find", "--zip", "12a45", "ONE.CFD"},
      {"find", "--zip", "1234567890", "ONE.CFD"},
      {"find", "--zip", "5..4", "ONE.CFD"},
      {"find", "--phone", "..", "ONE.CFD"},
      {"find", "--ref", "10000", "ONE.CFD"},
      {"find", "--exact", std::string(32, 'a'), "ONE.CFD"},
      {"find", "--exact", "\xE2\x82\xAC", "ONE.CFD"},  // the euro sign: no card holds it
      {"find", "--format", "pdf", "ONE.CFD"},
      {"find", "--zip"},
      {"find", "--colour", "ONE.CFD"},
  };
  for (const auto& args : usage) {
    CfdRun r = cfd(dir.path(), args);
    std::string shown;
    for (const auto& a : args) shown += a + " ";
    EXPECT_EQ(r.code, kExitUsage) << shown << r.out;
    EXPECT_NE(r.err.find("cfdtool: find: "), std::string::npos) << shown << r.err;
    EXPECT_EQ(r.out, "") << shown;
  }
}

// A file of blocks as given: `counts` cards in each block (its count word as written), the
// cards numbered through; every seventh card a Smith, and the first and last card of every
// block a Smith too, some of them damaged (a Reference Nr above 9999, as every 97th card), so
// that cards found and damaged cards lie at the blocks' and windows' edges.
std::vector<std::uint8_t> blocks_of(const std::vector<int>& counts) {
  std::vector<std::uint8_t> bytes = card_file_bytes({}, kKindOther, SortDescriptor{});
  bytes.resize(kHeaderSize);
  int n = 0;
  for (int count : counts) {
    const std::size_t at = bytes.size();
    bytes.resize(at + block_size(static_cast<std::size_t>(count)));
    put_block_count(bytes, at, static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i, ++n) {
      const bool edge = i == 0 || i == count - 1;
      CardRecord c = card({.last = n % 7 == 0 || edge ? "Smith" : "Jones", .first = "N" + std::to_string(n)});
      if (n % 97 == 3 || (edge && n % 3 == 0)) c.set_ref_nr(12000);
      std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at + 2 + kCardSize * i));
    }
  }
  return bytes;
}

TEST(Find, MappedWindowsFindWhatTheOneBlockReaderFinds) {
  TempDir dir;
  struct Layout {
    const char* name;
    std::vector<int> counts;
    int cut = 0;  // bytes cut off the end
    int stray = 0;  // bytes added after the last block
  } layouts[] = {
      {"full and a short last block", {200, 200, 200, 200, 200, 200, 57}},
      {"full blocks only", {200, 200, 200, 200, 200}},
      {"a short block in the middle", {200, 200, 200, 150, 200, 200, 9}},
      {"an empty block in the middle", {200, 200, 0, 200, 200}},
      {"the last block cut short", {200, 200, 200, 200, 120}, 70},
      {"a stray byte after the blocks", {200, 200, 200, 200}, 0, 1},
      {"a count above 200", {200, 200, 201, 200}},
      {"two cards", {2}},
  };
  for (const Layout& l : layouts) {
    std::vector<std::uint8_t> bytes = blocks_of(l.counts);
    bytes.resize(bytes.size() - static_cast<std::size_t>(l.cut) + static_cast<std::size_t>(l.stray), 0);
    qs::test::write_file(dir.file("CARDS.CFD"), bytes);
    auto find = [&](const std::vector<std::string>& criteria, const FindReading& reading) {
      std::vector<std::string> args = {"find"};
      args.insert(args.end(), criteria.begin(), criteria.end());
      args.push_back("CARDS.CFD");
      std::ostringstream out, err;
      const int code = run_find_command(args, out, err, [&](const std::string& f) { return dir.file(f); }, reading);
      return std::to_string(code) + "\n" + out.str() + "\n" + err.str();
    };
    for (const auto& criteria : std::vector<std::vector<std::string>>{{"--exact", "smith", "--field", "last-name"}, {}}) {
      const std::string engine = find(criteria, {.one_block_at_a_time = true});
      ASSERT_NE(engine.find("Smith"), std::string::npos) << l.name;
      ASSERT_NE(engine.find("; left out"), std::string::npos) << l.name;
      for (std::size_t window : {1, 2, 3, 5, 1024}) {
        for (int threads : {1, 2, 3}) {
          EXPECT_EQ(find(criteria, {.window_blocks = window, .threads = threads}), engine)
              << l.name << ", windows of " << window << " blocks, " << threads << " threads";
        }
      }
    }
  }
}

}  // namespace
}  // namespace qs::cfdtool::test
