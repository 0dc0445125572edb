// cfdtool sort: the file ends up as the suite's whole-file sort leaves it (keys by priority,
// equal cards in file order, a same card kept once in its last version), its header naming
// the order, written beside the file and renamed over it; a damaged file is left alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "cardstore/card_file.h"
#include "cardstore/card_sort.h"
#include "platform/batch_machine.h"
#include "cfdtool/batch_notices.h"
#include "cfdtool/card_file_scan.h"
#include "cfdtool/commands.h"
#include "cfdtool/sort_command.h"
#include "cfdtool_fixtures.h"

namespace qs::cfdtool::test {
namespace {

using namespace qs::cardstore;
using qs::test::TempDir;

// Decodes the file by hand so that the result is not checked with the code that wrote it. It
// expects a complete file: a block whose count promises more cards than there are bytes would be
// read past the end. The header is handed back through h.
std::vector<CardRecord> read_cards(const std::string& path, CardFileHeader& h) {
  auto bytes = qs::test::read_file(path);
  std::copy_n(bytes.begin(), kHeaderSize, h.bytes.begin());
  std::vector<CardRecord> cards;
  for (std::size_t at = kHeaderSize; at + 2 <= bytes.size();) {
    // Each block begins with its number of cards in two bytes, the low byte first.
    std::size_t n = bytes[at] | (bytes[at + 1] << 8);
    for (std::size_t i = 0; i < n; ++i) {
      CardRecord c;
      std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at + 2 + kCardSize * i), kCardSize, c.bytes.begin());
      cards.push_back(c);
    }
    at += 2 + kCardSize * n;
  }
  return cards;
}

TEST(Sort, GivesWhatTheSuitesSortGivesAndNamesTheOrder) {
  TempDir dir;
  std::vector<CardRecord> cards;
  const char* last[] = {"Young", "adams", "Baker", "Adams", "Young", "Baker"};
  for (int i = 0; i < 450; ++i) {
    cards.push_back(card({.last = last[i % 6], .first = "F" + std::to_string(i % 7),
                          .zip = std::to_string(90000 - i * 13) + "-0000", .ref = static_cast<std::uint16_t>(i % 50)}));
  }
  // The same card twice (other comments): only the later one stays.
  cards.push_back(card({.last = "Same", .comments = "first"}));
  cards.push_back(card({.last = "Same", .comments = "second"}));
  qs::test::write_file(dir.file("LIST.CFD"), card_file_bytes(cards, kKindOther, SortDescriptor{}));

  std::vector<const CardRecord*> ptrs;
  for (const CardRecord& c : cards) ptrs.push_back(&c);
  std::string error;
  SortDescriptor order = *parse_sort_keys({"last-name,FIRST_NAME", "zip"}, error);
  std::vector<std::uint32_t> expect = sorted_survivors(ptrs, order);

  CfdRun r = cfd(dir.path(), {"sort", "LIST.CFD", "--keys", "last-name,FIRST_NAME", "--keys=zip"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "LIST.CFD: 451 cards sorted by LAST NAME, FIRST NAME, ZIPCODE; 1 same card(s) kept once\n");
  CardFileHeader h;
  std::vector<CardRecord> got = read_cards(dir.file("LIST.CFD"), h);
  EXPECT_EQ(h.kind(), kKindOther);
  EXPECT_EQ(h.descriptor(), order);
  ASSERT_EQ(got.size(), expect.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], cards[expect[i]]) << i;
  EXPECT_EQ(cfd(dir.path(), {"check", "-q", "LIST.CFD"}).code, 0);
  // Nothing left beside it but the directory's lock file, which stays as the suite leaves it.
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"LIST.CFD", "QUILLSET.LCK"}));
}

TEST(Sort, StandardOrderMakesAMasterFileSound) {
  TempDir dir;
  // ZIP code 31000 stands before 30000 although the header will claim the standard order, which is
  // what check objects to first.
  std::vector<CardRecord> cards = {card({.last = "B", .zip = "31000"}), card({.last = "A", .zip = "30000"})};
  qs::test::write_file(dir.file("ZIP3030.CFD"), card_file_bytes(cards, kKindMaster, kStandardSortOrder));
  EXPECT_EQ(cfd(dir.path(), {"check", "ZIP3030.CFD"}).code, kExitProblem);
  EXPECT_EQ(cfd(dir.path(), {"sort", "ZIP3030.CFD", "--keys", "city"}).code, kExitProblem);  // not for a MASTER FILE
  // The refused --keys run above must leave the file usable, since this sort starts from it.
  ASSERT_EQ(cfd(dir.path(), {"sort", "ZIP3030.CFD", "--standard"}).code, 0);
  EXPECT_EQ(cfd(dir.path(), {"check", "ZIP3030.CFD"}).code, 0);
}

TEST(Sort, ADamagedFileIsNamedAndLeftAsItWas) {
  TempDir dir;
  auto bytes = card_file_bytes({card({.last = "B"}), card({.last = "A"})}, kKindOther, SortDescriptor{});
  // One missing byte is enough to make the last card incomplete.
  bytes.resize(bytes.size() - 1);
  qs::test::write_file(dir.file("CUT.CFD"), bytes);
  CfdRun r = cfd(dir.path(), {"sort", "CUT.CFD", "--standard"});
  EXPECT_EQ(r.code, kExitProblem);
  EXPECT_NE(r.err.find("CUT.CFD: block 1 at offset 32: truncated"), std::string::npos) << r.err;
  // Compared byte for byte: nothing may be rewritten, not even the part before the damage.
  EXPECT_EQ(qs::test::read_file(dir.file("CUT.CFD")), bytes);
  EXPECT_EQ(cfd(dir.path(), {"sort", "NONE.CFD", "--standard"}).code, kExitProblem);
}

// The sort's look at the block counts reads a large file a window at a time where it lies: it
// names the same fault as the full check, also past the first windows and across their edges.
TEST(Sort, TheBlockCheckOfALargeFileNamesWhatTheFullCheckNames) {
  std::vector<CardRecord> cards(300 * kCardsPerBlock + 17, card({.last = "Lee"}));
  const auto whole = card_file_bytes(cards, kKindOther, SortDescriptor{});
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> damage;
  };
  const Case cases[] = {
      {"sound", [](std::vector<std::uint8_t>&) {}},
      {"the last block cut short", [](std::vector<std::uint8_t>& b) { b.resize(b.size() - 3); }},
      {"a stray byte at the end", [&](std::vector<std::uint8_t>& b) { b.resize(kHeaderSize + 300 * kBlockBytes + 1); }},
      {"a count too high in block 290",
       [](std::vector<std::uint8_t>& b) { b[kHeaderSize + 289 * kBlockBytes] = 0xFF; }},
      {"a short block before a full one (block 262, across the first window's edge)",
       [](std::vector<std::uint8_t>& b) {
         const std::size_t at = kHeaderSize + 261 * kBlockBytes;
         b[at] = 199;
         b[at + 1] = 0;
         b.erase(b.begin() + static_cast<std::ptrdiff_t>(at + 2 + 199 * kCardSize),
                 b.begin() + static_cast<std::ptrdiff_t>(at + 2 + 200 * kCardSize));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::vector<std::uint8_t> bytes = whole;
    c.damage(bytes);
    qs::test::write_file(dir.file("BIG.CFD"), bytes);
    BatchMachine m(dir.path());
    const CardFileScan quick = scan_card_file_structure(m.disk(), dir.file("BIG.CFD"));
    const CardFileScan full = scan_card_file(m.disk(), dir.file("BIG.CFD"));
    EXPECT_EQ(quick.problem, full.problem);
    EXPECT_EQ(quick.problem.has_value(), std::string(c.what) != "sound");
    if (!quick.problem) {
      EXPECT_EQ(quick.cards, cards.size());
    }
  }
}

// A damaged card is carried through the sort byte for byte and named with its place in the file
// as it was; the sort then fails.
TEST(Sort, ADamagedCardIsCarriedThroughAsItWasAndNamed) {
  TempDir dir;
  CardRecord damaged = card({.last = "Damaged"});
  damaged.bytes[kTextAreaOffset] = 140;  // the last name's length byte runs past the text area
  auto bytes = card_file_bytes({card({.last = "Young"}), damaged, card({.last = "Adams"})}, kKindOther, SortDescriptor{});
  qs::test::write_file(dir.file("LIST.CFD"), bytes);
  CfdRun r = cfd(dir.path(), {"sort", "LIST.CFD", "--keys", "last-name"});
  EXPECT_EQ(r.code, kExitProblem);
  EXPECT_EQ(r.err, "cfdtool: LIST.CFD: card 2 (block 1, card 2): the nine text fields run past the 141-byte text area; "
                   "carried into the sorted file as it was\n");
  CardFileHeader h;
  std::vector<CardRecord> sorted = read_cards(dir.file("LIST.CFD"), h);
  ASSERT_EQ(sorted.size(), 3u);
  EXPECT_EQ(std::count(sorted.begin(), sorted.end(), damaged), 1);
}

// The cards a sort keeps once are named with the one kept, on standard error or in the file
// --dropped names (a new one: one already there stops the sort before it starts).
TEST(Sort, EachCardKeptOnceIsNamedWithTheOneKept) {
  TempDir dir;
  CardRecord first = card({.last = "Lee", .comments = "Board member - keep"});
  CardRecord later = card({.last = "Lee", .update = 32000});
  const auto bytes = card_file_bytes({first, card({.last = "Adams"}), later}, kKindOther, SortDescriptor{});
  const std::string want = "LIST.CFD: card 1, Lee, Ann (12345-0000), dropped as the same card as card 3, Lee, Ann "
                           "(12345-0000), which is kept; its comments: \"Board member - keep\"\n";
  qs::test::write_file(dir.file("LIST.CFD"), bytes);
  CfdRun r = cfd(dir.path(), {"sort", "LIST.CFD", "--keys", "last-name"});
  EXPECT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(r.out, "LIST.CFD: 2 cards sorted by LAST NAME; 1 same card(s) kept once\n");
  EXPECT_EQ(r.err, "cfdtool: " + want);

  qs::test::write_file(dir.file("LIST.CFD"), bytes);
  qs::test::write_file(dir.file("OLD.TXT"), std::string("mine"));
  r = cfd(dir.path(), {"sort", "LIST.CFD", "--keys", "last-name", "--dropped", "OLD.TXT"});
  EXPECT_EQ(r.code, kExitProblem);
  EXPECT_EQ(qs::test::read_file(dir.file("LIST.CFD")), bytes);
  r = cfd(dir.path(), {"sort", "LIST.CFD", "--keys", "last-name", "--dropped", "KEPT.TXT"});
  EXPECT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(r.err, "");
  const auto kept = qs::test::read_file(dir.file("KEPT.TXT"));
  EXPECT_EQ(std::string(kept.begin(), kept.end()), want);
}

// The report of a sort in memory comes from the sort's own pass over the cards; through scratch
// files it comes from reading the old version again. Both name the same damaged cards and the
// same cards kept once, with the same card kept, over blocks full and short, in each order.
TEST(Sort, TheReportOfASortInMemoryIsTheReportOfTheFileReadAgain) {
  TempDir dir;
  std::vector<CardRecord> cards;
  const char* names[] = {"Lee", "Adams", "Young", "Baker", "Cole"};
  for (int i = 0; i < 650; ++i) {
    // Groups of copies of one card (other dates of last update and comments), spread over the
    // file and over the blocks' edges.
    const int person = (i * 37) % 260;
    CardRecord c = card({.last = names[person % 5], .first = "P" + std::to_string(person),
                         .comments = i % 3 == 0 ? "note " + std::to_string(i) : "",
                         .update = static_cast<std::uint16_t>(31000 + (i * 7919) % 900)});
    if (i % 113 == 5 || i == 199 || i == 200) c.set_ref_nr(12000);  // damaged, carried through
    cards.push_back(c);
  }
  const auto bytes = card_file_bytes(cards, kKindOther, SortDescriptor{});
  for (const std::vector<std::string>& order :
       {std::vector<std::string>{"--standard"}, {"--keys", "last-name"}, {"--keys", "update,last-name"}}) {
    std::vector<std::string> args = {"sort", "LIST.CFD"};
    args.insert(args.end(), order.begin(), order.end());
    qs::test::write_file(dir.file("LIST.CFD"), bytes);
    CfdRun in_memory = cfd(dir.path(), args);
    const auto sorted = qs::test::read_file(dir.file("LIST.CFD"));
    qs::test::write_file(dir.file("LIST.CFD"), bytes);
    ::setenv("QUILLSET_SORT_MEMORY", "20000", 1);
    CfdRun scratch = cfd(dir.path(), args);
    ::unsetenv("QUILLSET_SORT_MEMORY");
    EXPECT_EQ(in_memory.code, kExitProblem) << order[0];  // the damaged cards
    EXPECT_NE(in_memory.out.find("same card(s) kept once"), std::string::npos) << order[0];
    EXPECT_NE(in_memory.err.find("card 200 (block 1, card 200)"), std::string::npos) << in_memory.err;
    EXPECT_NE(in_memory.err.find("dropped as the same card as card"), std::string::npos) << order[0];
    EXPECT_EQ(in_memory.out, scratch.out) << order[0];
    EXPECT_EQ(in_memory.err, scratch.err) << order[0];
    EXPECT_EQ(qs::test::read_file(dir.file("LIST.CFD")), sorted) << order[0];
  }
}

// A file with a damaged block or blocks out of the usual layout is named as the block check
// names it and left as it was, whether the sort walks its blocks in memory or reads their
// counts before sorting through scratch files; nothing is left beside it but the directory's
// lock.
TEST(Sort, AFileOutOfTheUsualLayoutIsNamedAndLeftAsItWas) {
  auto left_beside = [](const std::string& dir) {
    std::vector<std::string> names = names_in(dir);
    std::erase(names, "QUILLSET.LCK");
    return names;
  };
  std::vector<CardRecord> cards;
  for (int i = 0; i < 5 * kCardsPerBlock + 17; ++i) cards.push_back(card({.last = "L" + std::to_string(i % 50)}));
  const auto whole = card_file_bytes(cards, kKindOther, SortDescriptor{});
  const std::size_t block3 = kHeaderSize + 2 * kBlockBytes;
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> damage;
  };
  const Case cases[] = {
      {"a short block before a full one",
       [&](std::vector<std::uint8_t>& b) {
         b[block3] = 199;
         b.erase(b.begin() + static_cast<std::ptrdiff_t>(block3 + 2 + 199 * kCardSize),
                 b.begin() + static_cast<std::ptrdiff_t>(block3 + 2 + 200 * kCardSize));
       }},
      {"an empty block before the others",
       [&](std::vector<std::uint8_t>& b) {
         const std::uint8_t empty[2] = {0, 0};
         b.insert(b.begin() + static_cast<std::ptrdiff_t>(block3), empty, empty + 2);
       }},
      {"a count too high", [&](std::vector<std::uint8_t>& b) { b[block3 + 1] = 1; }},
      {"the last block cut short", [](std::vector<std::uint8_t>& b) { b.resize(b.size() - 3); }},
      {"a stray byte at the end", [](std::vector<std::uint8_t>& b) { b.push_back(7); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> bytes = whole;
    c.damage(bytes);
    for (const char* memory : {"", "20000"}) {
      SCOPED_TRACE(memory);
      TempDir dir;
      qs::test::write_file(dir.file("BIG.CFD"), bytes);
      BatchMachine m(dir.path());
      const CardFileScan scan = scan_card_file_structure(m.disk(), dir.file("BIG.CFD"));
      ASSERT_TRUE(scan.problem.has_value());
      if (*memory) ::setenv("QUILLSET_SORT_MEMORY", memory, 1);
      CfdRun r = cfd(dir.path(), {"sort", "BIG.CFD", "--standard"});
      ::unsetenv("QUILLSET_SORT_MEMORY");
      EXPECT_EQ(r.code, kExitProblem);
      EXPECT_EQ(r.err, "cfdtool: BIG.CFD: " + *scan.problem + "\n");
      EXPECT_EQ(qs::test::read_file(dir.file("BIG.CFD")), bytes);
      EXPECT_EQ(left_beside(dir.path()), std::vector<std::string>{"BIG.CFD"});

      // The sort itself, asked for the usual layout alone, refuses it also through scratch files.
      BatchNotices notices;
      FileSlotTable slots(m, notices);
      slots.set_name(slot::kCardFile, "BIG.CFD");
      slots.set_name(slot::kTemp, "SORTED.CFD");
      ASSERT_TRUE(slots.open(slot::kCardFile));
      ASSERT_TRUE(slots.read_header(slot::kCardFile));
      CardSortOptions options(*memory ? 20000 : 0, 2);
      options.usual_layout_only = true;
      CardSortResult sorted = sort_card_file(slots, slot::kCardFile, kStandardSortOrder, options);
      EXPECT_EQ(sorted.stop, CardSortStop::NotCardFile);
      EXPECT_EQ(qs::test::read_file(dir.file("BIG.CFD")), bytes);
      EXPECT_EQ(left_beside(dir.path()), std::vector<std::string>{"BIG.CFD"});
    }
  }
}

}  // namespace
}  // namespace qs::cfdtool::test
