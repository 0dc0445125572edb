/*
 * Tests a writer against a disk that runs out of room. A reference run on a disk with room lists
 * the writes and the file versions to expect; the writer then starts afresh in a new directory for
 * a chosen failure point, with a write budget that gives out there. What it leaves is held against
 * the reference versions and, where there is one, the model. A writer with a journal is also
 * started again, and the result must match a state the reference recorded at or after the last
 * checkpoint before the failure.
 */
#include "full_disk.h"

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <set>

#include "card_image.h"
#include "vocabulary/chain_exit.h"
#include "reference_run.h"
#include "support/temp_dir.h"

namespace qs::reliability {

// Failures are appended without a test for repeats, unlike the open findings, since a failure text
// names its own failure point.
FullDiskFigures& FullDiskFigures::operator+=(const FullDiskFigures& o) {
  boundaries += o.boundaries;
  messages_shown += o.messages_shown;
  files_checked += o.files_checked;
  files_broken += o.files_broken;
  partial_files += o.partial_files;
  cards_lost += o.cards_lost;
  cards_doubled += o.cards_doubled;
  open_findings += o.open_findings;
  // A writer's open finding is told once, however many of its parts met it.
  for (const auto& w : o.open)
    if (std::find(open.begin(), open.end(), w) == open.end()) open.push_back(w);
  failures.insert(failures.end(), o.failures.begin(), o.failures.end());
  model += o.model;
  return *this;
}

namespace {

// A file that is absent, or that card_image cannot read, counts as holding no cards, so all its
// old cards then show up as lost.
std::vector<std::string> cards_of(const std::optional<Bytes>& b) {
  if (!b) return {};
  auto c = card_image(*b);
  return c ? *c : std::vector<std::string>{};
}

}  // namespace

// stride must be at least 1, as the loop divides by it.
FullDiskFigures run_full_disk(const WriterCase& c, int stride, Share share) {
  FullDiskFigures f;
  Reference r = run_reference(c);
  const std::optional<ModelVersions> model = model_versions(c, r.old_version);
  auto hold = [&](const std::vector<ModelFiles>& allowed, const Snapshot& now, const std::string& where,
                  const std::set<std::string>& partial) {
    hold_against_model(c, allowed, now, where, partial, f.model, f.failures, f.open_findings);
  };
  // The run to the end gives the model's new files, open finding or not: those are about the
  // states a run cut short leaves.
  if (model && share.first()) {
    check_against_model({model->new_files}, r.new_version, c.name + ", the run to the end", f.model);
    // Moved rather than copied, so that a failure stands in one list only.
    f.failures.insert(f.failures.end(), f.model.failures.begin(), f.model.failures.end());
    f.model.failures.clear();
  }

  // The budget counts bytes from the start of the run, not from the start of the step.
  struct Point {
    std::size_t step;
    std::int64_t budget;
  };
  std::vector<Point> points;
  for (std::size_t i = 0; i < r.steps.size(); ++i) {
    const DiskStep& s = r.steps[i];
    if (s.op != DiskOp::Write || s.write_size <= 0) continue;
    // With 32 bytes written before a write of 195, the budgets are 32 (none of it fits) and 32 +
    // 97 = 129 (it is torn in the middle). A one-byte write has no middle and gives the first
    // only.
    points.push_back({i, s.bytes_before});
    if (s.write_size >= 2) points.push_back({i, s.bytes_before + s.write_size / 2});
  }

  for (std::size_t pi = 0; pi < points.size(); pi += static_cast<std::size_t>(stride)) {
    // Shares are dealt over the sampled points, not the raw indexes: with stride 3 and four parts,
    // part 1 takes samples 1 and 5, which are points 3 and 15.
    if (!share.takes(pi / static_cast<std::size_t>(stride))) continue;
    const Point& p = points[pi];
    const std::string where = c.name + ", disk full after " + std::to_string(p.budget) + " bytes (write to " +
                              r.steps[p.step].name + ")";
    test::TempDir dir;
    c.set_up(dir.path());
    ++f.boundaries;
    {
      // The inner block ends the machine's life before the snapshot is taken.
      WatchingMachine m(dir.path(), &c);
      m.watch_for = c.full_disk_messages;
      m.disk().faults().write_budget = p.budget;
      // Running out of keys is an ordinary end for a writer left waiting at a prompt.
      try {
        c.run(m);
      } catch (const KeysExhausted&) {
      }
      m.present();  // what stands on the screen as the writer hands back counts as shown
      if (!m.seen.empty()) {
        ++f.messages_shown;
      } else if (!c.full_disk_open_finding.empty()) {
        ++f.open_findings;
      } else {
        f.failures.push_back(where + ": no full-disk message was shown");
        if (std::getenv("QUILLSET_RELIABILITY_DEBUG")) std::fprintf(stderr, "%s\n", m.dump().c_str());
      }
    }
    Snapshot now = take_snapshot(dir.path(), c);
    VersionCheck v = check_versions(c, r.old_version, r.new_version, now, RunCourse::OwnWay, where);
    f.files_checked += v.files_checked;
    f.partial_files += v.partial_files;
    f.open_findings += v.open_findings;
    f.files_broken += v.broken.size();
    f.failures.insert(f.failures.end(), v.failures.begin(), v.failures.end());
    if (model) hold({model->old_files, model->new_files}, now, where, v.partial);
    // What the files held before must still be there, in the files or (journaled) after the replay.
    if (c.journal.empty()) {
      for (const auto& name : c.files) {
        if (!is_card_file_name(name)) continue;
        CardTally t = compare_cards(cards_of(r.old_version[name]), cards_of(now[name]));
        // Cards the writer itself removes are not lost.
        CardTally removed = compare_cards(cards_of(r.old_version[name]), cards_of(r.new_version[name]));
        // If the writer removes 5 cards by design and 8 are gone, 3 are lost. A file still in its
        // old version has lost 0, and the test keeps the difference from going below zero.
        if (t.lost > removed.lost) f.cards_lost += t.lost - removed.lost;
      }
      continue;
    }
    c.next_start(dir.path());
    Snapshot after = take_snapshot(dir.path(), c);
    const auto cp = static_cast<std::size_t>(r.steps[p.step].checkpoint_before);
    bool matches = false;
    // With cp 2 of 5 states, 2, 3 and 4 are accepted; matching only an earlier one means that
    // changes already in the holding file were dropped.
    for (std::size_t k = cp; k < r.after_next_start.size() && !matches; ++k) {
      bool same = true;
      // Whole contents are compared, so one differing file rules the state out.
      for (const auto& name : c.files) same = same && after[name] == r.after_next_start[k][name];
      matches = same;
    }
    if (!matches && !c.open_finding.empty()) {
      ++f.open_findings;
    } else if (!matches) {
      // The tally is taken against state cp, the least that had to survive.
      CardTally t = compare_cards(all_cards(r.after_next_start[cp], c.journal), all_cards(after, c.journal));
      f.cards_lost += t.lost;
      f.cards_doubled += t.doubled;
      f.failures.push_back(where + ": after the next start the changes are not those of the last holding-file write (" +
                           std::to_string(t.lost) + " lost, " + std::to_string(t.doubled) + " doubled)");
    }
    if (model) {
      std::vector<ModelFiles> allowed;
      for (std::size_t k = cp; k < r.checkpoints.size(); ++k)
        for (auto& v : expected_after_replay(c, *model, r.checkpoints, k)) allowed.push_back(std::move(v));
      hold(allowed, after, where + ", after the next start", {});
    }
  }
  if (f.open_findings > 0 && !c.full_disk_open_finding.empty())
    f.open.push_back(c.name + ": " + c.full_disk_open_finding);
  return f;
}

}  // namespace qs::reliability
