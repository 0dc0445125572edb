// The cards the benchmarks work on: for each list size one directory (QUILLSET_BENCH_DIR) holding
// the generated MASTER FILES and their twins for the peer tools, made once by qs_benchdata (or
// by the first benchmark that needs them) and reused by later runs. bench/run makes one for each
// size and runs every size-dependent benchmark with QUILLSET_BENCH_CARDS and QUILLSET_BENCH_DIR
// set to it.
//
//   master/      the ten MASTER FILES, standard order (seed 1986)
//   LASTNAMES.TXT  the last names of their cards, one a line (for grep and tre-agrep: the one
//                field the selection by last name tests)
//   save/        hard links to master/, replaced by each save (the originals stay as they are)
//   copies/      where the cp peer of saving copies the MASTER FILES
//   labels.tsv   the MASTER FILES' cards as label lines, tab-separated (for the label peer)
//   sort/        SOURCE.CFD, an unsorted card file (seed 7), and source.txt, the same cards as
//                tab-separated lines with the keys of the standard order first (for GNU sort);
//                DISTINCT.CFD and distinct.txt, the same without same cards (the last of each
//                kept), for the whole-process sorts
//   importexport/  MEMBERS.CFD (unsorted, seed 1), the shipped EXPTFORM.CFS and IMPTFORM.TXT,
//                LIST.TXT (its EXPORT) and list.db (LIST.TXT's records in sqlite3, for the
//                export's peer)
#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>

namespace qs::bench {

inline constexpr std::uint64_t kMasterSeed = 1986;

// QUILLSET_BENCH_CARDS, by default 1,000,000.
std::uint64_t bench_cards();
// QUILLSET_BENCH_DIR, by default /tmp/quillset-bench/<cards>.
std::filesystem::path data_dir();

// Makes whatever of the directory's files is missing for `cards` cards. False with a message.
bool prepare_data(const std::filesystem::path& dir, std::uint64_t cards, std::string& error);

// The prepared directory of this run; ends the process with a message when it cannot be made.
const std::filesystem::path& prepared_dir();

// Runs IMPORT/EXPORT of QSETLIST on a headless machine in `dir` with the keys typed.
void run_import_export(const std::string& dir, const std::string& keys);

// Makes save/ a set of hard links to master/ again (the state before any save).
void relink_save_dir(const std::filesystem::path& dir);

// Writes the cards of a card file as GNU sort's input lines (the key columns of the standard
// order first), so that a sorted card file can be compared with GNU sort's output.
void print_sort_lines(const std::filesystem::path& file, std::ostream& out);

}  // namespace qs::bench
