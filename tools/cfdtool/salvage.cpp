/*
 * Rescues the sound cards from a damaged card file, reading it through one callback and handing
 * each good card to another. The header is judged first; if it is broken, the first block must
 * look right before the file is accepted at all. Then the blocks, each a two-byte count followed
 * by its cards, are walked in file order, and wrong counts are worked around by testing whether
 * the bytes hold sound cards. What was mended, lost or counted gathers in one result, which is
 * returned even when the walk ends early.
 */
#include "cfdtool/salvage.h"

#include <algorithm>
#include <array>

#include "cardstore/card_block_codec.h"
#include "cfdtool/card_file_scan.h"

namespace qs::cfdtool {

using namespace qs::cardstore;

namespace {

// The cards looked at to tell which reading of a block boundary holds.
constexpr int kLookAhead = 3;

std::string at_offset(std::uint64_t offset) { return "offset " + std::to_string(offset); }

class Salvager {
 public:
  Salvager(std::uint64_t size, const SalvageRead& read, const SalvagePut& put)
      : size_(size), read_(read), put_(put) {}

  SalvageResult run() {
    if (!read_header()) return std::move(r_);
    walk_blocks();
    return std::move(r_);
  }

 private:
  // True only when all n bytes came. A negative answer is a read error and sets read_failed; a
  // short read is just false, so the caller can tell the two apart in the result.
  bool read_exact(std::uint64_t offset, std::uint8_t* into, std::size_t n) {
    const long long got = read_(offset, into, n);
    if (got < 0) {
      r_.read_failed = true;
      return false;
    }
    return static_cast<std::size_t>(got) == n;
  }

  bool card_at(std::uint64_t offset, CardRecord& c) {
    // The size test comes first, so a card reaching past the end of the file is not asked for.
    return offset + kCardSize <= size_ && read_exact(offset, c.bytes.data(), kCardSize);
  }

  // Sound cards back to back from `offset`, at most `most`.
  int sound_run(std::uint64_t offset, int most) {
    int n = 0;
    CardRecord c;
    while (n < most && card_at(offset + static_cast<std::uint64_t>(n) * kCardSize, c) &&
           card_content_damage(c) == CardDamage::None) {
      ++n;
    }
    return n;
  }

  bool read_header() {
    if (size_ < kHeaderSize) {
      r_.lost.push_back("the file has " + std::to_string(size_) + " bytes, too short for a card file's 32-byte header");
      r_.bytes_left_out = size_;
      return false;
    }
    CardFileHeader h;
    if (!read_exact(0, h.bytes.data(), kHeaderSize)) {
      r_.lost.push_back("the header cannot be read");
      return false;
    }
    bool sound = h.has_signature() && (h.kind() == kKindMaster || h.kind() == kKindOther || h.kind() == 0);
    const SortDescriptor d = h.descriptor();
    // A kind and signature can survive while the sort keys are garbage, so a priority above
    // kSortKeys also condemns the header.
    for (int k = 0; sound && k < kSortKeys; ++k) sound = d.priority[k] <= kSortKeys;
    if (sound) {
      r_.header = h;
    } else {
      // Only a file whose first block looks like a card file's is taken for one.
      std::array<std::uint8_t, 2> word{};
      const bool counted = size_ >= kHeaderSize + 2 && read_exact(kHeaderSize, word.data(), 2);
      const int count = counted ? block_count_at(word, 0) : 0;
      // The evidence wanted is a count from 1 to kCardsPerBlock and one sound card right after it,
      // at byte 34 (32 of header, 2 of count). Without this any file could be cut up into "cards".
      if (!counted || count < 1 || count > kCardsPerBlock || sound_run(kHeaderSize + 2, 1) == 0) {
        r_.lost.push_back("not a card file: the header does not begin with \"CFD\" and no card follows it");
        r_.bytes_left_out = size_;
        return false;
      }
      // The old sort order cannot be relied on, so the new header claims none.
      r_.header = CardFileHeader::make(kKindOther, SortDescriptor{});
      r_.repaired.push_back("the header is damaged: the cards are saved under an unsorted header (kind S)");
    }
    r_.card_file = true;
    return true;
  }

  // Hands on the `n` cards from `offset` of block `block` (from 1), whose first is card
  // `first_in_block` (from 0) of it. False when the walk must stop.
  bool take_cards(std::uint64_t offset, int n, std::uint64_t block, int first_in_block) {
    std::vector<std::uint8_t>& buf = buffer_;
    // The cards are read in one go; the buffer is a member so that its memory is reused from block
    // to block.
    buf.resize(static_cast<std::size_t>(n) * kCardSize);
    if (n > 0 && !read_exact(offset, buf.data(), buf.size())) {
      r_.lost.push_back(at_offset(offset) + ": read error; the cards from here on are not saved");
      return false;
    }
    for (int i = 0; i < n; ++i) {
      CardRecord c;
      std::copy_n(buf.begin() + static_cast<std::ptrdiff_t>(i) * kCardSize, kCardSize, c.bytes.begin());
      // Counted before the checks, so damaged cards keep their number and the places in the
      // messages match the positions in the file. The place itself counts from 0, hence the
      // subtractions.
      ++card_number_;
      CardPlace place{card_number_ - 1, block - 1, first_in_block + i};
      const std::string where = card_place_text(place) + " at " + at_offset(offset + static_cast<std::uint64_t>(i) * kCardSize);
      // One bad card costs only itself: cards have a fixed size, so the next one is still found.
      if (card_content_damage(c) != CardDamage::None) {
        r_.lost.push_back(where + ": " + card_damage_text(c).value_or("damaged") + "; not saved");
        ++r_.cards_left_out;
        continue;
      }
      // A wrong state byte alone does not cost the card. This follows the content check, so only
      // cards that are otherwise sound are mended.
      if (c.state() != CARD_STORED) {
        r_.repaired.push_back(where + ": card state byte set to 0");
        c.set_state(CARD_STORED);
      }
      // The receiver gets the header with each card. Its false ends the whole walk, and stopped
      // tells this apart from reaching the end.
      if (!put_(r_.header, c)) {
        r_.stopped = true;
        return false;
      }
      ++r_.saved;
    }
    return true;
  }

  // at is the next unread byte, block the number of the current block from 1, and previous how
  // many cards that block has so far. Each turn either moves at forward or leaves the loop, so
  // damaged data cannot make it run forever.
  void walk_blocks() {
    std::uint64_t at = kHeaderSize, block = 0;
    int previous = kCardsPerBlock;  // the cards of the block before (the header's "block" is full)
    while (at < size_) {
      const std::uint64_t left = size_ - at;
      // The cards run on where a count should be: the block before was short.
      if (previous < kCardsPerBlock && left >= kCardSize) {
        std::array<std::uint8_t, 2> word{};
        if (!read_exact(at, word.data(), 2)) break;
        const int count = block_count_at(word, 0);
        // First reading: these two bytes are a proper count, and sound cards follow them. A value
        // out of range scores 0.
        const int counted = count >= 1 && count <= kCardsPerBlock ? sound_run(at + 2, kLookAhead) : 0;
        // Second reading: a card begins right here. It is not tested beyond the cards the block
        // before could still take.
        const int run_on = sound_run(at, std::min(kLookAhead, kCardsPerBlock - previous));
        // A tie goes to the count, the normal layout. Say the block before claimed 5 cards but
        // holds more: read as a count, the bytes leave the cards two bytes out of step and would
        // normally score 0, while the run scores 3, so up to kCardsPerBlock - 5 more cards are
        // taken into that block.
        if (run_on > counted) {
          std::uint64_t fit = (size_ - at) / kCardSize;
          int n = static_cast<int>(std::min<std::uint64_t>(fit, static_cast<std::uint64_t>(kCardsPerBlock - previous)));
          r_.repaired.push_back("block " + std::to_string(block) + ": its card count said " + std::to_string(previous) +
                                " but its cards run on; " + std::to_string(n) + " more read as part of it");
          if (!take_cards(at, n, block, previous)) return;
          at += static_cast<std::uint64_t>(n) * kCardSize;
          // block is not raised, as these cards belong to the block already begun. If it is now
          // full, the next turn expects a count.
          previous += n;
          continue;
        }
      }
      ++block;
      const std::string here = "block " + std::to_string(block) + " at " + at_offset(at);
      if (left < 2) {
        r_.lost.push_back(here + ": 1 stray byte at the end of the file");
        r_.bytes_left_out += left;
        break;
      }
      std::array<std::uint8_t, 2> word{};
      if (!read_exact(at, word.data(), 2)) {
        r_.lost.push_back(here + ": read error; the cards from here on are not saved");
        break;
      }
      int count = block_count_at(word, 0);
      const std::uint64_t room = (left - 2) / kCardSize;  // whole cards the file still holds
      int n = count;
      if (count == 0 || count > kCardsPerBlock) {
        // With a useless count the block is taken as full, or as holding whatever whole cards are
        // left if that is fewer.
        n = static_cast<int>(std::min<std::uint64_t>(room, kCardsPerBlock));
        r_.repaired.push_back(here + ": card count " + std::to_string(count) + (count == 0 ? " (an empty block)" : " is above 200") +
                              "; read as a block of " + std::to_string(n) + " cards");
        if (n == 0) {
          r_.lost.push_back(here + ": " + std::to_string(left) + " bytes at the end hold no whole card");
          r_.bytes_left_out += left;
          break;
        }
      } else if (static_cast<std::uint64_t>(count) > room) {
        // The count is believable but the file ends early. With a count of 50 and room for 30, 30
        // are read, 20 are counted as left out, and the odd bytes after the last whole card are
        // added to bytes_left_out.
        n = static_cast<int>(room);
        const std::uint64_t rest = left - 2 - room * kCardSize;
        r_.lost.push_back(here + ": cut short, " + std::to_string(room) + " of its " + std::to_string(count) +
                          " cards are there whole; " + std::to_string(count - n) + " missing" +
                          (rest ? " (" + std::to_string(rest) + " bytes of a card cut off)" : std::string()));
        r_.cards_left_out += static_cast<std::uint64_t>(count - n);
        r_.bytes_left_out += rest;
      }
      if (!take_cards(at + 2, n, block, 0)) return;
      at += 2 + static_cast<std::uint64_t>(n) * kCardSize;
      previous = n;
      // Only a cut-short block ends the walk here. A count that was too high also leaves n below
      // count, but further blocks may follow it, so the second test lets the walk go on.
      if (n < count && count <= kCardsPerBlock) break;  // the end of the file
    }
  }

  std::uint64_t size_;
  // Held by reference, as is put_, so the callbacks must live as long as the Salvager;
  // salvage_cards uses it within a single call.
  const SalvageRead& read_;
  const SalvagePut& put_;
  SalvageResult r_;
  std::vector<std::uint8_t> buffer_;
  std::uint64_t card_number_ = 0;
};

}  // namespace

SalvageResult salvage_cards(std::uint64_t file_size, const SalvageRead& read, const SalvagePut& put) {
  return Salvager(file_size, read, put).run();
}

}  // namespace qs::cfdtool
