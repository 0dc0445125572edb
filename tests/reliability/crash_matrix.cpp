/*
 * Kills a writer at chosen points of its disk work and judges what it leaves behind. A reference
 * run to the end supplies the list of steps, the old and new versions of the files and the
 * expected state after each replay. Every kill point tried then gets a fresh directory and a
 * forked child that should die there. The parent compares the directory with those versions, runs
 * the next start if the case has a journal, and compares again. The step numbers hold only if the
 * child repeats the reference run operation for operation.
 */
#include "crash_matrix.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "card_image.h"
#include "reference_run.h"
#include "support/temp_dir.h"

namespace qs::reliability {

CrashFigures& CrashFigures::operator+=(const CrashFigures& o) {
  kill_points += o.kill_points;
  files_checked += o.files_checked;
  files_broken += o.files_broken;
  cards_lost += o.cards_lost;
  cards_doubled += o.cards_doubled;
  replays += o.replays;
  renames_checked += o.renames_checked;
  system_renames += o.system_renames;
  partial_files += o.partial_files;
  open_findings += o.open_findings;
  // A writer's open finding is told once, however many of its parts met it.
  for (const auto& w : o.open)
    if (std::find(open.begin(), open.end(), w) == open.end()) open.push_back(w);
  failures.insert(failures.end(), o.failures.begin(), o.failures.end());
  model += o.model;
  return *this;
}

namespace {

struct KillPoint {
  std::size_t step;     // the disk-changing operation it comes at
  std::int64_t torn;    // > 0: that many bytes of the write land, then the kill
  std::string what() const;
};

std::string op_name(DiskOp op) {
  switch (op) {
    case DiskOp::Create: return "create";
    case DiskOp::Write: return "write";
    case DiskOp::Flush: return "flush";
    case DiskOp::Remove: return "remove";
    case DiskOp::Rename: return "rename";
    case DiskOp::Truncate: return "truncate";
    default: return "op";
  }
}

// Runs the writer in a child killed at the point; false when the child was not killed there.
bool run_killed(const WriterCase& c, const std::string& dir, const KillPoint& p) {
  pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    WatchingMachine m(dir, &c);
    auto& faults = m.disk().faults();
    // Counts only operations that change the disk, as the reference's list of steps does, so that
    // p.step names the same operation in both runs.
    std::size_t step = 0;
    bool armed = false;
    faults.inject = [&](DiskOp op, const std::string&) {
      if (armed) ::raise(SIGKILL);
      if (!changes_disk(op)) return 0;
      if (step++ != p.step) return 0;
      if (p.torn > 0) {
        faults.write_budget = p.torn;  // this write lands in part; the kill follows at once
        armed = true;
        return 0;
      }
      ::raise(SIGKILL);
      return 0;
    };
    try {
      c.run(m);
    } catch (...) {
    }
    // Where the torn write was the last disk operation, no further call reaches inject, so the
    // kill is made here.
    if (armed) ::raise(SIGKILL);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Cards that both versions hold must be there whatever the kill; none may be there more often
// than either version has it.
CardTally card_damage(const std::optional<Bytes>& old_v, const std::optional<Bytes>& new_v,
                      const std::optional<Bytes>& actual) {
  // A missing file, or one from which card_image gets nothing, counts as holding no cards, so the
  // cards common to both versions then show as lost.
  auto cards = [](const std::optional<Bytes>& b) {
    if (!b) return std::vector<std::string>{};
    auto c = card_image(*b);
    return c ? *c : std::vector<std::string>{};
  };
  auto o = cards(old_v), n = cards(new_v), a = cards(actual);
  std::map<std::string, long> co, cn, ca;
  for (auto& x : o) ++co[x];
  for (auto& x : n) ++cn[x];
  for (auto& x : a) ++ca[x];
  CardTally t;
  // The lesser of the two counts must survive: with a card twice in the old version and three
  // times in the new, finding it once gives one lost. A card that only one version holds is not
  // counted as lost, since the kill may come before or after its change.
  for (auto& [card, k] : co) {
    long both = std::min(k, cn.count(card) ? cn[card] : 0);
    long have = ca.count(card) ? ca[card] : 0;
    if (have < both) t.lost += static_cast<std::uint64_t>(both - have);
  }
  // The greater count is the limit: with 2 in the old version and 3 in the new, finding 4 gives
  // one doubled. A card in neither version has a limit of 0, so each copy counts.
  for (auto& [card, k] : ca) {
    long most = std::max(co.count(card) ? co[card] : 0, cn.count(card) ? cn[card] : 0);
    if (k > most) t.doubled += static_cast<std::uint64_t>(k - most);
  }
  return t;
}

}  // namespace

std::string KillPoint::what() const {
  return torn > 0 ? "torn write at step " + std::to_string(step) : "kill before step " + std::to_string(step);
}

// The stride must be at least 1, as it is both the loop's increment and a divisor. Checks on the
// reference run alone are left to the first share, so that adding up the parts counts them once.
CrashFigures run_crash_matrix(const WriterCase& c, int stride, Share share) {
  CrashFigures f;
  Reference r = run_reference(c);
  if (r.old_version == r.new_version) {
    f.failures.push_back(c.name + ": the writer changed nothing");
    return f;
  }

  const std::optional<ModelVersions> model = model_versions(c, r.old_version);
  auto hold = [&](const std::vector<ModelFiles>& allowed, const Snapshot& now, const std::string& where,
                  const std::set<std::string>& partial = {}) {
    hold_against_model(c, allowed, now, where, partial, f.model, f.failures, f.open_findings);
  };
  if (model && share.first()) {
    // The run to the end gives the model's new files, open finding or not: those are about the
    // states a run cut short leaves.
    check_against_model({model->new_files}, r.new_version, c.name + ", the run to the end", f.model);
    f.failures.insert(f.failures.end(), f.model.failures.begin(), f.model.failures.end());
    f.model.failures.clear();
    if (!c.journal.empty()) {
      ModelCheck held;
      check_holding_files(c, r.checkpoints, held);
      f.failures.insert(f.failures.end(), held.failures.begin(), held.failures.end());
      held.failures.clear();
      f.model += held;
    }
  }

  // A new version must reach the disk before it takes the old one's place.
  for (std::size_t i = 0; i < r.steps.size() && share.first(); ++i) {
    if (r.steps[i].op != DiskOp::Rename) continue;
    ++f.renames_checked;
    const std::string& from = r.steps[i].name;
    bool written = false, flushed = false;
    // Walks back from the rename to the latest create or write of that file, noting a flush on the
    // way. Create, write, flush, rename passes; create, flush, write, rename fails, because the
    // write is met before any flush. A file renamed without having been written in this run is not
    // held to the rule.
    for (std::size_t j = i; j-- > 0;) {
      if (r.steps[j].name != from) continue;
      if (r.steps[j].op == DiskOp::Flush) flushed = true;
      if (r.steps[j].op == DiskOp::Write || r.steps[j].op == DiskOp::Create) {
        written = true;
        break;
      }
    }
    if (written && !flushed) f.failures.push_back(c.name + ": " + from + " renamed before it was flushed");
  }
  // ... and so must the calls that reached the system: the file flushed before its rename, the
  // directory flushed after.
  if (share.first()) {
    for (const auto& fault : sync_order_faults(r.sync_calls)) f.failures.push_back(c.name + ": " + fault);
    for (const auto& call : r.sync_calls) f.system_renames += call.kind == SyncCall::Rename ? 1 : 0;
  }

  std::vector<KillPoint> points;
  for (std::size_t i = 0; i < r.steps.size(); ++i) {
    points.push_back({i, 0});
    // A write of 512 bytes gives two points, one before it and one torn after 256. A single byte
    // gets no torn point, as half of it rounds down to 0, which stands for a kill before the step.
    if (r.steps[i].op == DiskOp::Write && r.steps[i].write_size >= 2) points.push_back({i, r.steps[i].write_size / 2});
  }

  for (std::size_t pi = 0; pi < points.size(); pi += static_cast<std::size_t>(stride)) {
    // The share is counted over the points tried, not over all points: with a stride of 3, points
    // 0, 3 and 6 are numbered 0, 1 and 2.
    if (!share.takes(pi / static_cast<std::size_t>(stride))) continue;
    const KillPoint& p = points[pi];
    const DiskStep& step = r.steps[p.step];
    const std::string where = c.name + ", " + p.what() + " (" + op_name(step.op) + " " + step.name + ")";
    test::TempDir dir;
    c.set_up(dir.path());
    ++f.kill_points;
    // A child that ends without the kill has not followed the reference's steps, so its files say
    // nothing about this point and are not checked.
    if (!run_killed(c, dir.path(), p)) {
      f.failures.push_back(where + ": the kill point was not reached");
      continue;
    }
    Snapshot now = take_snapshot(dir.path(), c);
    VersionCheck v = check_versions(c, r.old_version, r.new_version, now, RunCourse::AsTheRunToTheEnd, where);
    f.files_checked += v.files_checked;
    f.partial_files += v.partial_files;
    f.open_findings += v.open_findings;
    f.files_broken += v.broken.size();
    for (const auto& name : v.broken) {
      CardTally t = card_damage(r.old_version[name], r.new_version[name], now[name]);
      f.cards_lost += t.lost;
      f.cards_doubled += t.doubled;
    }
    f.failures.insert(f.failures.end(), v.failures.begin(), v.failures.end());
    if (model) hold({model->old_files, model->new_files}, now, where, v.partial);
    if (c.journal.empty()) continue;

    // The next start replays the holding file: the state of the last key wait, or of the next.
    c.next_start(dir.path());
    ++f.replays;
    Snapshot after = take_snapshot(dir.path(), c);
    const auto cp = static_cast<std::size_t>(step.checkpoint_before);
    bool matches = false;
    // With checkpoint_before at 2 the replay may give state 2, or state 3 if the kill fell inside
    // the write of the holding file; the last checkpoint allows only itself. All files must agree
    // with the same k, so a mixture of two states does not match.
    for (std::size_t k = cp; k <= cp + 1 && k < r.after_next_start.size(); ++k) {
      bool same = true;
      for (const auto& name : c.files) same = same && after[name] == r.after_next_start[k][name];
      matches = matches || same;
    }
    f.files_checked += c.files.size();
    if (model) {
      std::vector<ModelFiles> allowed;
      for (std::size_t k = cp; k <= cp + 1 && k < r.checkpoints.size(); ++k)
        for (auto& v : expected_after_replay(c, *model, r.checkpoints, k)) allowed.push_back(std::move(v));
      hold(allowed, after, where + ", after the replay");
    }
    // An open finding turns the mismatch into a count, with no failure message and no card tally.
    if (!matches && !c.open_finding.empty()) {
      ++f.open_findings;
    } else if (!matches) {
      if (std::getenv("QUILLSET_RELIABILITY_DEBUG")) {
        for (const auto& name : c.files) {
          auto n = [&](const std::optional<Bytes>& b) { return b ? std::to_string(b->size() / 160) : std::string("-"); };
          std::fprintf(stderr, "%s: actual %s, expected %s or %s, old %s new %s\n", name.c_str(), n(after[name]).c_str(),
                       n(r.after_next_start[cp][name]).c_str(),
                       cp + 1 < r.after_next_start.size() ? n(r.after_next_start[cp + 1][name]).c_str() : "none",
                       n(r.old_version[name]).c_str(), n(r.new_version[name]).c_str());
        }
        for (std::size_t i = 0; i < r.steps.size(); ++i)
          std::fprintf(stderr, "  step %zu %s %s cp %d\n", i, op_name(r.steps[i].op).c_str(), r.steps[i].name.c_str(),
                       r.steps[i].checkpoint_before);
      }
      CardTally t = compare_cards(all_cards(r.after_next_start[cp], c.journal), all_cards(after, c.journal));
      f.cards_lost += t.lost;
      f.cards_doubled += t.doubled;
      f.failures.push_back(where + ": after the replay the files are not those of the last holding-file write (" +
                           std::to_string(t.lost) + " cards lost, " + std::to_string(t.doubled) + " doubled)");
    }
  }
  if (f.open_findings > 0) f.open.push_back(c.name + ": " + c.open_finding);
  return f;
}

}  // namespace qs::reliability
