/*
 * Measures how far the files of a run are from what the model allows. model_versions builds the
 * old and new files of a case, and expected_after_replay makes from them the versions allowed once
 * a journal has been replayed. The harness passes such a list to hold_against_model, which
 * compares through check_against_model and then decides whether a difference is damage or an open
 * finding. check_holding_files looks at the journal itself instead, at each checkpoint.
 */
#include "model_check.h"

#include <algorithm>
#include <set>

namespace qs::reliability {

ModelCheck& ModelCheck::operator+=(const ModelCheck& o) {
  files_checked += o.files_checked;
  files_wrong += o.files_wrong;
  cards_lost += o.cards_lost;
  cards_too_many += o.cards_too_many;
  cards_misplaced += o.cards_misplaced;
  failures.insert(failures.end(), o.failures.begin(), o.failures.end());
  return *this;
}

// Each file is judged by itself, so one may match the old version and another the new. An empty
// list allows nothing to be said and counts no file as checked.
void check_against_model(const std::vector<ModelFiles>& allowed, const Snapshot& now, const std::string& where,
                         ModelCheck& out, const std::set<std::string>& passed_over) {
  if (allowed.empty()) return;
  std::set<std::string> names;
  for (const auto& v : allowed)
    for (const auto& [name, file] : v) names.insert(name);
  for (const auto& name : names) {
    if (passed_over.count(name)) continue;
    ++out.files_checked;
    auto it = now.find(name);
    const std::optional<Bytes> none;
    const std::optional<Bytes>& actual = it == now.end() ? none : it->second;
    std::optional<ModelDifference> nearest;
    for (const auto& v : allowed) {
      auto e = v.find(name);
      // A version that does not name the file expects it to be absent, and a file missing from the
      // snapshot is compared as absent too.
      ModelDifference d = difference(e == v.end() ? std::nullopt : e->second, actual);
      if (d.none()) {
        nearest.reset();
        break;
      }
      // Differences are ranked by their sum: 2 lost and 1 misplaced make 3 and beat 4 extra. On a
      // tie the earlier version stays. An exact match has emptied nearest, which is how the code
      // below knows the file is right.
      if (!nearest || d.lost + d.extra + d.misplaced < nearest->lost + nearest->extra + nearest->misplaced) nearest = d;
    }
    if (!nearest) continue;
    ++out.files_wrong;
    out.cards_lost += nearest->lost;
    out.cards_too_many += nearest->extra;
    out.cards_misplaced += nearest->misplaced;
    out.failures.push_back(where + ": " + name + " is not as the model has it: " + nearest->what);
  }
}

void hold_against_model(const WriterCase& c, const std::vector<ModelFiles>& allowed, const Snapshot& now,
                        const std::string& where, const std::set<std::string>& passed_over, ModelCheck& model,
                        std::vector<std::string>& failures, std::uint64_t& open_findings) {
  ModelCheck m;
  check_against_model(allowed, now, where, m, passed_over);
  if (!c.open_finding.empty()) {
    // Counted as open findings, not as damage: the figures' damage is what fails a test.
    open_findings += m.failures.size();
    // files_checked is kept, so the file still counts as looked at.
    m.files_wrong = m.cards_lost = m.cards_too_many = m.cards_misplaced = 0;
  } else {
    failures.insert(failures.end(), m.failures.begin(), m.failures.end());
  }
  // These failures have been passed on or counted already; added to model they would turn up a
  // second time.
  m.failures.clear();
  model += m;
}

std::optional<ModelVersions> model_versions(const WriterCase& c, const Snapshot& before) {
  if (!c.expected) return std::nullopt;
  ModelVersions v;
  v.old_files = model_files(before);
  v.new_files = c.expected(before);
  // Files of text the model names are held byte for byte, as they were before and as it says.
  for (const auto& [name, file] : v.new_files) {
    if (!file || !file->text) continue;
    auto it = before.find(name);
    v.old_files[name] = it != before.end() && it->second ? std::optional<ModelFile>(text_file(*it->second)) : std::nullopt;
  }
  // Card files the model leaves out keep the cards they had.
  for (const auto& [name, file] : v.old_files) v.new_files.try_emplace(name, file);
  return v;
}

std::vector<ModelFiles> expected_after_replay(const WriterCase& c, const ModelVersions& v,
                                              const std::vector<Snapshot>& checkpoints, std::size_t k) {
  const Snapshot& state = checkpoints[k];
  auto it = state.find(c.journal);
  if (it != state.end() && it->second) {
    if (auto pending = read_holding_file(*it->second)) {
      if (pending->cards.empty()) return {v.old_files};
      return {replayed(v.old_files, *pending)};
    }
  }
  // A holding file that cannot be read is treated like none. With 5 checkpoints, k 0 allows the
  // old files, 4 the new and 1 to 3 either; a single checkpoint allows the old.
  if (k == 0) return {v.old_files};
  if (k + 1 == checkpoints.size()) return {v.new_files};
  return {v.old_files, v.new_files};
}

void check_holding_files(const WriterCase& c, const std::vector<Snapshot>& checkpoints, ModelCheck& out) {
  if (!c.changes || checkpoints.empty()) return;
  const std::vector<ModelCard> made = c.changes(checkpoints.front());
  for (std::size_t k = 0; k < checkpoints.size(); ++k) {
    auto it = checkpoints[k].find(c.journal);
    if (it == checkpoints[k].end() || !it->second) continue;
    auto pending = read_holding_file(*it->second);
    ++out.files_checked;
    if (!pending) {
      ++out.files_wrong;
      out.failures.push_back(c.name + ": the holding file at key wait " + std::to_string(k) + " is not well formed");
      continue;
    }
    // Each change made can answer for one card only: if the keys made A and B and the file holds A
    // twice, the second A is reported.
    std::vector<bool> used(made.size(), false);
    for (const auto& p : pending->cards) {
      bool found = false;
      for (std::size_t i = 0; i < made.size() && !found; ++i)
        if (!used[i] && made[i] == p) used[i] = found = true;
      if (found) continue;
      ++out.files_wrong;
      ++out.cards_too_many;
      out.failures.push_back(c.name + ": the holding file at key wait " + std::to_string(k) +
                             " holds a change the keys did not make: " + card_label(p) + " (state " +
                             std::to_string(p.state) + ")");
      // Stopping at the first stray change keeps files_wrong to one for each holding file.
      break;
    }
  }
}

}  // namespace qs::reliability
