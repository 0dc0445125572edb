// The files a writer left, held against the model (card_model.h): every card file must hold the
// cards of one of the versions the model allows, card for card, whatever the writer's own run to
// the end gave. Used by the crash matrix and the full-disk run.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "card_model.h"
#include "writer_case.h"

namespace qs::reliability {

struct ModelCheck {
  std::uint64_t files_checked = 0;
  std::uint64_t files_wrong = 0;
  std::uint64_t cards_lost = 0;       // against the nearest allowed version
  std::uint64_t cards_too_many = 0;
  std::uint64_t cards_misplaced = 0;
  std::vector<std::string> failures;

  ModelCheck& operator+=(const ModelCheck& o);
};

// Each card file the versions name must be as in one of them; `where` leads the failures.
// Files in `passed_over` are not looked at (partial new files the case allows).
void check_against_model(const std::vector<ModelFiles>& allowed, const Snapshot& now, const std::string& where,
                         ModelCheck& out, const std::set<std::string>& passed_over = {});

// check_against_model as a harness holds a run's files: its failures go to `failures`, or, in a
// writer with an open finding, are counted in `open_findings` (and not as damage).
void hold_against_model(const WriterCase& c, const std::vector<ModelFiles>& allowed, const Snapshot& now,
                        const std::string& where, const std::set<std::string>& passed_over, ModelCheck& model,
                        std::vector<std::string>& failures, std::uint64_t& open_findings);

// The model's versions of a case: the card files as the set-up laid them out, and as the
// change ought to leave them. Empty when the case has no model.
struct ModelVersions {
  ModelFiles old_files;
  ModelFiles new_files;
};
std::optional<ModelVersions> model_versions(const WriterCase& c, const Snapshot& before);

// Journaled writers: what the next start may make of the files when they stand as at key wait k
// of the run (`checkpoints` as the reference run gives them): the holding file's pending
// changes replayed over the old files (none yet: the old files); without a holding file the old
// files at the start, the new ones at the end, and in between (not begun, or done) either.
std::vector<ModelFiles> expected_after_replay(const WriterCase& c, const ModelVersions& v,
                                              const std::vector<Snapshot>& checkpoints, std::size_t k);

// Journaled writers: every holding file of the run, at every key wait, holds only changes the
// keys made, each once.
void check_holding_files(const WriterCase& c, const std::vector<Snapshot>& checkpoints, ModelCheck& out);

}  // namespace qs::reliability
