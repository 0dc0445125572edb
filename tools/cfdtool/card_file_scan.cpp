#include "cfdtool/card_file_scan.h"

#include <cctype>
#include <cstdio>

#include "cardstore/card_compare.h"
#include "cardstore/file_slot.h"
#include "cfdtool/text_codec.h"

namespace qs::cfdtool {

using namespace qs::cardstore;

namespace {

std::string hex(unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", v);
  return buf;
}

std::string at_block(std::size_t n, std::uint64_t offset) {
  return "block " + std::to_string(n) + " at offset " + std::to_string(offset);
}

std::string card_place(const CardFileScan& scan, std::size_t index) {
  std::size_t block = 0, left = index;
  while (block < scan.block_counts.size() && left >= static_cast<std::size_t>(scan.block_counts[block])) {
    left -= static_cast<std::size_t>(scan.block_counts[block]);
    ++block;
  }
  return "card " + std::to_string(index + 1) + " (block " + std::to_string(block + 1) + ", card " +
         std::to_string(left + 1) + ")";
}

bool digits_sound(std::span<const std::uint8_t, 5> packed, bool zip) {
  for (std::size_t i = 0; i < packed.size(); ++i) {
    int hi = packed[i] >> 4, lo = packed[i] & 0x0F;
    if (lo > 9 || hi > 9 || (zip && i == 0 && hi != 0)) return false;
  }
  return true;
}

std::size_t text_area_need(const CardRecord& c) {
  std::size_t at = kTextAreaOffset;
  for (int f = 0; f < kCardFields; ++f) {
    if (at >= kTextAreaEnd) return at - kTextAreaOffset + 1;
    at += 1 + c.bytes[at];
  }
  return at - kTextAreaOffset;
}

std::string order_text(const SortDescriptor& d) {
  std::string out;
  for (int p = 1; p <= kSortKeys; ++p) {
    for (int k = 0; k < kSortKeys; ++k) {
      if (d.priority[k] != p) continue;
      std::string label(sort_key_label(static_cast<SortKey>(k)));
      while (!label.empty() && label.back() == ' ') label.pop_back();
      if (!out.empty()) out += ", ";
      out += label;
      break;
    }
  }
  return out;
}

}  // namespace

std::string card_label(const CardRecord& c) {
  std::string last = card_text_to_utf8(field_text(c, CardField::LastName));
  std::string first = card_text_to_utf8(field_text(c, CardField::FirstName));
  std::string name = first.empty() ? last : last + ", " + first;
  if (name.empty()) name = card_text_to_utf8(field_text(c, CardField::Company));
  return name + " (" + zip_to_text(c) + ")";
}

CardFileScan scan_card_file(Disk& disk, const std::string& path) {
  CardFileScan scan;
  std::string leaf = path.substr(path.find_last_of('/') + 1);
  for (char& ch : leaf) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  if (leaf == "HOLDFORM.CFD") {
    // Its 64-byte header and marked cards would read as damage.
    scan.problem = "this is the card editor's holding file of changes not yet saved, not a card file; the card "
                   "editor brings them in at its next start";
    return scan;
  }
  FileHandle h = -1;
  DosStatus st = disk.open(path, OpenMode::Read, h);
  if (!st) {
    scan.problem = st.code == doserr::kFileNotFound ? "no such file" : "cannot be opened (DOS error " + std::to_string(st.code) + ")";
    return scan;
  }
  std::vector<std::uint8_t> bytes;
  std::uint8_t buf[65536];
  for (;;) {
    std::size_t got = 0;
    st = disk.read(h, buf, sizeof buf, got);
    if (!st) {
      disk.close(h);
      scan.problem = "read error (DOS error " + std::to_string(st.code) + ")";
      return scan;
    }
    if (got == 0) break;
    bytes.insert(bytes.end(), buf, buf + got);
  }
  disk.close(h);
  scan.opened = true;
  scan.file_size = bytes.size();

  if (bytes.size() < kHeaderSize) {
    scan.problem = "not a card file: " + std::to_string(bytes.size()) + " bytes, too short for the 32-byte header";
    return scan;
  }
  std::copy_n(bytes.begin(), kHeaderSize, scan.header.bytes.begin());
  if (!scan.header.has_signature()) {
    scan.problem = "not a card file: the header does not begin with \"CFD\"";
    return scan;
  }
  std::uint8_t kind = scan.header.kind();
  if (kind != kKindMaster && kind != kKindOther && kind != 0) {
    scan.problem = "header: kind byte " + hex(kind) + " is neither 'M' nor 'S'";
    return scan;
  }
  SortDescriptor d = scan.header.descriptor();
  for (int k = 0; k < kSortKeys; ++k) {
    if (d.priority[k] > kSortKeys) {
      std::string label(sort_key_label(static_cast<SortKey>(k)));
      while (!label.empty() && label.back() == ' ') label.pop_back();
      scan.problem = "header: sort key " + label + " has priority " + std::to_string(d.priority[k]) + ", above 14";
      return scan;
    }
  }

  scan.card_file = true;
  std::size_t at = kHeaderSize;
  while (at < bytes.size()) {
    std::size_t n = scan.block_counts.size() + 1;
    std::size_t left = bytes.size() - at;
    if (left < 2) {
      scan.problem = at_block(n, at) + ": truncated, 1 byte where a card count needs 2";
      return scan;
    }
    int count = bytes[at] | (bytes[at + 1] << 8);
    if (count > kCardsPerBlock) {
      scan.problem = at_block(n, at) + ": card count " + std::to_string(count) + " is above 200";
      return scan;
    }
    if (count == 0) {
      scan.problem = at_block(n, at) + ": card count 0 (a card file holds no empty blocks)";
      return scan;
    }
    std::size_t need = 2 + kCardSize * static_cast<std::size_t>(count);
    if (left < need) {
      scan.problem = at_block(n, at) + ": truncated, " + std::to_string(count) + " cards need " + std::to_string(need) +
                     " bytes but the file ends after " + std::to_string(left);
      return scan;
    }
    if (!scan.block_counts.empty() && scan.block_counts.back() < kCardsPerBlock) {
      scan.problem = "block " + std::to_string(n - 1) + " holds " + std::to_string(scan.block_counts.back()) +
                     " cards but is not the last block (only the last block may hold fewer than 200)";
      return scan;
    }
    for (int i = 0; i < count; ++i) {
      CardRecord c;
      std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at + 2 + kCardSize * i), kCardSize, c.bytes.begin());
      scan.cards.push_back(c);
    }
    scan.block_counts.push_back(count);
    at += need;
  }
  return scan;
}

int master_digit_of(const std::string& path) {
  std::string leaf = path.substr(path.find_last_of('/') + 1);
  for (char& ch : leaf) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  for (int d = 0; d <= 9; ++d) {
    if (leaf == master_file_name(d)) return d;
  }
  return -1;
}

std::optional<std::string> check_card_file(const CardFileScan& scan, int master) {
  if (scan.problem) return scan.problem;
  SortDescriptor d = scan.header.descriptor();
  if (master >= 0) {
    if (scan.header.kind() != kKindMaster) {
      return "header: kind " + (scan.header.kind() ? "'" + std::string(1, static_cast<char>(scan.header.kind())) + "'"
                                                   : std::string("byte 0")) +
             ", but a MASTER FILE has kind 'M'";
    }
    if (d != kStandardSortOrder) {
      return "header: the order is " + (d.unsorted() ? std::string("unsorted") : order_text(d)) +
             ", but a MASTER FILE keeps the standard sort order";
    }
  }
  // Kind byte 0 marks a header whose descriptor is not to be trusted: no order to check then.
  bool ordered = !d.unsorted() && scan.header.kind() != 0;
  CardOrder order(d);
  for (std::size_t i = 0; i < scan.cards.size(); ++i) {
    const CardRecord& c = scan.cards[i];
    std::string place = card_place(scan, i);
    if (c.state() != CARD_STORED) {
      return place + ": card state byte " + hex(c.state()) + " (a card file holds only stored cards, state 0)";
    }
    if (!digits_sound(c.zip(), true)) return place + ": the ZIP code's packed digits are damaged";
    if (!digits_sound(c.phone(), false)) return place + ": the telephone's packed digits are damaged";
    if (std::size_t need = text_area_need(c); need > kTextAreaSize) {
      return place + ": the nine text fields run past the 141-byte text area";
    }
    if (c.ref_nr() > 9999) return place + ": Reference Nr " + std::to_string(c.ref_nr()) + " is above 9999";
    if (master >= 0 && c.zip_first_digit() != master) {
      return place + ", " + card_label(c) + ": its ZIP code belongs in " + master_file_name(c.zip_first_digit()) +
             ", not in this MASTER FILE";
    }
    if (ordered && i > 0 && compare_keys(scan.cards[i - 1], c, order) == CompareResult::BFirst) {
      return place + ", " + card_label(c) + ": out of order, it sorts before the card above it, " +
             card_label(scan.cards[i - 1]) + ", under the file's order (" + order_text(d) + ")";
    }
  }
  return std::nullopt;
}

std::string describe_order(const SortDescriptor& d) { return d.unsorted() ? "unsorted" : order_text(d); }

}  // namespace qs::cfdtool
