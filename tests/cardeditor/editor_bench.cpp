/*
 * Drives the card editor in-process for the screen tests and gets card files on and off the disk
 * without going through the editor. A test queues keys, runs the program on the bench's machine,
 * then looks through the snapshots or reads the files left in the bench's directory. Machine and
 * directory outlive a run, so a second run on the same bench starts from the files the first one
 * left.
 */
#include "editor_bench.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "cardeditor/qsetcard.h"
#include "cardstore/file_slot.h"
#include "vocabulary/chain_exit.h"
#include "support/card_file_bytes.h"
#include "support/test_card.h"

namespace qs::cardeditor::test {

namespace {
std::string field(const std::string& value) { return value + "{ENTER}"; }
}  // namespace

// The order must match the order in which the form visits its fields. An empty value becomes a
// bare ENTER, which accepts what the form offers there.
std::string card_keys(const TypedCard& c) {
  std::string k;
  k += field(c.ref);
  k += field(c.last);
  k += field(c.first);
  k += field(c.middle);
  k += field(c.title);
  k += field(c.company);
  k += field(c.street);
  k += field(c.city);
  k += field(c.state);
  k += field(c.zip);
  k += field(c.phone);
  k += field(c.date1);
  k += field(c.date2);
  k += field(c.comments);
  k += "{WAIT 60}";  // the storing message's timed wait runs out
  return k;
}

Bench::Bench() { m.set_setting("QUILLSET_TODAY", kToday); }

std::optional<int> Bench::run(std::uint8_t chain_code, const std::string& keys) {
  m.type(keys);
  try {
    return run_qsetcard(m, chain_code);
  } catch (const KeysExhausted&) {
    // Running out of keys leaves the program in mid-work, so tests also use this to stand for a
    // killed editor.
    return std::nullopt;
  }
}

// The pointer is into m.snapshots, so clearing that list or running again can invalidate it.
// Snapshots of earlier runs are searched too unless the test clears them.
const qs::test::Snapshot* Bench::first_showing(int row, int col, const std::string& text) const {
  for (const auto& s : m.snapshots) {
    if (s.text_at(row, col, static_cast<int>(text.size())) == text) return &s;
  }
  return nullptr;
}

CardFileImage read_cards(const std::string& path, std::size_t header_size) {
  CardFileImage img;
  std::vector<std::uint8_t> bytes = qs::test::read_file(path);
  EXPECT_GE(bytes.size(), header_size) << path;
  if (bytes.size() < header_size) return img;
  // Only the first kHeaderSize bytes are kept, even for the longer holding header; the blocks
  // start after header_size.
  std::copy(bytes.begin(), bytes.begin() + cardstore::kHeaderSize, img.header.bytes.begin());
  std::size_t at = header_size;
  while (at < bytes.size()) {
    EXPECT_LE(at + 2, bytes.size()) << path;
    if (at + 2 > bytes.size()) break;
    // The count is stored low byte first: C8 00 gives 200.
    std::uint16_t n = static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
    at += 2;
    img.block_counts.push_back(n);
    EXPECT_LE(at + cardstore::kCardSize * n, bytes.size()) << path;
    // EXPECT_LE does not stop the function, so the loop checks the size again and never copies
    // past the end of a cut-off block.
    for (int i = 0; i < n && at + cardstore::kCardSize <= bytes.size(); ++i) {
      cardstore::CardRecord c;
      std::copy(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + cardstore::kCardSize),
                c.bytes.begin());
      img.cards.push_back(c);
      at += cardstore::kCardSize;
    }
  }
  return img;
}

std::vector<cardstore::CardRecord> master_cards(const Bench& b) {
  std::vector<cardstore::CardRecord> all;
  for (int d = 0; d < 10; ++d) {
    std::string name = b.file(cardstore::master_file_name(d));
    // A digit without cards has no file, as write_master_files leaves it out too.
    if (!qs::test::file_exists(name)) continue;
    CardFileImage img = read_cards(name);
    all.insert(all.end(), img.cards.begin(), img.cards.end());
  }
  return all;
}

std::string last_name(const cardstore::CardRecord& c) {
  return std::string(cardstore::field_text(c, cardstore::CardField::LastName));
}

cardstore::CardRecord file_card(const std::string& last, const std::string& zip, const std::string& comments,
                                std::uint16_t ref) {
  return qs::test::make_card({.last = last,
                              .first = "Lee",
                              .street = "9 Oak Ave",
                              .city = "Atlanta",
                              .state = "GA",
                              .comments = comments,
                              .zip = zip,
                              .update = 32000,
                              .ref = ref,
                              .over_blank_card = true});
}

void write_card_file(const std::string& path, const std::vector<cardstore::CardRecord>& cards, std::uint8_t kind,
                     const cardstore::SortDescriptor& d) {
  qs::test::write_file(path, qs::test::card_file_bytes(cards, kind, d));
}

void write_master_files(const Bench& b, const std::vector<cardstore::CardRecord>& cards) {
  std::vector<cardstore::CardRecord> by_digit[10];
  // ZIP 30301 goes to index 3, which is ZIP3030.CFD. Cards keep the order given within a digit, so
  // callers pass them already in the standard order the header declares.
  for (const auto& c : cards) by_digit[c.zip_first_digit()].push_back(c);
  for (int d = 0; d < 10; ++d) {
    if (by_digit[d].empty()) continue;
    write_card_file(b.file(cardstore::master_file_name(d)), by_digit[d], cardstore::kKindMaster,
                    cardstore::kStandardSortOrder);
  }
}

}  // namespace qs::cardeditor::test
