/*
 * Reads a card file through the disk and puts its first fault into words. The full scan, the
 * header scan and the structure scan start with the same open and header check, which leaves the
 * handle open only on success, and tell what they found in a CardFileScan. The full scan hands the
 * cards on block by block, while the structure scan steps from one block count to the next. The
 * card check hangs its tests on the full scan's visitor and relies on the header being in the scan
 * before the first card arrives.
 */
#include "cfdtool/card_file_scan.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "cardstore/card_block_codec.h"
#include "cardstore/card_compare.h"
#include "cardstore/file_slot.h"
#include "cfdtool/system_words.h"
#include "cfdtool/text_codec.h"
#include "vocabulary/ascii.h"

namespace qs::cfdtool {

using namespace qs::cardstore;

namespace {

// Pads to two digits, so 5 becomes 0x05. Eight bytes hold the prefix, up to five digits and the
// terminator.
std::string hex(unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", v);
  return buf;
}

std::string at_block(std::uint64_t n, std::uint64_t offset) {
  return "block " + std::to_string(n) + " at offset " + std::to_string(offset);
}

// Places count from 0 and reports from 1: index 200, block 1, in_block 0 reads "card 201 (block 2,
// card 1)".
std::string card_place(const CardPlace& p) {
  return "card " + std::to_string(p.index + 1) + " (block " + std::to_string(p.block + 1) + ", card " +
         std::to_string(p.in_block + 1) + ")";
}

// What is wrong with block n (from 1) at file offset `offset`, in the words of the reports.
std::string block_problem(BlockFault f, std::uint64_t n, std::uint64_t offset, int count, std::uint64_t left,
                          int previous_count) {
  switch (f) {
    case BlockFault::StrayByte: return at_block(n, offset) + ": truncated, 1 byte where a card count needs 2";
    case BlockFault::CountTooHigh:
      return at_block(n, offset) + ": card count " + std::to_string(count) + " is above 200";
    case BlockFault::Truncated:
      // `left` is counted from the block's start, so it is compared with a size that includes the
      // two count bytes: 3 cards need 2 + 3 * 160 = 482.
      return at_block(n, offset) + ": truncated, " + std::to_string(count) + " cards need " +
             std::to_string(block_size(static_cast<std::size_t>(count))) + " bytes but the file ends after " +
             std::to_string(left);
    case BlockFault::Empty: return at_block(n, offset) + ": card count 0 (a card file holds no empty blocks)";
    case BlockFault::ShortInMiddle:
      // A short block shows as a fault only once another block follows it, so the report names
      // block n - 1 and that block's count.
      return "block " + std::to_string(n - 1) + " holds " + std::to_string(previous_count) +
             " cards but is not the last block (only the last block may hold fewer than 200)";
    case BlockFault::None: break;
  }
  return at_block(n, offset) + ": damaged";
}

std::string order_text(const SortDescriptor& d) {
  std::string out;
  // Looks for each priority in turn, from 1 up, so the keys come out in sorting order whatever
  // their place in the descriptor. With priorities 2, 0, 1 the third key is named first, then the
  // first; a key with priority 0 is left out.
  for (int p = 1; p <= kSortKeys; ++p) {
    for (int k = 0; k < kSortKeys; ++k) {
      if (d.priority[k] != p) continue;
      std::string label(sort_key_label(static_cast<SortKey>(k)));
      while (!label.empty() && label.back() == ' ') label.pop_back();
      if (!out.empty()) out += ", ";
      out += label;
      // Of two keys with the same priority, only the first is named.
      break;
    }
  }
  return out;
}

// What a MASTER FILE's header must say.
std::optional<std::string> header_check(const CardFileHeader& h, int master) {
  // A negative digit means the file is no MASTER FILE, so any kind and order will do.
  if (master < 0) return std::nullopt;
  SortDescriptor d = h.descriptor();
  if (h.kind() != kKindMaster) {
    // Kind 0 has no character to print between quotes, so it is spelled out.
    return "header: kind " + (h.kind() ? "'" + std::string(1, static_cast<char>(h.kind())) + "'" : std::string("byte 0")) +
           ", but a MASTER FILE has kind 'M'";
  }
  if (d != kStandardSortOrder) {
    return "header: the order is " + (d.unsorted() ? std::string("unsorted") : order_text(d)) +
           ", but a MASTER FILE keeps the standard sort order";
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> card_damage_text(const CardRecord& c) {
  switch (card_damage(c)) {
    case CardDamage::None: return std::nullopt;
    case CardDamage::State: return "card state byte " + hex(c.state()) + " (a card file holds only stored cards, state 0)";
    case CardDamage::Zip: return std::string("the ZIP code's packed digits are damaged");
    case CardDamage::Phone: return std::string("the telephone's packed digits are damaged");
    case CardDamage::TextArea: return std::string("the nine text fields run past the 141-byte text area");
    case CardDamage::RefNr: return "Reference Nr " + std::to_string(c.ref_nr()) + " is above 9999";
  }
  // Reached only by a value outside the cases above.
  return std::string("damaged");
}

std::string card_place_text(const CardPlace& p) { return card_place(p); }

std::string card_label(const CardRecord& c) {
  std::string last = card_text_to_utf8(field_text(c, CardField::LastName));
  std::string first = card_text_to_utf8(field_text(c, CardField::FirstName));
  std::string name = first.empty() ? last : last + ", " + first;
  // The company stands in only when both names are empty.
  if (name.empty()) name = card_text_to_utf8(field_text(c, CardField::Company));
  return name + " (" + zip_to_text(c) + ")";
}

namespace {

// The bytes read at a time: a few dozen blocks, whatever the file's size.
constexpr std::size_t kScanBuffer = 32 * kBlockBytes;

// Opens the file and checks its header; the handle is open (and the header in `scan`) only when
// no problem was found.
bool open_and_read_header(Disk& disk, const std::string& path, CardFileScan& scan, FileHandle& h) {
  // Without a slash, npos + 1 wraps to 0 and the whole path is the leaf. Upper case makes the
  // match hold for any letter case.
  const std::string leaf = upper_letters(std::string_view(path).substr(path.find_last_of('/') + 1));
  if (leaf == "HOLDFORM.CFD") {
    // Its 64-byte header and marked cards would read as damage.
    scan.problem = "this is the card editor's holding file of changes not yet saved, not a card file; the card "
                   "editor brings them in at its next start";
    return false;
  }
  DosStatus st = disk.open(path, OpenMode::Read, h);
  if (!st) {
    scan.problem = system_words(st);
    return false;
  }
  // For failures after the open: it closes the handle, so a caller that gets false has nothing to
  // close.
  auto fail = [&](std::string why) {
    (void)disk.close(h);  // only read
    scan.problem = std::move(why);
    return false;
  };
  std::uint64_t end = 0, pos = 0;
  st = disk.seek(h, 0, SeekFrom::End, end);
  // The seek to the end was only for the size; the header read below starts from the current
  // position, so it must go back.
  if (st) st = disk.seek(h, 0, SeekFrom::Start, pos);
  if (!st) return fail("read error: " + system_words(st));
  // Set before the header is judged, so a file that is too short or of another kind still counts
  // as opened, with its size known.
  scan.opened = true;
  scan.file_size = end;
  std::size_t got = 0;
  st = disk.read(h, scan.header.bytes.data(), kHeaderSize, got);
  if (!st) return fail("read error: " + system_words(st));
  // A short file is not a read error: the read can succeed with fewer bytes than asked for.
  if (got < kHeaderSize) {
    return fail("not a card file: " + std::to_string(got) + " bytes, too short for the 32-byte header");
  }
  if (!scan.header.has_signature()) return fail("not a card file: the header does not begin with \"CFD\"");
  std::uint8_t kind = scan.header.kind();
  // Kind 0 passes here; header_check still refuses it for a MASTER FILE, and check_card_file tests
  // no order under it.
  if (kind != kKindMaster && kind != kKindOther && kind != 0) {
    return fail("header: kind byte " + hex(kind) + " is neither 'M' nor 'S'");
  }
  SortDescriptor d = scan.header.descriptor();
  for (int k = 0; k < kSortKeys; ++k) {
    // 0 to kSortKeys are accepted. A higher priority would be missing from order_text, which looks
    // no further than kSortKeys.
    if (d.priority[k] > kSortKeys) {
      std::string label(sort_key_label(static_cast<SortKey>(k)));
      while (!label.empty() && label.back() == ' ') label.pop_back();
      return fail("header: sort key " + label + " has priority " + std::to_string(d.priority[k]) + ", above 14");
    }
  }
  scan.card_file = true;
  return true;
}

}  // namespace

CardFileScan scan_card_file(Disk& disk, const std::string& path, const CardVisitor& per_card) {
  CardFileScan scan;
  scan_card_file(disk, path, scan, per_card);
  return scan;
}

void scan_card_file(Disk& disk, const std::string& path, CardFileScan& scan, const CardVisitor& per_card) {
  // Clears what an earlier scan left, since the counts below are added up in place.
  scan = CardFileScan{};
  FileHandle h = -1;
  if (!open_and_read_header(disk, path, scan, h)) return;
  std::vector<std::uint8_t> buffer(kScanBuffer);
  // The handle stands just behind the header here, so the stream's offsets count from the first
  // block; the report below adds kHeaderSize to make them file offsets.
  BlockStream blocks([&](std::span<std::uint8_t> into, std::size_t& got) { return disk.read(h, into.data(), into.size(), got); },
                     buffer);
  blocks.set_strict(true);
  CardPlace place;
  for (;;) {
    std::span<const CardRecord> cards = blocks.next();
    // No cards means the end of the file, a fault or a failed read; the status and fault after the
    // loop tell which.
    if (cards.empty()) break;
    place.block = blocks.block_number() - 1;
    for (std::size_t i = 0; i < cards.size(); ++i) {
      place.in_block = static_cast<int>(i);
      // The visitor may be left out, and calling an empty std::function would throw.
      if (per_card) per_card(cards[i], place);
      // Runs on across blocks, while in_block starts again at 0 in each.
      ++place.index;
    }
    // Added after the block's cards were handed out, so a visitor that looks at the scan sees the
    // totals of the earlier blocks only.
    scan.cards += cards.size();
    ++scan.blocks;
  }
  (void)disk.close(h);  // only read
  // A failed read comes first, so that it is not reported as damage to the file.
  if (blocks.status().failed) {
    scan.problem = "read error: " + system_words(blocks.status());
  } else if (blocks.fault() != BlockFault::None) {
    scan.problem = block_problem(blocks.fault(), blocks.block_number(), kHeaderSize + blocks.block_offset(),
                                 blocks.block_count(), blocks.bytes_left(), blocks.previous_count());
  }
}

CardFileScan scan_card_file_header(Disk& disk, const std::string& path) {
  CardFileScan scan;
  FileHandle h = -1;
  // When this returns false the handle was never opened or is already closed.
  if (open_and_read_header(disk, path, scan, h)) (void)disk.close(h);  // only read
  return scan;
}

CardFileScan scan_card_file_structure(Disk& disk, const std::string& path) {
  CardFileScan scan;
  FileHandle h = -1;
  if (!open_and_read_header(disk, path, scan, h)) return scan;
  std::uint64_t at = kHeaderSize;
  // No block came before the first; layout_fault gets this as the previous count.
  int previous = -1;
  // The block counts read where the file lies in memory when the disk can show it there (one
  // read of two bytes a block costs more than the sort it is checked for), a window of the file
  // at a time so that little of it is held, else one at a time.
  constexpr std::uint64_t kWindow = std::uint64_t{1} << 20;
  const std::uint8_t* window = nullptr;
  std::uint64_t window_at = 0;
  std::size_t window_size = 0;
  // Once the disk refuses a window this stays false, and the rest of the file is read count by
  // count.
  bool mapping = true;
  // Unmaps with the current window_size, so it must run before that is changed for the next
  // window.
  auto let_go = [&] {
    if (window) disk.unmap_private(window, window_size);
    window = nullptr;
  };
  while (at < scan.file_size) {
    const std::uint64_t n = scan.blocks + 1, left = scan.file_size - at;
    std::uint8_t word[2] = {};
    std::uint64_t pos = 0;
    std::size_t got = 0;
    DosStatus st;
    // A new window is needed as soon as the two count bytes are not both inside the old one.
    if (mapping && (!window || at + 2 > window_at + window_size)) {
      let_go();
      // Windows start at multiples of 64 KB. With full blocks of 32002 bytes, the count of block
      // 34 lies at 32 + 33 * 32002 = 1056098, past the first window; the next starts at 1048576
      // and holds it 7522 bytes in.
      window_at = at / (64 * 1024) * (64 * 1024);
      // The last window stops at the file's end.
      window_size = static_cast<std::size_t>(std::min(kWindow, scan.file_size - window_at));
      mapping = window_size >= at - window_at + std::min<std::uint64_t>(left, 2) &&
                disk.map_private(h, window_at, window_size, window);
      // Keeps let_go from unmapping a window that was not mapped.
      if (!mapping) window = nullptr;
    }
    if (mapping) {
      // A lone last byte gives 1, as a read would, so both ways end in the same stray byte report.
      got = left < 2 ? 1 : 2;
      std::memcpy(word, window + (at - window_at), got);
    } else {
      st = disk.seek(h, static_cast<std::int64_t>(at), SeekFrom::Start, pos);
      if (st) st = disk.read(h, word, left < 2 ? 1 : 2, got);
    }
    if (!st) {
      scan.problem = "read error: " + system_words(st);
      break;
    }
    BlockFault fault = BlockFault::None;
    int count = 0;
    if (got < 2) {
      fault = BlockFault::StrayByte;
    } else {
      count = block_count_at(word, 0);
      // The count is judged before the size it implies, so a count above 200 is reported as such
      // even if the file also ends too early. Only a block that fits goes on to the comparison
      // with the one before it.
      if (count > kCardsPerBlock) fault = BlockFault::CountTooHigh;
      else if (left < block_size(static_cast<std::size_t>(count))) fault = BlockFault::Truncated;
      else fault = layout_fault(previous, count);
    }
    if (fault != BlockFault::None) {
      scan.problem = block_problem(fault, n, at, count, left, previous);
      break;
    }
    // Reached by sound blocks only, so the totals leave out the faulty block, and `at` cannot pass
    // the file's end.
    previous = count;
    scan.cards += static_cast<std::uint64_t>(count);
    ++scan.blocks;
    at += block_size(static_cast<std::size_t>(count));
  }
  // Both the normal end and the breaks come through here, and the window goes before the handle it
  // was mapped from.
  let_go();
  (void)disk.close(h);  // only read
  return scan;
}

int master_digit_of(const std::string& path) {
  const std::string leaf = upper_letters(std::string_view(path).substr(path.find_last_of('/') + 1));
  for (int d = 0; d <= 9; ++d) {
    if (leaf == master_file_name(d)) return d;
  }
  return -1;
}

std::optional<std::string> check_card_file(Disk& disk, const std::string& path, int master, CardFileScan& scan) {
  std::optional<std::string> header_problem;
  std::optional<std::string> card_problem;
  SortDescriptor d{};
  bool ordered = false;
  CardOrder order;
  CardRecord previous{};
  auto check = [&](const CardRecord& c, const CardPlace& at) {
    // Only the first problem is kept, but the scan still runs to the end, because a structure
    // fault further on takes precedence over a card's problem.
    if (card_problem || header_problem) return;
    std::string place = card_place(at);
    if (auto damage = card_damage_text(c)) {
      // Damage is tested first, because the tests below rely on the card's ZIP code and sort keys.
      card_problem = place + ": " + *damage;
    } else if (master >= 0 && c.zip_first_digit() != master) {
      card_problem = place + ", " + card_label(c) + ": its ZIP code belongs in " + master_file_name(c.zip_first_digit()) +
                     ", not in this MASTER FILE";
    } else if (ordered && at.index > 0 && compare_keys(previous, c, order) == CompareResult::BFirst) {
      // Cards with equal keys pass; only a card that sorts strictly before its predecessor is a
      // fault. The first card has no predecessor, hence the test of the index.
      card_problem = place + ", " + card_label(c) + ": out of order, it sorts before the card above it, " +
                     card_label(previous) + ", under the file's order (" + order_text(d) + ")";
    }
    // A copy, so the comparison does not depend on the scan's buffer, which is filled again as the
    // file is read.
    previous = c;
  };
  bool header_seen = false;
  // The header is known once the first card arrives; a MASTER FILE's header faults come first.
  auto per_card = [&](const CardRecord& c, const CardPlace& at) {
    if (!header_seen) {
      header_seen = true;
      header_problem = header_check(scan.header, master);
      d = scan.header.descriptor();
      // Kind byte 0 marks a header whose descriptor is not to be trusted: no order to check then.
      ordered = !d.unsorted() && scan.header.kind() != 0;
      order = CardOrder(d);
    }
    check(c, at);
  };
  // Must be the caller's `scan` itself, since per_card reads its header while the scan is running.
  scan_card_file(disk, path, scan, per_card);
  if (scan.problem) return scan.problem;
  // A file without cards never calls per_card, so its header is checked here.
  if (!header_seen) header_problem = header_check(scan.header, master);
  if (header_problem) return header_problem;
  return card_problem;
}

std::string describe_order(const SortDescriptor& d) { return d.unsorted() ? "unsorted" : order_text(d); }

}  // namespace qs::cfdtool
