/*
 * Turns packed card records into plain field texts and moves whole card files between disk and
 * memory. Text fields are unpacked by the card store, while ZIP and telephone digits are taken
 * here straight from the record's bytes. The reader checks a file's structure as it goes and
 * reports the result in a flag, which the master-file reader turns into a test expectation for
 * each file.
 */
#include "e2e/card_lists.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "cardstore/card_file.h"
#include "e2e/terminal_session.h"
#include "support/card_file_bytes.h"
#include "support/temp_dir.h"

namespace qs::e2e {

using cardstore::CardField;
using cardstore::CardRecord;

Card card_fields(const CardRecord& r) {
  const auto t = cardstore::unpack_text(r);
  Card c;
  c.title = t[CardField::Title];
  c.last = t[CardField::LastName];
  c.first = t[CardField::FirstName];
  c.middle = t[CardField::Middle];
  c.company = t[CardField::Company];
  c.street = t[CardField::Street];
  c.city = t[CardField::City];
  c.state = t[CardField::State];
  c.comments = t[CardField::Comments];
  const std::string z = zip_digits(r);
  // The hyphen is put in even when the last four digits are zero, as in "78701-0000", so the parts
  // of a ZIP stand at fixed positions.
  c.zip = z.substr(0, 5) + "-" + z.substr(5);
  c.phone = phone_digits(r);
  c.update = r.update_date();
  c.date1 = r.date1();
  c.date2 = r.date2();
  c.ref = r.ref_nr();
  return c;
}

// Bytes 07 87 01 00 00 give "787010000"; the high half of byte 0 is ignored.
std::string zip_digits(const CardRecord& r) {
  // The first digit in the low half of byte 0, then two a byte, the high half first.
  std::string d(1, static_cast<char>('0' + (r.bytes[0] & 0x0F)));
  for (int i = 1; i < 5; ++i) {
    d += static_cast<char>('0' + (r.bytes[static_cast<std::size_t>(i)] >> 4));
    d += static_cast<char>('0' + (r.bytes[static_cast<std::size_t>(i)] & 0x0F));
  }
  return d;
}

// Bytes 5 to 9 hold two digits each, the high half first: 51 25 55 01 23 give "5125550123".
std::string phone_digits(const CardRecord& r) {
  std::string d;
  for (int i = 5; i < 10; ++i) {
    d += static_cast<char>('0' + (r.bytes[static_cast<std::size_t>(i)] >> 4));
    d += static_cast<char>('0' + (r.bytes[static_cast<std::size_t>(i)] & 0x0F));
  }
  return d;
}

// Every early return leaves ok false, but cards read before the damage stay in the result, so
// callers must check ok. A header with no blocks after it is a valid, empty file.
CardFile read_card_file(const std::string& path) {
  CardFile f;
  const auto bytes = qs::test::read_file(path);
  if (bytes.size() < cardstore::kHeaderSize || bytes[0] != 'C' || bytes[1] != 'F' || bytes[2] != 'D') return f;
  f.kind = bytes[3];
  for (int k = 0; k < cardstore::kSortKeys; ++k) f.descriptor.priority[static_cast<std::size_t>(k)] = bytes[4 + static_cast<std::size_t>(k)];
  std::size_t at = cardstore::kHeaderSize;
  bool short_block = false;
  while (at < bytes.size()) {
    if (at + 2 > bytes.size() || short_block) return f;  // a block after a short one is damage
    // The count is stored low byte first: C8 00 is 200.
    const std::size_t n = bytes[at] | (bytes[at + 1] << 8);
    at += 2;
    if (n > 200 || at + n * cardstore::kCardSize > bytes.size()) return f;
    for (std::size_t i = 0; i < n; ++i, at += cardstore::kCardSize) {
      CardRecord c;
      std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), cardstore::kCardSize, c.bytes.begin());
      f.cards.push_back(c);
    }
    // Only the last block may hold fewer than 200 cards, so 450 cards stand as 200, 200 and 50.
    short_block = n < 200;
  }
  f.ok = true;
  return f;
}

void write_card_file(const std::string& path, const std::vector<CardRecord>& cards, std::uint8_t kind,
                     const cardstore::SortDescriptor& d) {
  qs::test::write_file(path, qs::test::card_file_bytes(cards, kind, d));
}

std::vector<CardRecord> read_master_files(const std::string& dir) {
  std::vector<CardRecord> all;
  for (int d = 0; d <= 9; ++d) {
    char name[16];
    std::snprintf(name, sizeof name, "ZIP%d0%d0.CFD", d, d);
    const CardFile f = read_card_file(dir + "/" + name);
    // A bad file fails the test without stopping it, and the loop goes on to the next name.
    EXPECT_TRUE(f.ok) << name;
    all.insert(all.end(), f.cards.begin(), f.cards.end());
  }
  return all;
}

namespace {
// `where` goes into the shell command as it stands, since it holds an option and a path; callers
// quote the path themselves.
bool gencards(const std::string& where, int count, int seed) {
  const std::string cmd = shell_quoted(bin("gencards")) + " --seed " + std::to_string(seed) + " --count " +
                          std::to_string(count) + " " + where;
  return std::system(cmd.c_str()) == 0;
}
}  // namespace

bool gencards_master(const std::string& dir, int count, int seed) {
  return gencards("--master " + shell_quoted(dir), count, seed);
}
bool gencards_file(const std::string& file, int count, int seed) {
  return gencards("--file " + shell_quoted(file), count, seed);
}

}  // namespace qs::e2e
