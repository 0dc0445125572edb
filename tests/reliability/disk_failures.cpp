/*
 * Runs a writer again and again, each time with one kind of operation on one file failing from a
 * chosen occurrence on, and checks that the files stay whole and that the change is either made or
 * reported by a message. failure_points picks the operations from the reference run, and the
 * inject hook of each run counts its way to the same one. The program lives on after the failure
 * and may take another path than the reference, so the checks on the files and on the replay allow
 * for that. At the end, the failures of a writer with a disk-failure open finding become counts.
 */
#include "disk_failures.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "card_image.h"
#include "vocabulary/chain_exit.h"
#include "reference_run.h"
#include "support/temp_dir.h"

#include <algorithm>

namespace qs::reliability {

DiskFailureFigures& DiskFailureFigures::operator+=(const DiskFailureFigures& o) {
  points += o.points;
  creates += o.creates;
  flushes += o.flushes;
  closes += o.closes;
  renames += o.renames;
  changes_made += o.changes_made;
  reported += o.reported;
  files_checked += o.files_checked;
  files_broken += o.files_broken;
  partial_files += o.partial_files;
  cards_lost += o.cards_lost;
  replays += o.replays;
  open_findings += o.open_findings;
  // A writer's open finding is told once, however many of its parts met it.
  for (const auto& w : o.open)
    if (std::find(open.begin(), open.end(), w) == open.end()) open.push_back(w);
  failures.insert(failures.end(), o.failures.begin(), o.failures.end());
  model += o.model;
  return *this;
}

const std::vector<std::string>& disk_failure_texts() {
  static const std::vector<std::string> texts = {
      "DISK FULL: ROOM TO WRITE ONLY PARTIAL FILE", "GENERAL DISK FAILURE", "DISK DATA ERROR",
      "DISK MALFUNCTION DURING SORT-ABORT",         "SAVE INCOMPLETE",      "DISK ERROR"};
  return texts;
}

namespace {

struct FailurePoint {
  DiskOp op;
  std::string name;
  int nth;             // the first of the operations on the file that fails
  int error;
  // The earliest entry of after_next_start that the files may match once the next start has run.
  std::size_t checkpoint;
};

// Rename has no case of its own and takes the default, which holds only while failure_points picks
// no other kind.
const char* op_word(DiskOp op) {
  switch (op) {
    case DiskOp::Create: return "create";
    case DiskOp::Flush: return "flush";
    case DiskOp::SyncDirectory: return "directory flush";
    case DiskOp::Close: return "close";
    default: return "rename";
  }
}

// The operations to fail: every create, flush (of a file or a directory) and rename, and every
// close of a file written since it was opened; each with ENOSPC and with EIO.
std::vector<FailurePoint> failure_points(const std::vector<DiskEvent>& ops, const std::vector<int>& checkpoints) {
  std::vector<FailurePoint> points;
  std::map<std::pair<DiskOp, std::string>, int> seen;
  std::set<std::string> written;
  for (std::size_t i = 0; i < ops.size(); ++i) {
    const DiskEvent& e = ops[i];
    // Counts every operation of the kind on the file, picked or not, because the inject hook
    // counts the same way. In open, close, create, write, close only the second of the closes is
    // picked, and its nth is 2.
    int nth = ++seen[{e.op, e.name}];
    bool take = false;
    switch (e.op) {
      case DiskOp::Create:
        written.insert(e.name);
        take = true;
        break;
      case DiskOp::Write: written.insert(e.name); break;
      case DiskOp::Open: written.erase(e.name); break;
      case DiskOp::Close: take = written.erase(e.name) > 0; break;
      case DiskOp::Flush:
      case DiskOp::SyncDirectory:
      case DiskOp::Rename: take = true; break;
      default: break;
    }
    if (!take) continue;
    std::size_t cp = i < checkpoints.size() ? static_cast<std::size_t>(checkpoints[i]) : 0;
    for (int error : {ENOSPC, EIO}) points.push_back({e.op, e.name, nth, error, cp});
  }
  return points;
}

// A file whose flush or close failed and that was renamed all the same, before it was made anew.
std::vector<std::string> renamed_after_failure(const std::vector<DiskEvent>& ops) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < ops.size(); ++i) {
    const DiskEvent& e = ops[i];
    // Looks onward from each failed flush or close. A create of the same name ends the search,
    // since the file is then made anew; a rename that itself failed is passed over, and a later
    // one that succeeds still counts. The first fault found is enough.
    if (e.injected == 0 || (e.op != DiskOp::Flush && e.op != DiskOp::Close)) continue;
    for (std::size_t j = i + 1; j < ops.size(); ++j) {
      if (ops[j].name != e.name) continue;
      if (ops[j].op == DiskOp::Create) break;
      if (ops[j].op == DiskOp::Rename && ops[j].injected == 0) {
        out.push_back(e.name + " was put in place after its " + op_word(e.op) + " failed");
        return out;
      }
    }
  }
  return out;
}

}  // namespace

DiskFailureFigures run_disk_failures(const WriterCase& c, int stride, Share share) {
  DiskFailureFigures f;
  Reference r = run_reference(c);
  const std::optional<ModelVersions> model = model_versions(c, r.old_version);
  const std::vector<FailurePoint> points = failure_points(r.operations, r.operation_checkpoints);
  std::vector<std::string> texts = disk_failure_texts();
  texts.insert(texts.end(), c.full_disk_messages.begin(), c.full_disk_messages.end());

  const std::size_t failures_before_points = f.failures.size();
  // Kept so that the damage figures can be put back if the failures turn out to belong to an open
  // finding.
  const DiskFailureFigures before_points = f;
  for (std::size_t pi = 0; pi < points.size(); pi += static_cast<std::size_t>(stride)) {
    if (!share.takes(pi / static_cast<std::size_t>(stride))) continue;
    const FailurePoint& p = points[pi];
    const std::string where = c.name + ", " + op_word(p.op) + " " + std::to_string(p.nth) + " of " + p.name +
                              " failing with " + (p.error == ENOSPC ? "ENOSPC" : "EIO");
    ++f.points;
    f.creates += p.op == DiskOp::Create;
    f.flushes += p.op == DiskOp::Flush || p.op == DiskOp::SyncDirectory;
    f.closes += p.op == DiskOp::Close;
    f.renames += p.op == DiskOp::Rename;
    test::TempDir dir;
    c.set_up(dir.path());
    std::vector<DiskEvent> ops;
    bool shown = false;
    {
      // The machine lives only in this block, so that it is gone before the snapshot is taken and
      // the next start uses the directory.
      WatchingMachine m(dir.path(), &c);
      m.watch_for = texts;
      m.hold_keys_while = texts;
      auto& faults = m.disk().faults();
      faults.record = true;
      int seen = 0;
      faults.inject = [&](DiskOp op, const std::string& name) {
        // The count goes up only when kind and name both match, and from the nth on every such
        // operation fails, so a retry fails too: with nth at 2 the first goes through, and the
        // second and all after it get the error.
        return op == p.op && name == p.name && ++seen >= p.nth ? p.error : 0;
      };
      // Running out of keys is an accepted end here, and the files are judged all the same; any
      // other exception passes out of the function.
      try {
        c.run(m);
      } catch (const KeysExhausted&) {
      }
      m.present();
      shown = !m.seen.empty();
      if (!shown && std::getenv("QUILLSET_RELIABILITY_DEBUG")) std::fprintf(stderr, "%s\n%s\n", where.c_str(), m.dump().c_str());
      ops = std::move(faults.recorded);
    }
    Snapshot now = take_snapshot(dir.path(), c);
    bool all_new = true;
    for (const auto& name : c.files) all_new = all_new && now[name] == r.new_version[name];
    VersionCheck v = check_versions(c, r.old_version, r.new_version, now, RunCourse::OwnWay, where);
    f.files_checked += v.files_checked;
    f.partial_files += v.partial_files;
    f.open_findings += v.open_findings;
    f.files_broken += v.broken.size();
    f.failures.insert(f.failures.end(), v.failures.begin(), v.failures.end());
    if (model)
      hold_against_model(c, {model->old_files, model->new_files}, now, where, v.partial, f.model, f.failures,
                         f.open_findings);
    for (const auto& fault : renamed_after_failure(ops)) f.failures.push_back(where + ": " + fault);
    // New versions in all files count as a change made, even with a message shown. If one file is
    // not new, a message makes the point count as reported, and whether that file is whole is left
    // to check_versions.
    if (all_new) {
      ++f.changes_made;
    } else if (shown) {
      ++f.reported;
    } else {
      f.failures.push_back(where + ": the change was not made and no failure was shown");
    }
    if (c.journal.empty()) continue;

    // The next start, on a sound disk, brings in what the holding file had been given.
    c.next_start(dir.path());
    ++f.replays;
    Snapshot after = take_snapshot(dir.path(), c);
    bool matches = false;
    // The run goes on after the failure and may write the holding file again, so each later state
    // is allowed as well: checkpoint 2 with 5 states allows 2, 3 and 4. All files must match the
    // same state.
    for (std::size_t k = p.checkpoint; k < r.after_next_start.size() && !matches; ++k) {
      bool same = true;
      for (const auto& name : c.files) same = same && after[name] == r.after_next_start[k][name];
      matches = same;
    }
    if (!matches) {
      CardTally t = compare_cards(all_cards(r.after_next_start[p.checkpoint], c.journal), all_cards(after, c.journal));
      f.cards_lost += t.lost;
      f.failures.push_back(where + ": after the next start the changes are not those of the last holding-file write (" +
                           std::to_string(t.lost) + " lost, " + std::to_string(t.doubled) + " doubled)");
    }
    if (model) {
      std::vector<ModelFiles> allowed;
      for (std::size_t k = p.checkpoint; k < r.checkpoints.size(); ++k)
        for (auto& v : expected_after_replay(c, *model, r.checkpoints, k)) allowed.push_back(std::move(v));
      hold_against_model(c, allowed, after, where + ", after the next start", {}, f.model, f.failures, f.open_findings);
    }
  }
  // A writer with an open finding here: its failures are counted, not failed.
  if (!c.disk_failure_open_finding.empty() && f.failures.size() > failures_before_points) {
    // The count is taken before the resize that drops the messages: three failures raise
    // open_findings by 3 and leave none to fail the test.
    f.open_findings += f.failures.size() - failures_before_points;
    f.failures.resize(failures_before_points);
    f.open.push_back(c.name + ": " + c.disk_failure_open_finding);
    // Counted as open findings, not as damage: the figures' damage is what fails a test.
    f.files_broken = before_points.files_broken;
    f.cards_lost = before_points.cards_lost;
    f.model.files_wrong = before_points.model.files_wrong;
    f.model.cards_lost = before_points.model.cards_lost;
    f.model.cards_too_many = before_points.model.cards_too_many;
    f.model.cards_misplaced = before_points.model.cards_misplaced;
  }
  if (f.open_findings > 0) {
    if (!c.open_finding.empty()) f.open.push_back(c.name + ": " + c.open_finding);
    if (!c.full_disk_open_finding.empty()) f.open.push_back(c.name + ": " + c.full_disk_open_finding);
  }
  return f;
}

}  // namespace qs::reliability
