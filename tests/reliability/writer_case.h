// A writer of the suite's files as the reliability harnesses see it: how to lay out the files it
// starts from, how to run it on a headless machine (keys and the program, or the store's own
// call), which files it may change, and for the card editor's functions how the next start
// replays what the holding file kept. The crash matrix kills it at every disk operation, the
// full-disk run cuts its writes at every block boundary; both check the files against the
// versions a run to the end gives.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "card_model.h"
#include "platform/headless_machine.h"

namespace qs::reliability {

using Bytes = std::vector<std::uint8_t>;
// File name -> its bytes, or nullopt when the file is not there.
using Snapshot = std::map<std::string, std::optional<Bytes>>;

struct WriterCase {
  std::string name;
  // The files the writer may change; each must always be one of its versions.
  std::vector<std::string> files;
  // Scratch files a kill may leave behind (the next run makes them anew).
  std::vector<std::string> scratch;
  // Lays out the starting files in the directory.
  std::function<void(const std::string& dir)> set_up;
  // Types the keys and runs the writer. KeysExhausted ends it where a program waits on.
  std::function<void(HeadlessMachine& m)> run;
  // The card editor's functions: the holding file that journals the changes, and what the next
  // start does with it. Empty for writers without a journal.
  std::string journal;
  std::function<void(const std::string& dir)> next_start;
  // What a full disk must show: one of these texts somewhere on the screen.
  std::vector<std::string> full_disk_messages;
  // Files the writer makes from nothing may be left as a partial file by a full disk; this says
  // whether such a file is well formed. Unset: only the old or the new version will do.
  std::function<bool(const std::string& name, const Bytes& bytes)> well_formed;
  // Files the writer only appends to (the printer file): any state that keeps the old bytes
  // whole at its start is whole too (see partial_allowed).
  std::vector<std::string> appended;
  // The writer prints: its printer is the real one, the file PRINTER.PRN of the directory, each
  // of whose writes is a kill point.
  bool prints = false;
  // A fault found and not yet mended in this writer: its crash-matrix failures are counted as
  // open findings in the figure instead of failing the test.
  std::string open_finding;
  // The same for the full-disk run: its points without the message count as open findings.
  std::string full_disk_open_finding;
  // The same for the failed disk operations (disk_failures.h): their failures count as open
  // findings. The catalogue (writer_catalogue.cpp) attaches these.
  std::string disk_failure_open_finding;

  // The oracle (card_model.h): the card files (and files of text) as the change ought to leave
  // them, worked out from the files the set-up laid out without running the writer. Every such
  // file a run leaves must hold the model's old or new cards (or bytes).
  std::function<ModelFiles(const Snapshot& before)> expected;
  // Journaled writers: the pending changes the keys make, in the order made, worked out from the
  // keys; the holding file may hold only these, and all of them before the save.
  std::function<std::vector<ModelCard>(const Snapshot& before)> changes;
};

// The writers there are to test.
std::vector<WriterCase> writer_cases();
// The writers added beside them: the card tool's, those of other card files and of export, and
// the printer file.
std::vector<WriterCase> more_writer_cases();
// All of them, and a name of each that a test name can carry (letters, digits, underscores).
std::vector<WriterCase> every_writer_case();
std::string test_name_of(const WriterCase& c);

// Whether `actual` is a state of a file the case allows besides its old and new version: a
// well-formed partial file of a file made from nothing, or an appended file that keeps its old
// bytes (and, for a run that went as the run to the end until it was cut short, that is a start
// of the new version).
enum class RunCourse { AsTheRunToTheEnd, OwnWay };
bool partial_allowed(const WriterCase& c, const std::string& name, const std::optional<Bytes>& old_version,
                     const std::optional<Bytes>& new_version, const std::optional<Bytes>& actual, RunCourse course);

// Each file of the case as a run left it, held against its old and new version: the counts,
// the files in a partial state the case allows, and a failure for each broken file (`where`
// leads them). In a writer with an open finding broken files are counted as open findings.
struct VersionCheck {
  std::uint64_t files_checked = 0;
  std::uint64_t partial_files = 0;
  std::uint64_t open_findings = 0;
  std::set<std::string> partial;
  std::vector<std::string> broken;
  std::vector<std::string> failures;
};
VersionCheck check_versions(const WriterCase& c, const Snapshot& old_version, const Snapshot& new_version,
                            const Snapshot& now, RunCourse course, const std::string& where);

// The files of a directory that matter for a case (its files and its journal).
Snapshot take_snapshot(const std::string& dir, const WriterCase& c);
void restore_snapshot(const std::string& dir, const Snapshot& s);
std::string describe(const std::optional<Bytes>& b);

}  // namespace qs::reliability
