// Sorting a whole card file: the file ends up holding its cards ordered by the chosen keys, cards
// that the keys do not tell apart in their order in the file, and of the cards that are the same
// card (duplicate-test order) only the one that stood last in the file. The new version is
// written to TEMPFILE.CFD with the order in its header, flushed, and renamed over the file in one
// step; until then the file is untouched, so a failure at any point leaves it as it was.
//
// A file within the memory budget is read whole in one read into large pages, and only an index
// of 16 bytes a card (a key prefix and the card's place) is sorted, in pieces side by side whose
// merge feeds the writing; the new version is gathered from the cards where they lie. A larger file is
// cut into sorted runs in scratch files (SORTnnnn.$$$ beside TEMPFILE.CFD), which are merged:
// by the chosen keys, the copies of a card cleared among the cards equal under them (or, under
// an order by the update date, first by the duplicate-test order, to keep the last copy of each
// card, then by the chosen keys); the result is the same. SORTING in the list operations uses it; the tests compare it with
// a plain stable sort.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "cardstore/card_record.h"
#include "cardstore/file_slot.h"
#include "cardstore/sort_descriptor.h"

namespace qs::cardstore {

// What a sort of the whole file in memory saw of its cards, gathered while they are still in
// memory, so that a report of them needs no second read of the old version: the damaged cards
// it carried through as they were and the cards it dropped as the same card as the one it kept.
// Filled only for a file in the usual layout (every block full but the last) sorted in memory;
// otherwise `filled` stays false and the caller reads the old version itself.
struct CardSortSeen {
  struct Damaged {
    std::uint64_t index = 0;  // in the file, from 0; its block and its place there follow
    std::uint64_t block = 0;
    int in_block = 0;
    CardRecord card;
  };
  struct Dropped {
    std::uint64_t index = 0;       // in the file, from 0
    CardRecord card;
    std::uint64_t kept_index = 0;  // the same card the sort kept: the last of them in the file
    CardRecord kept;
  };
  bool filled = false;
  std::vector<Damaged> damaged;  // in file order
  std::vector<Dropped> dropped;  // in file order
};

// Told a damaged card (card_damage) of the file being sorted, by its place in the file (from 0).
using DamagedCardNotice = std::function<void(std::uint64_t index, const CardRecord& card)>;

struct CardSortOptions {
  CardSortOptions() = default;
  CardSortOptions(std::uint64_t budget, int thread_count) : memory_budget(budget), threads(thread_count) {}
  // Bytes of cards sorted in memory at once; 0 takes the default budget of the machine.
  std::uint64_t memory_budget = 0;
  // Threads for the in-memory sort; 0 lets the sort choose by the file's size.
  int threads = 0;
  // Told the cards written to the new version so far and the cards it will hold (while cards
  // may still be dropped as same cards, the cards of the file): at the start of the writing,
  // after every large write and at the end, so that a screen can show the work going on.
  std::function<void(std::uint64_t written, std::uint64_t total)> progress;
  // Where the sort says what it saw of the cards (see CardSortSeen); none: it does not look.
  CardSortSeen* seen = nullptr;
  // Told each damaged card of the file, in file order, on the calling thread, once the sort
  // has read the cards and before the new version is written, whatever way the sort goes: the
  // sort carries them through as they are, and a caller can name them.
  DamagedCardNotice damaged;
  // Only a data area in the usual layout (every block full but the last, none empty) is sorted;
  // any other is left as it is, as a file with a damaged block is (NotCardFile). The walk of the
  // blocks in memory tells at no cost; a sort through scratch files reads the counts first.
  bool usual_layout_only = false;
};

// QUILLSET_SORT_MEMORY (bytes) when set, else a quarter of the machine's memory.
std::uint64_t default_sort_budget(Machine& m);

enum class CardSortStop : std::uint8_t {
  None,
  NotCardFile,  // a block of the file is damaged; the file is not changed
  DiskFull,     // TEMPFILE.CFD or a scratch file did not fit; the file is not changed
  DiskError,    // reading, writing or the rename failed otherwise; the file is not changed
  FileCut,      // another program cut the file short while it was sorted; nothing is kept
};

struct [[nodiscard]] CardSortResult {
  CardSortStop stop = CardSortStop::None;
  std::uint16_t dos_code = 0;
  std::uint64_t cards_read = 0;
  std::uint64_t cards_written = 0;
  bool external = false;  // sorted through scratch files
  bool complete() const { return stop == CardSortStop::None; }
};

// The order a whole-file sort leaves `cards` in (given in file order): the indexes of the cards
// that stay, sorted by `order`, equal cards by their place, and of every set of same cards only
// the last. Card state bytes play no part. With `threads` 0 it sorts on the calling thread.
std::vector<std::uint32_t> sorted_survivors(std::span<const CardRecord* const> cards, const SortDescriptor& order,
                                            int threads = 0);

// Sorts the card file of `slot`, which must be open with its header read (the header record
// holds it): the new version has the header's kind and reserved bytes and `order` as its
// descriptor. The slot is closed afterwards. Shows WAIT while reading and writing; the caller
// shows BUSY and the messages.
CardSortResult sort_card_file(FileSlotTable& slots, int slot, const SortDescriptor& order,
                              const CardSortOptions& options = {});

}  // namespace qs::cardstore
