/*
 * Builds the report of damaged and dropped cards, either by reading the old file again or from
 * what the sort recorded. Reading again takes two passes: a scan notes a hash and position for
 * each card, then only cards whose hashes coincide are fetched and compared in full. Both ways
 * count cards from 1 in the result, though positions are held from 0, and each dropped pair can
 * then be turned into a line of text.
 */
#include "cfdtool/sort_report.h"

#include <algorithm>
#include <utility>

#include "cardstore/card_block_codec.h"
#include "cardstore/card_compare.h"
#include "cardstore/card_file.h"
#include "cardstore/card_sort_key.h"
#include "cfdtool/card_file_scan.h"
#include "cfdtool/text_codec.h"

namespace qs::cfdtool {

using namespace qs::cardstore;

namespace {

// Where card `index` (from 0) lies in a sound card file: every block but the last is full.
std::uint64_t card_offset_in_file(std::uint64_t index) {
  // With 200 cards to a block, index 450 lies in block 2 at place 50: past the header, two full
  // blocks, the 2 bytes before the block's cards, and 50 cards.
  const std::uint64_t block = index / kCardsPerBlock, in_block = index % kCardsPerBlock;
  return kHeaderSize + block * block_size(kCardsPerBlock) + 2 + in_block * kCardSize;
}

bool read_card_at(Disk& disk, FileHandle h, std::uint64_t index, CardRecord& card) {
  std::uint64_t pos = 0;
  std::size_t got = 0;
  if (!disk.seek(h, static_cast<std::int64_t>(card_offset_in_file(index)), SeekFrom::Start, pos)) return false;
  // A short read counts as a failure, so a partly filled card is never compared.
  return disk.read(h, card.bytes.data(), kCardSize, got) && got == kCardSize;
}

}  // namespace

SortReport examine_sort_input(Disk& disk, const std::string& path, bool find_same) {
  SortReport report;
  struct Entry {
    std::uint64_t hash;
    std::uint64_t index;
  };
  // Only a hash and an index are held per card, not the card itself, which keeps memory small for
  // a large file.
  std::vector<Entry> entries;
  CardFileScan scan = scan_card_file(disk, path, [&](const CardRecord& c, const CardPlace& at) {
    if (auto damage = card_damage_text(c)) report.damaged.push_back(card_place_text(at) + ": " + *damage);
    if (find_same) entries.push_back({same_card_hash(c), at.index});
  });
  // This must come before any card is fetched by index, since the offset arithmetic holds only for
  // a file whose blocks are sound. Damage found up to here stays in the report.
  if (scan.problem) {
    report.problem = scan.problem;
    return report;
  }
  if (!find_same) return report;
  // Brings equal hashes together, in file order within each group, which the backward walk below
  // relies on.
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.hash != b.hash ? a.hash < b.hash : a.index < b.index; });
  FileHandle h = -1;
  if (!disk.open(path, OpenMode::Read, h)) {
    report.problem = "cannot be read again to name the cards kept once";
    return report;
  }
  // Within a group of equal hashes, from the last card back, as the sort keeps them: a card that
  // is the same card as one kept already was dropped.
  std::vector<std::pair<std::uint64_t, CardRecord>> group, kept;
  for (std::size_t a = 0; a < entries.size();) {
    std::size_t b = a + 1;
    while (b < entries.size() && entries[b].hash == entries[a].hash) ++b;
    if (b - a > 1) {
      group.clear();
      kept.clear();
      for (std::size_t i = a; i < b; ++i) {
        CardRecord c;
        if (!read_card_at(disk, h, entries[i].index, c)) {
          (void)disk.close(h);  // only read
          report.problem = "cannot be read again to name the cards kept once";
          return report;
        }
        group.emplace_back(entries[i].index, c);
      }
      // Equal hashes only suggest a match; same_card decides. If cards 3, 5 and 7 share a hash but
      // only 3 and 7 are the same, 7 and 5 are kept and 3 is reported against 7.
      for (std::size_t i = group.size(); i-- > 0;) {
        auto same = std::find_if(kept.begin(), kept.end(), [&](const auto& k) { return same_card(group[i].second, k.second); });
        if (same == kept.end()) {
          kept.push_back(group[i]);
        } else {
          report.dropped.push_back({group[i].first + 1, group[i].second, same->first + 1, same->second});
        }
      }
    }
    a = b;
  }
  (void)disk.close(h);  // only read
  // Groups were visited in order of hash, so the dropped cards must be put back into file order.
  std::sort(report.dropped.begin(), report.dropped.end(),
            [](const DroppedCard& x, const DroppedCard& y) { return x.number < y.number; });
  return report;
}

SortReport sort_report_of(const CardSortSeen& seen) {
  SortReport report;
  for (const CardSortSeen::Damaged& d : seen.damaged) {
    // The damage is worked out again from the card itself; an entry for which no text results is
    // passed over.
    if (auto damage = card_damage_text(d.card)) {
      report.damaged.push_back(card_place_text(CardPlace{d.index, d.block, d.in_block}) + ": " + *damage);
    }
  }
  for (const CardSortSeen::Dropped& d : seen.dropped) report.dropped.push_back({d.index + 1, d.card, d.kept_index + 1, d.kept});
  return report;
}

std::string describe_dropped(const DroppedCard& d) {
  std::string line = "card " + std::to_string(d.number) + ", " + card_label(d.card) + ", dropped as the same card as card " +
                     std::to_string(d.kept_number) + ", " + card_label(d.kept) + ", which is kept";
  const std::string_view comments = field_text(d.card, CardField::Comments);
  // Comments are quoted only where dropping the card loses something: they are not empty and
  // differ from those of the kept card. They are compared as stored, before conversion to UTF-8.
  if (!comments.empty() && comments != field_text(d.kept, CardField::Comments)) {
    line += "; its comments: \"" + message_text(card_text_to_utf8(comments)) + "\"";
  }
  return line;
}

}  // namespace qs::cfdtool
