/*
 * Exercises card files through the slot table, from header checks and block reads to rescue on a
 * full disk, borrowed slots and replacement by a new version. Each test works in its own
 * StoreBench, gets bytes onto the disk directly or through the slots, and then compares statuses,
 * buffers and raw file contents. Reading goes open, read_header, read_block, with a buffer
 * attached before the block is read. Writing fills the shared header in the slot table first, then
 * goes create, write_header, append, close. Disk faults and hooks are set just before the
 * operations they are meant to disturb.
 */
#include "cardstore/file_slot.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <stdexcept>

#include "card_fixtures.h"
#include "cardstore/card_stream.h"
#include "vocabulary/le_bytes.h"

namespace qs::cardstore {
namespace {

using test::CardSpec;
using test::make_card;
using test::StoreBench;

// The reference number equals the card's index and is the only field that varies, so a lost,
// repeated or misplaced card shows up when the numbers are read back in order.
std::vector<CardRecord> numbered_cards(int n) {
  std::vector<CardRecord> cards;
  for (int i = 0; i < n; ++i) {
    CardSpec s;
    s.ref = static_cast<std::uint16_t>(i);
    cards.push_back(make_card(s));
  }
  return cards;
}

// Writes cards into slot 5's file the way every writer does: create, header, blocks of 200.
DosStatus write_through_slots(StoreBench& b, const std::vector<CardRecord>& cards, BlockBuffer& out,
                              std::span<std::uint8_t> batch = {}) {
  // The slot table holds one header that write_header takes its contents from, so it must be
  // filled before that call.
  b.slots.header = CardFileHeader::make(kKindOther, kStandardSortOrder);
  if (DosStatus st = b.slots.create(slot::kCardFile); !st) return st;
  if (DosStatus st = b.slots.write_header(slot::kCardFile, slot::kCardFile); !st) return st;
  CardWriter w(b.slots, slot::kCardFile, out, batch);
  for (const auto& c : cards) {
    // A put can fail on behalf of cards accepted earlier, because they are gathered into blocks
    // before they reach the disk. The reason is kept in the writer's status.
    if (!w.put(c)) return w.status();
  }
  // The last block is usually not full, and finish is what sends it out; closing the slot without
  // it would lose those cards. With 201 cards, that is the single card of the second block.
  if (!w.finish()) return w.status();
  return b.slots.close(slot::kCardFile);
}

TEST(FileSlot, HeaderCheck) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    bool card_file;
  };
  // The smallest file that passes: the three letters followed by zeros, 32 bytes in all. The other
  // cases each break one thing about it.
  std::vector<std::uint8_t> header_only(32, 0);
  header_only[0] = 'C';
  header_only[1] = 'F';
  header_only[2] = 'D';
  std::vector<std::uint8_t> short_file(header_only.begin(), header_only.begin() + 31);
  std::vector<std::uint8_t> third_not_d = header_only;
  third_not_d[2] = 'X';
  std::vector<std::uint8_t> lower = header_only;
  lower[0] = 'c';
  const Case cases[] = {
      {"header only", header_only, true},
      {"31 bytes", short_file, false},
      {"third byte not D", third_not_d, false},
      {"letters in lower case", lower, false},
      {"empty file", {}, false},
  };
  for (const auto& c : cases) {
    StoreBench b;
    qs::test::write_file(b.file("CARDFILE.CFD"), c.bytes);
    BlockBuffer buf;
    b.slots.set_buffer(slot::kCardFile, buf);
    ASSERT_TRUE(b.slots.open(slot::kCardFile)) << c.what;
    DosStatus st = b.slots.read_header(slot::kCardFile);
    EXPECT_EQ(!st.failed, c.card_file) << c.what;
    if (c.card_file) {
      // Reaching the end of the file is not an error: the read succeeds and leaves the buffer
      // empty, which is how a caller tells that there are no more blocks.
      ASSERT_TRUE(b.slots.read_block(slot::kCardFile));
      EXPECT_EQ(buf.byte_count(), 0) << "a header-only file holds no cards";
    } else {
      EXPECT_EQ(st.code, kNotCardFile) << c.what;
      // A refused header also closes the slot, so the caller has nothing left to close.
      EXPECT_EQ(b.slots.at(slot::kCardFile).state, SlotState::Closed) << c.what;
    }
  }
}

// A card file this user may only read is read all the same (writers refuse it themselves).
TEST(FileSlot, AFileThatMayOnlyBeReadIsOpenedForReading) {
  StoreBench b;
  test::write_card_file(b.file("ZIP3030.CFD"), {make_card(CardSpec{.zip = "30000-0000"})}, kKindMaster,
                        kStandardSortOrder);
  // The injected failure hits an open of this file with a permission error, yet the slot's open
  // below must still succeed, by falling back to reading only.
  b.m.disk().faults().fail(DiskOp::Open, 1, EACCES, "ZIP3030.CFD");
  BlockBuffer block;
  b.slots.set_buffer(slot::master(3), block);
  ASSERT_TRUE(b.slots.open(slot::master(3)));
  ASSERT_TRUE(b.slots.read_header(slot::master(3)));
  ASSERT_TRUE(b.slots.read_block(slot::master(3)));
  // The slot's byte count includes the two count bytes in front of the cards, so one card makes
  // 162.
  EXPECT_EQ(b.slots.at(slot::master(3)).byte_count(), 2 + kCardSize);
  EXPECT_TRUE(b.slots.close(slot::master(3)));
}

// A slot lent another buffer and name gets its own back however the borrower leaves: at the end
// of its scope, or on an exception thrown while it reads through the slot.
TEST(FileSlot, ABorrowedSlotGetsItsBufferAndNameBackOnEveryWayOut) {
  StoreBench b;
  BlockBuffer own, lent;
  // The capacity of 500 differs from what a plain set_buffer would be expected to leave, so the
  // check below notices if only the buffer pointer is restored.
  b.slots.set_buffer(slot::kTextFile, own, 500);
  b.slots.set_name(slot::kTextFile, "LETTER.TXT");
  auto unchanged = [&] {
    const FileSlot& f = b.slots.at(slot::kTextFile);
    EXPECT_EQ(f.name, "LETTER.TXT");
    EXPECT_EQ(f.buffer.data(), own.raw().data());
    EXPECT_EQ(f.capacity, 500u);
  };
  for (bool thrown : {false, true}) {
    try {
      // The borrower's destructor does the restoring. It runs at the closing brace when nothing is
      // thrown, and during unwinding, before the handler is entered, when the exception leaves the
      // block.
      BorrowedSlot t(b.slots, slot::kTextFile);
      t.set_name("ZIPCOUNT.CFS");
      t.set_buffer(lent);
      EXPECT_EQ(b.slots.at(slot::kTextFile).name, "ZIPCOUNT.CFS");
      EXPECT_EQ(b.slots.at(slot::kTextFile).buffer.data(), lent.raw().data());
      if (thrown) throw std::runtime_error("gone");
    } catch (const std::runtime_error&) {
    }
    unchanged();
  }
}

TEST(FileSlot, LayoutOf200And201Cards) {
  for (int n : {200, 201}) {
    StoreBench b;
    BlockBuffer out;
    ASSERT_TRUE(write_through_slots(b, numbered_cards(n), out));
    auto bytes = qs::test::read_file(b.file("CARDFILE.CFD"));
    // A full block takes 2 + 200 * 160 = 32002 bytes, so header and block make 32034. Card 201
    // opens a second block with its own count, adding 2 + 160; exactly 200 cards must not leave an
    // empty block behind.
    ASSERT_EQ(bytes.size(), n == 200 ? 32034u : 32034u + 2 + 160);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "CFDS");
    EXPECT_EQ(get_u16(bytes, 32), 200);
    if (n == 201) {
      EXPECT_EQ(get_u16(bytes, 32034), 1);
    }
    auto back = test::read_card_file(b.file("CARDFILE.CFD"));
    ASSERT_EQ(back.size(), static_cast<std::size_t>(n));
    EXPECT_EQ(back.back().ref_nr(), n - 1);
  }
}

TEST(FileSlot, DamagedBlocksAreRefusedNeverFollowedPastTheEnd) {
  struct Case {
    const char* what;
    std::uint16_t count;
    int cards_present;
  };
  // The first case has all its bytes present and is refused for its count alone, as a block holds
  // at most 200 cards. The second promises 800 bytes of cards but has 480. In the third, marked by
  // -1, a single byte stands where a two-byte count belongs.
  const Case cases[] = {{"201 cards in a block", 201, 201}, {"count 5, three cards", 5, 3}, {"odd byte", 0, -1}};
  for (const auto& c : cases) {
    StoreBench b;
    CardFileHeader h = CardFileHeader::make(kKindOther, {});
    std::vector<std::uint8_t> bytes(h.bytes.begin(), h.bytes.end());
    if (c.cards_present < 0) {
      bytes.push_back(7);
    } else {
      bytes.push_back(static_cast<std::uint8_t>(c.count & 0xFF));
      bytes.push_back(static_cast<std::uint8_t>(c.count >> 8));
      bytes.resize(bytes.size() + 160 * static_cast<std::size_t>(c.cards_present), 0x41);
    }
    qs::test::write_file(b.file("CARDFILE.CFD"), bytes);
    BlockBuffer buf;
    b.slots.set_buffer(slot::kCardFile, buf);
    ASSERT_TRUE(b.slots.open(slot::kCardFile));
    ASSERT_TRUE(b.slots.read_header(slot::kCardFile));
    DosStatus st = b.slots.read_block(slot::kCardFile);
    EXPECT_TRUE(st.failed) << c.what;
    EXPECT_EQ(st.code, kNotCardFile) << c.what;
    // After a refusal the buffer must report no cards, so a caller that goes on to loop over it
    // does not pick up part of a damaged block.
    EXPECT_EQ(buf.card_count(), 0) << c.what;
  }
}

TEST(FileSlot, AShortBlockInTheMiddleIsReadExactly) {
  // A writer that broke the block rule: the reader still finds every card.
  StoreBench b;
  auto cards = numbered_cards(5);
  CardFileHeader h = CardFileHeader::make(kKindOther, {});
  std::vector<std::uint8_t> bytes(h.bytes.begin(), h.bytes.end());
  // Each pair is a starting index and a count: cards 0 and 1 form the first block, cards 2 to 4
  // the second.
  for (auto [from, n] : {std::pair{0, 2}, std::pair{2, 3}}) {
    bytes.push_back(static_cast<std::uint8_t>(n));
    bytes.push_back(0);
    for (int i = from; i < from + n; ++i) bytes.insert(bytes.end(), cards[i].bytes.begin(), cards[i].bytes.end());
  }
  qs::test::write_file(b.file("CARDFILE.CFD"), bytes);
  BlockBuffer buf;
  b.slots.set_buffer(slot::kCardFile, buf);
  ASSERT_TRUE(b.slots.open(slot::kCardFile));
  ASSERT_TRUE(b.slots.read_header(slot::kCardFile));
  CardReader r(b.slots, slot::kCardFile);
  int seen = 0;
  while (const CardRecord* c = r.next()) EXPECT_EQ(c->ref_nr(), seen++);
  EXPECT_FALSE(r.status().failed);
  EXPECT_EQ(seen, 5);
}

TEST(FileSlot, PartialFileRescueWhenTheDiskFillsDuringTheSecondBlock) {
  // Block by block, and with many blocks per append.
  for (std::size_t batch_blocks : {0, 4}) {
    StoreBench b;
    auto& faults = b.m.disk().faults();
    // Room for the header, the first block and 50.5 cards of the second.
    const std::int64_t room_for_second = 2 + 160 * 50 + 80;
    // The limit is 32 + 32002 + 8082 = 40116 bytes, which runs out inside the second block in both
    // rounds: 300 cards need 16002 bytes for that block, and four batched blocks need 128008 in
    // one append.
    faults.write_budget = 32 + 32002 + room_for_second;
    // Cutting the file back gives the disk its room again.
    std::int64_t room_after_cut = batch_blocks ? 32002 + room_for_second : room_for_second;
    faults.inject = [&](DiskOp op, const std::string&) {
      if (op == DiskOp::Truncate) faults.write_budget = room_after_cut;
      return 0;
    };
    BlockBuffer out;
    std::vector<std::uint8_t> batch(batch_blocks * kBlockBytes);
    DosStatus st = write_through_slots(b, numbered_cards(batch_blocks ? 900 : 300), out, batch);
    EXPECT_TRUE(st.failed);
    // The rescue does not turn the failure into success: the caller still gets the short write,
    // and finds the slot already closed.
    EXPECT_EQ(st.code, doserr::kShortWrite);
    EXPECT_EQ(b.slots.at(slot::kCardFile).state, SlotState::Closed);
    EXPECT_EQ(b.m.text_at(1, 12, 42), "DISK FULL: ROOM TO WRITE ONLY PARTIAL FILE");
    auto bytes = qs::test::read_file(b.file("CARDFILE.CFD"));
    // Fifty cards and their count take 8002 of the 8082 bytes. A further card would need 8162, so
    // the remaining 80 bytes stay unused and no half card is written.
    EXPECT_EQ(bytes.size(), 32u + 32002 + 2 + 160 * 50) << batch_blocks;
    EXPECT_EQ(get_u16(bytes, 32), 200);
    EXPECT_EQ(get_u16(bytes, 32 + 32002), 50);
    auto back = test::read_card_file(b.file("CARDFILE.CFD"));
    ASSERT_EQ(back.size(), 250u);
    for (int i = 0; i < 250; ++i) ASSERT_EQ(back[i].ref_nr(), i);
  }
}

TEST(FileSlot, NoRescueInAFileThisProgramDidNotStart) {
  StoreBench b;
  test::write_card_file(b.file("CARDFILE.CFD"), numbered_cards(200), kKindOther, {});
  // The block of 50 cards below needs 8002 bytes, so the append is certain to run short.
  b.m.disk().faults().write_budget = 1000;
  BlockBuffer out;
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(out.append(numbered_cards(1)[0]));
  b.slots.set_buffer(slot::kCardFile, out);
  // Opening an existing file, where the rescue test creates one, is what rules the rescue out. The
  // failed append must leave the length at 32034, with no trace of the new block.
  ASSERT_TRUE(b.slots.open(slot::kCardFile));
  DosStatus st = b.slots.append_block(slot::kCardFile);
  EXPECT_EQ(st.code, doserr::kShortWrite);
  EXPECT_EQ(qs::test::read_file(b.file("CARDFILE.CFD")).size(), 32034u);
}

TEST(FileSlot, WaitIsShownWhileABlockIsReadOrAppended) {
  StoreBench b;
  std::vector<std::string> seen;
  // The hook runs as the disk operation is requested, so it samples the screen at the moment the
  // user would be waiting. Opens and closes are left out to keep the expected list to four
  // entries.
  b.m.disk().faults().inject = [&](DiskOp op, const std::string&) {
    if (op == DiskOp::Read || op == DiskOp::Write) seen.push_back(b.m.text_at(5, 76, 4));
    return 0;
  };
  BlockBuffer out;
  ASSERT_TRUE(write_through_slots(b, numbered_cards(3), out));
  ASSERT_TRUE(b.slots.open(slot::kCardFile));
  ASSERT_TRUE(b.slots.read_header(slot::kCardFile));
  b.slots.set_buffer(slot::kCardFile, out);
  ASSERT_TRUE(b.slots.read_block(slot::kCardFile));
  // Header write, block append, header read, block read.
  EXPECT_EQ(seen, (std::vector<std::string>{"    ", "WAIT", "    ", "WAIT"}));
  EXPECT_EQ(b.m.attr_at(5, 76), 0x06) << "blanked afterwards";
}

TEST(FileSlot, UnknownSlotAndReplace) {
  StoreBench b;
  // Numbers that belong to no slot come back as an error code rather than reaching into the table.
  EXPECT_EQ(b.slots.open(7).code, 1);
  EXPECT_EQ(b.slots.append_block(30).code, 1);
  qs::test::write_file(b.file("TEMPFILE.CFD"), "left by a killed run");
  qs::test::write_file(b.file("ZIP3030.CFD"), "old");
  EXPECT_TRUE(b.slots.rename(slot::kTemp, slot::master(3)).failed) << "DOS rename refuses an existing name";
  NewVersion v;
  // A new version is written under a scratch name and only then moved over the target, so the old
  // file stays whole until the new one is complete. The name to write to is handed back in v.
  ASSERT_TRUE(b.slots.begin_new_version(slot::kTemp, slot::master(3), v));
  EXPECT_EQ(v.scratch, "TEMPFILE.CFD") << "this user's own leftover goes, and the name is used again";
  FileHandle h = -1;
  ASSERT_TRUE(b.m.disk().create(v.scratch, h));
  std::size_t n = 0;
  ASSERT_TRUE(b.m.disk().write(h, "new", 3, n));
  ASSERT_TRUE(b.m.disk().close(h));
  // Unlike the rename refused above, this step replaces the existing file, and the scratch name is
  // gone afterwards.
  ASSERT_TRUE(b.slots.put_new_version_in_place(slot::kTemp, v));
  EXPECT_FALSE(qs::test::file_exists(b.file("TEMPFILE.CFD")));
  auto bytes = qs::test::read_file(b.file("ZIP3030.CFD"));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "new");
  b.slots.drive_prefix(slot::kTemp, 'B');
  EXPECT_EQ(b.slots.at(slot::kTemp).name, "B:TEMPFILE.CFD");
  b.slots.restore_default_names();
  EXPECT_EQ(b.slots.at(slot::kTemp).name, "TEMPFILE.CFD");
}

TEST(FileSlot, HoldingFileHeaderNamesTheTarget) {
  StoreBench b;
  b.slots.header = CardFileHeader::make(0, kStandardSortOrder);
  ASSERT_TRUE(b.slots.create(slot::kHolding));
  // The second argument is the slot whose file the held cards are meant for. It adds a second
  // 32-byte record after the header, holding a length byte and the name: 11, then ZIP0000.CFD at
  // bytes 33 to 43.
  ASSERT_TRUE(b.slots.write_header(slot::kHolding, slot::master(0)));
  ASSERT_TRUE(b.slots.close(slot::kHolding));
  auto bytes = qs::test::read_file(b.file("HOLDFORM.CFD"));
  ASSERT_EQ(bytes.size(), 64u);
  EXPECT_EQ(bytes[3], 'M');
  EXPECT_EQ(bytes[32], 11);
  EXPECT_EQ(std::string(bytes.begin() + 33, bytes.begin() + 44), "ZIP0000.CFD");
  ASSERT_TRUE(b.slots.open(slot::kHolding));
  ASSERT_TRUE(b.slots.read_header(slot::kHolding));
  // Reading the header of the holding file also brings back the target's name, so the destination
  // survives closing and reopening.
  EXPECT_EQ(b.slots.holding_name.get(), "ZIP0000.CFD");
  EXPECT_EQ(b.slots.header.descriptor(), kStandardSortOrder);
}

}  // namespace
}  // namespace qs::cardstore
