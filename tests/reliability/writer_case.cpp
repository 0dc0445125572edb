/*
 * Takes and restores snapshots of a case's files and judges the files found after a run against
 * the old and new versions. A snapshot maps each name to its bytes or to nothing for a missing
 * file, so absence is compared just as content is. check_versions first looks for an exact match,
 * then asks partial_allowed, and counts what is left as an open finding or a failure.
 */
#include "writer_case.h"

#include <algorithm>
#include <filesystem>

#include "support/temp_dir.h"

namespace qs::reliability {

Snapshot take_snapshot(const std::string& dir, const WriterCase& c) {
  Snapshot s;
  auto add = [&](const std::string& name) {
    std::string path = dir + "/" + name;
    s[name] = test::file_exists(path) ? std::optional<Bytes>(test::read_file(path)) : std::nullopt;
  };
  for (const auto& n : c.files) add(n);
  // The journal is kept for restoring; check_versions goes through c.files only.
  if (!c.journal.empty()) add(c.journal);
  return s;
}

void restore_snapshot(const std::string& dir, const Snapshot& s) {
  for (const auto& [name, bytes] : s) {
    std::string path = dir + "/" + name;
    if (bytes) {
      test::write_file(path, *bytes);
    } else {
      // Removing a file that is already gone is no error. Files the snapshot does not name are
      // left alone.
      std::filesystem::remove(path);
    }
  }
}

bool partial_allowed(const WriterCase& c, const std::string& name, const std::optional<Bytes>& old_version,
                     const std::optional<Bytes>& new_version, const std::optional<Bytes>& actual, RunCourse course) {
  if (!actual) return false;
  // A file that did not exist before may be half made, as long as the case finds its content well
  // formed.
  if (!old_version && c.well_formed && c.well_formed(name, *actual)) return true;
  if (std::find(c.appended.begin(), c.appended.end(), name) == c.appended.end() || !new_version) return false;
  const Bytes before = old_version.value_or(Bytes{});
  auto starts = [](const Bytes& whole, const Bytes& start) {
    return whole.size() >= start.size() && std::equal(start.begin(), start.end(), whole.begin());
  };
  // With "AB" before and "ABCD" as the new version, "ABC" passes in either course, while "ABX"
  // passes only for OwnWay; "A" never does, as old content is lost.
  return starts(*actual, before) && (course == RunCourse::OwnWay || starts(*new_version, *actual));
}

VersionCheck check_versions(const WriterCase& c, const Snapshot& old_version, const Snapshot& new_version,
                            const Snapshot& now, RunCourse course, const std::string& where) {
  auto in = [](const Snapshot& s, const std::string& name) {
    auto it = s.find(name);
    return it == s.end() ? std::optional<Bytes>() : it->second;
  };
  VersionCheck v;
  for (const auto& name : c.files) {
    ++v.files_checked;
    const auto actual = in(now, name), old_v = in(old_version, name), new_v = in(new_version, name);
    if (actual == old_v || actual == new_v) continue;
    if (partial_allowed(c, name, old_v, new_v, actual, course)) {
      ++v.partial_files;
      v.partial.insert(name);
    } else if (!c.open_finding.empty()) {
      // Counted apart: the file enters neither broken nor failures.
      ++v.open_findings;
    } else {
      v.broken.push_back(name);
      v.failures.push_back(where + ": " + name + " is neither version (" + describe(actual) + ")");
    }
  }
  return v;
}

std::string describe(const std::optional<Bytes>& b) {
  if (!b) return "missing";
  return std::to_string(b->size()) + " bytes";
}

}  // namespace qs::reliability
