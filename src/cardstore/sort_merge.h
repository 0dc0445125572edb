// The block sort-and-merge engine shared by saving changes, sorting, and extract and combine.
// A block of cards (at most 200) is compacted, its index list sorted with a stable bottom-up
// merge sort and cleared of duplicates, and the cards are then merged, in that order, into their
// destination card files: each destination is rewritten through TEMPFILE.CFD and the new version
// takes the old one's place in one step, so a card file on disk is always whole, either its old
// or its new version. A destination that is damaged, a full disk or too little room stops the
// merge with the destinations finished so far saved and the others unchanged.
//
// Modes, as the callers use them:
//   0 SaveToMasterFiles       drop stored cards, sort by the standard order, into the MASTER FILES
//   1 SaveToOtherFile         drop stored cards, sort by the current order, into the other file
//   2 SortFile                sort and merge into the sorted front part of the file being sorted
//   3 CombineIntoMasterFiles  no sort, into the MASTER FILES (each card to its ZIP digit's file)
//   4 CombineIntoOtherFile    no sort, into the other card file
// A MergeSession keeps its destination open between blocks, so that a source of many blocks
// (combine) is merged in one pass.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "cardstore/card_compare.h"
#include "cardstore/card_file.h"
#include "cardstore/card_stream.h"
#include "cardstore/file_slot.h"

namespace qs::cardstore {

enum class MergeMode : std::uint8_t {
  SaveToMasterFiles = 0,
  SaveToOtherFile = 1,
  SortFile = 2,
  CombineIntoMasterFiles = 3,
  CombineIntoOtherFile = 4,
};

// The card numbers (0 to 199) of a block in the order they are to be merged.
struct IndexList {
  int count = 0;
  std::array<std::uint8_t, kCardsPerBlock> index{};
  void fill(int n);  // 0 .. n-1
};

// Keeps, in order, only the cards whose state byte is not 0. Returns how many remain.
int compact_changes(BlockBuffer& block);
// Stable bottom-up merge sort: neighbouring pairs first, then runs of 2, 4, 8 ...; of two equal
// cards the one earlier in the block stays first.
void sort_index_list(const BlockBuffer& block, IndexList& list, const CardOrder& order);
// Removes every card that is the same card (duplicate-test order, state bytes included) as one
// later in the list, so that a card stored twice goes in once, as stored later. Two copies that
// are not neighbours (cards between them that the sort order does not tell apart) are found too.
void drop_duplicates(const BlockBuffer& block, IndexList& list);

enum class MergeStop : std::uint8_t {
  None,
  NotCardFile,   // a destination is not a card file, or one of its blocks is damaged
  NoSpace,       // the disk-space check gave up
  DiskFull,      // a write came up short
  DiskError,     // open, create, read, write or rename failed otherwise
  Refused,       // a destination this user may not write (read-only file or directory, read-only disk)
};

struct [[nodiscard]] MergeResult {
  MergeStop stop = MergeStop::None;
  std::uint16_t dos_code = 0;
  int stopped_at = 0;         // the destination slot the merge stopped at, 0 for none
  std::vector<int> finished;  // destination slots written anew, in order
  int damaged_left_out = 0;   // cards whose first ZIP digit is no digit, kept out of the MASTER FILES
  bool complete() const { return stop == MergeStop::None; }
};

// Where the cards go: the MASTER FILES (by first ZIP digit, standard order) or one other card
// file in its slot, kept in `order`.
struct MergeDestination {
  bool master_files = true;
  int other_slot = slot::kCardFile;
  SortDescriptor order = kStandardSortOrder;  // the other file's order
  // The other file's new version carries `order` in its header, whatever its old header said:
  // the card editor settles a file's descriptor when it opens it (a file of kind 0 takes the
  // current order), and that is the order its cards are saved in.
  bool header_takes_order = false;
};

class MergeSession {
 public:
  // `output` collects TEMPFILE.CFD's blocks; `file` holds the destination's blocks as they are
  // read. The destination's slot gets `file` as its buffer while the session runs.
  MergeSession(FileSlotTable& slots, BlockBuffer& output, BlockBuffer& file, const MergeDestination& dest);
  ~MergeSession();  // a destination still open is abandoned: TEMPFILE.CFD goes, the file stays
  MergeSession(const MergeSession&) = delete;
  MergeSession& operator=(const MergeSession&) = delete;

  // Merges the listed cards of `block`, in list order, which must be the destination's order.
  // CARD_DELETE cards remove their same card; any other card is written with state 0, in place of
  // its same card if the file has one. False once the session has stopped.
  bool merge(const BlockBuffer& block, const IndexList& list);
  // Finishes the open destination: the rest of its cards, then the new version in its place.
  [[nodiscard]] bool finish();

  const MergeResult& result() const { return result_; }
  const CardOrder& order() const { return order_; }

 private:
  [[nodiscard]] bool open_target(int target_slot, const BlockBuffer& block, const IndexList& list, int from);
  bool merge_card(const CardRecord& change);
  [[nodiscard]] bool finish_target();
  void abandon_target();
  bool stop(MergeStop why, DosStatus st = {});
  const CardRecord* next_file_card();  // the file card at the walk's position, skipping claimed ones
  void take_file_card();
  bool find_deleted_cards(const BlockBuffer& block, const IndexList& list, int from, int to);
  [[nodiscard]] bool put_new_version_in_place();

  FileSlotTable& slots_;
  BlockBuffer& output_;
  BlockBuffer& file_;
  MergeDestination dest_;
  CardOrder order_;
  CardOrder dup_;
  MergeResult result_;

  int target_ = -1;  // the open destination's slot, -1 when none
  NewVersion version_;  // where the destination's new version is written and goes
  // TEMPFILE.CFD's slot, named beside a target, and the target's slot, reading into the
  // session's block: both get back what they had when the target is done or given up.
  std::optional<BorrowedSlot> scratch_loan_;
  std::optional<BorrowedSlot> target_loan_;
  bool target_exists_ = false;
  std::optional<CardReader> reader_;
  std::optional<CardWriter> writer_;
  std::uint64_t file_index_ = 0;          // the walk's position among the destination's cards
  std::vector<std::uint64_t> claimed_;    // file cards removed by CARD_DELETE changes, ascending
  std::size_t claimed_at_ = 0;
  std::vector<bool> found_;               // per list position: a CARD_DELETE already dealt with
  std::vector<std::uint8_t> ahead_;       // the destination is read many blocks at a time
  std::vector<std::uint8_t> batch_;       // and TEMPFILE.CFD written many blocks at a time
};

// One block through the engine: compaction and sorting as the mode says, then the merge into the
// destination, finished at the end. Modes 0 to 2 take the order from the destination (mode 0
// the standard order). Mode 2 is not handled here yet and returns a DiskError result.
MergeResult sort_and_merge_block(FileSlotTable& slots, BlockBuffer& block, BlockBuffer& output, BlockBuffer& file,
                                 MergeMode mode, const MergeDestination& dest);

}  // namespace qs::cardstore
