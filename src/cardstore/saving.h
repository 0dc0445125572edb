// Saving the card editor's pending changes and the holding file that mirrors them.
//
// While ADD NEW DATA or REVIEW/CHANGE FILES runs, the cards not yet saved (CARD_INSERT: new cards
// and new versions; CARD_DELETE: copies of cards to remove) are kept in the editor's entry or
// change buffer and rewritten into HOLDFORM.CFD from offset 64 now and then, so that a run cut
// short by a crash or a reset loses nothing that was written there: the next start of the card
// editor replays the holding file. Saving sorts the changes and merges them into the MASTER FILES
// (each card into the file of its first ZIP digit) or into the other card file in slot 5, through
// the sort-and-merge engine. The holding file is removed only once every change is saved; a save
// that stops early (a damaged file, no room) keeps it for the next start and tells the user.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cardstore/card_file.h"
#include "cardstore/file_slot.h"
#include "cardstore/sort_merge.h"

namespace qs::cardstore {

// The card editor's three block buffers.
struct ChangeBuffers {
  BlockBuffer& entry;   // the cards typed in ADD NEW DATA; the changes while saving
  BlockBuffer& change;  // the change buffer of REVIEW/CHANGE FILES; the output buffer while saving
  BlockBuffer& file;    // the destination's blocks while merging
};

// Where the changes belong: the MASTER FILES, or the other file named in slot 5, kept in `order`
// (its header's descriptor when the function began).
struct SaveTarget {
  bool other_files = false;
  SortDescriptor order = kStandardSortOrder;
};

struct [[nodiscard]] SaveOutcome {
  bool had_changes = false;  // there was anything to save
  MergeResult merge;
  bool complete() const { return merge.complete(); }
};

// "SAVING WORK TO DISK": sorts the pending changes and merges them into the target. From
// reviewing, the change buffer is copied into the entry buffer first.
SaveOutcome save_pending_changes(FileSlotTable& slots, ChangeBuffers buffers, const SaveTarget& target,
                                 bool from_review);

// What the holding-file writes remember between calls.
struct HoldingState {
  int warned_count = 0;  // the largest change-buffer card count warned about so far
};

enum class [[nodiscard]] HoldingStart { Created, PendingKept, Failed };
struct [[nodiscard]] ReplayOutcome;

// Creates HOLDFORM.CFD (header only) for the target at the start of ADD NEW DATA or
// REVIEW/CHANGE FILES. A holding file still holding changes (a save that stopped early) is saved
// first; if that still cannot finish, it is kept and PendingKept returned (with what the replay
// found in `held`), and the function must not start until it is set aside. A name that does
// not fit the holding file's 31 characters gives Failed.
HoldingStart create_holding_file(FileSlotTable& slots, ChangeBuffers buffers, const SaveTarget& target,
                                 HoldingState& state, DosStatus* status = nullptr, ReplayOutcome* held = nullptr);

// What the holding file mirrors: the entry buffer while adding, the change buffer while reviewing.
enum class HoldingImage { EntryBuffer, ChangeBuffer };

// Rewrites the holding file's data area with `image` and warns when the change buffer (160
// cards or more; it is empty while adding) or the disk runs low. The warning stands a moment
// without taking a key: what the user types meanwhile goes to the next field or command.
DosStatus holding_file_write(FileSlotTable& slots, BlockBuffer& image, HoldingImage what, HoldingState& state);

// Reviewing: the change buffer goes back to its counts when the current segment began, and every
// card of the entry buffer that carries a change (state byte not 0) is added to it.
void rebuild_change_buffer(BlockBuffer& change, int segment_start_cards, const BlockBuffer& entry);

// What stopped a save, for its message: "Cannot read ZIP5050.CFD", "Cannot write CLUB.CFD",
// "ZIP3030.CFD is read-only", "The disk is full for ZIP3030.CFD"; empty when the save was
// complete.
std::string save_failure(FileSlotTable& slots, const SaveOutcome& outcome);

// At the end of ADD NEW DATA or REVIEW/CHANGE FILES: the holding file goes when the save was
// complete (or the changes were discarded); otherwise it stays and the user is told, with `why`
// (see save_failure) when it is known.
void end_holding_file(FileSlotTable& slots, bool keep, std::string_view why = {});

struct [[nodiscard]] ReplayOutcome {
  bool had_changes = false;
  bool complete = true;
  // A card file the changes belong in that is not a card file any more: nothing was saved, so
  // that a target saved only in part is not rewritten at every start.
  std::string unreadable;
};

// Saves whatever the file in slot 1 holds (HOLDFORM.CFD, left by an interrupted run or a save
// that stopped, or a set-aside one) into the file it names, under that file's order, then
// deletes it, unless the save stopped early. A target whose header is damaged is found before
// anything is written: the changes stay as they are, with a short notice naming the file.
// Slot names and slot 5's buffer are restored afterwards.
// The notice stands a moment unless `notice_waits` is false (a question follows it at once).
ReplayOutcome replay_holding_file(FileSlotTable& slots, ChangeBuffers buffers, bool notice_waits = true);

// Changes that could not be saved when ADD NEW DATA or REVIEW/CHANGE FILES wanted to start can be
// set aside, so that the user goes on working (on other files, say) while a damaged file waits
// to be mended: HOLDFORM.CFD becomes HOLDFORM.001 (then .002 and so on, in the order they were
// set aside). Returns the new name, or nothing when it could not be renamed (it then stays).
std::optional<std::string> set_aside_holding_file(FileSlotTable& slots);
// The name set_aside_holding_file would give it now.
std::string next_set_aside_name(FileSlotTable& slots);

// At the card editor's start: the changes set aside earlier, oldest first, and then whatever an
// interrupted run left in HOLDFORM.CFD, each replayed as above.
void replay_held_changes(FileSlotTable& slots, ChangeBuffers buffers);

}  // namespace qs::cardstore
