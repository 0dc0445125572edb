// cfdtool salvage: every whole, sound card of a damaged card file into a new one, whatever the
// damage (a cut last block, a wrong card count, a short block before the last, damaged cards
// among good ones), and what could not be saved said; a file that is no card file gives nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "cardstore/card_file.h"
#include "cfdtool/commands.h"
#include "cfdtool_fixtures.h"
#include "vocabulary/le_bytes.h"

namespace qs::cfdtool::test {
namespace {

using namespace qs::cardstore;
using qs::test::TempDir;

std::vector<CardRecord> numbered(int n) {
  std::vector<CardRecord> cards;
  for (int i = 0; i < n; ++i) cards.push_back(card({.last = "Card" + std::to_string(i), .ref = static_cast<std::uint16_t>(i)}));
  return cards;
}

std::vector<CardRecord> cards_in(const std::vector<std::uint8_t>& b) {
  std::vector<CardRecord> cards;
  for (std::size_t at = kHeaderSize; at + 2 <= b.size();) {
    const std::size_t n = get_u16(b, at);
    at += 2;
    for (std::size_t i = 0; i < n && at + kCardSize <= b.size(); ++i, at += kCardSize) {
      CardRecord c;
      std::copy_n(b.begin() + static_cast<std::ptrdiff_t>(at), kCardSize, c.bytes.begin());
      cards.push_back(c);
    }
  }
  return cards;
}

// Blocks of the given sizes, as a damaged file may have them.
std::vector<std::uint8_t> blocks_of(const std::vector<CardRecord>& cards, const std::vector<int>& sizes) {
  std::vector<std::uint8_t> b = card_file_bytes({}, kKindOther, SortDescriptor{});
  std::size_t next = 0;
  for (int n : sizes) {
    b.push_back(static_cast<std::uint8_t>(n & 0xFF));
    b.push_back(static_cast<std::uint8_t>(n >> 8));
    for (int i = 0; i < n; ++i, ++next) b.insert(b.end(), cards[next].bytes.begin(), cards[next].bytes.end());
  }
  return b;
}

constexpr std::size_t kBlock1 = kHeaderSize;  // the first block's card count

TEST(Salvage, EveryWholeSoundCardIsSavedAndTheRestNamed) {
  const std::vector<CardRecord> all = numbered(450);
  const std::vector<std::uint8_t> sound = card_file_bytes(all, kKindOther, SortDescriptor{});
  std::vector<CardRecord> without_damaged = all;
  without_damaged.erase(without_damaged.begin() + 299);
  without_damaged.erase(without_damaged.begin() + 4);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::vector<CardRecord> saved;
    int code;
    std::string said;  // a line standard error holds
  };
  std::vector<Case> cases;
  {
    // A one-block file cut in its middle (a copy cut short): the cards before the cut.
    const std::vector<CardRecord> n48 = numbered(48);
    std::vector<std::uint8_t> b = card_file_bytes(n48, kKindOther, SortDescriptor{});
    b.resize(b.size() / 2);
    const std::vector<CardRecord> first(n48.begin(), n48.begin() + 23);
    cases.push_back({"a one-block file cut in half", b, first, kExitProblem,
                     "block 1 at offset 32: cut short, 23 of its 48 cards are there whole; 25 missing (143 bytes of a card cut off)"});
  }
  {
    std::vector<std::uint8_t> b = sound;
    put_u16(b, kBlock1, 999);
    cases.push_back({"a card count above 200", b, all, kExitOk, "block 1 at offset 32: card count 999 is above 200; read as a block of 200 cards"});
  }
  {
    std::vector<std::uint8_t> b = sound;
    put_u16(b, kBlock1, 150);  // the other 50 cards of the block run on where a count should be
    cases.push_back({"a card count too small", b, all, kExitOk, "block 1: its card count said 150 but its cards run on; 50 more read as part of it"});
  }
  cases.push_back({"a short block before the last", blocks_of(all, {150, 200, 100}), all, kExitOk, ""});
  {
    std::vector<std::uint8_t> b = sound;
    b[kBlock1 + 2 + 4 * kCardSize] = 0x0E;             // card 5: its first ZIP digit is no digit
    b[kBlock1 + 2 + 200 * kCardSize + 2 + 99 * kCardSize + kTextAreaOffset] = 200;  // card 300: a length byte
    cases.push_back({"damaged cards among good ones", b, without_damaged, kExitProblem,
                     "card 5 (block 1, card 5) at offset 674: the ZIP code's packed digits are damaged; not saved"});
  }
  {
    std::vector<std::uint8_t> b = sound;
    b[kBlock1 + 2 + 9 * kCardSize + 159] = 0x03;  // card 10: the card state byte alone
    cases.push_back({"a card state byte", b, all, kExitOk, "card 10 (block 1, card 10) at offset 1474: card state byte set to 0"});
  }
  {
    std::vector<std::uint8_t> b = sound;
    b[0] = 'X';
    cases.push_back({"a damaged header", b, all, kExitOk, "the header is damaged: the cards are saved under an unsorted header (kind S)"});
  }
  for (const Case& k : cases) {
    TempDir dir;
    qs::test::write_file(dir.file("DAMAGED.CFD"), k.bytes);
    CfdRun r = cfd(dir.path(), {"salvage", "DAMAGED.CFD", "SAVED.CFD"});
    EXPECT_EQ(r.code, k.code) << k.what << ": " << r.err;
    if (!k.said.empty()) {
      EXPECT_NE(r.err.find("cfdtool: DAMAGED.CFD: " + k.said + "\n"), std::string::npos) << k.what << ": " << r.err;
    }
    EXPECT_EQ(r.out.rfind("SAVED.CFD: " + std::to_string(k.saved.size()) + " cards saved from DAMAGED.CFD", 0), 0u) << k.what << ": " << r.out;
    EXPECT_EQ(cards_in(qs::test::read_file(dir.file("SAVED.CFD"))), k.saved) << k.what;
    EXPECT_EQ(cfd(dir.path(), {"check", "SAVED.CFD"}).code, kExitOk) << k.what;
    EXPECT_EQ(qs::test::read_file(dir.file("DAMAGED.CFD")), k.bytes) << k.what;  // kept as it was
  }
}

TEST(Salvage, NothingIsWrittenOverAFileOrFromAFileThatIsNoCardFile) {
  TempDir dir;
  qs::test::write_file(dir.file("NOTES.CFD"), std::string("name,street,city\nLee,1 Main St,Springfield\nAdams,2 Elm St,Austin\n"));
  CfdRun r = cfd(dir.path(), {"salvage", "NOTES.CFD", "SAVED.CFD"});
  EXPECT_EQ(r.code, kExitProblem);
  EXPECT_NE(r.err.find("not a card file"), std::string::npos) << r.err;
  EXPECT_FALSE(qs::test::file_exists(dir.file("SAVED.CFD")));

  qs::test::write_file(dir.file("DAMAGED.CFD"), card_file_bytes(numbered(3), kKindOther, SortDescriptor{}));
  const auto old = card_file_bytes(numbered(1), kKindOther, SortDescriptor{});
  qs::test::write_file(dir.file("SAVED.CFD"), old);
  r = cfd(dir.path(), {"salvage", "DAMAGED.CFD", "SAVED.CFD"});
  EXPECT_EQ(r.code, kExitProblem);
  EXPECT_EQ(qs::test::read_file(dir.file("SAVED.CFD")), old);
  EXPECT_EQ(cfd(dir.path(), {"salvage", "DAMAGED.CFD", "damaged.cfd", "--force"}).code, kExitProblem);  // itself
  r = cfd(dir.path(), {"salvage", "--force", "DAMAGED.CFD", "SAVED.CFD"});
  EXPECT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(cards_in(qs::test::read_file(dir.file("SAVED.CFD"))), numbered(3));
}

}  // namespace
}  // namespace qs::cfdtool::test
