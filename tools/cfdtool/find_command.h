// cfdtool find: the cards that meet selection criteria, found by the suite's own card test
// (the ZIP, telephone, Reference Nr and date ranges, and one field search: field range,
// wildcard, exact or approximate match on named fields or all of them) through its selection
// engine, or over a mapped card file on several threads with the same cards found in the same
// order, over the MASTER FILES of a directory (only those the ZIP range reaches, each read up to
// the end of the range) or over named card files. The cards come out as CSV (the columns of
// cfdtool dump), as vCards or one line a card. --fold matches letters without their accents, as
// the suite's own criteria do not. Exit status as grep's: 0 a card matched, 1 none did (or a
// file had a problem, named on standard error), 2 a usage error.
#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "cardstore/card_record.h"
#include "selection/selection_criteria.h"

namespace qs::cfdtool {

// The criteria the options name; false with `error` set for an option that is wrong. `rest`
// gets the arguments that are not criteria (file names, --master, --format).
struct FindRequest {
  listops::SelectionCriteria criteria;
  bool fold = false;
  enum class Format { Csv, VCard, Line } format = Format::Csv;
  bool master = false;
  std::vector<std::string> files;  // with --master: at most one, the directory
};
bool parse_find_request(const std::vector<std::string>& args, FindRequest& request, std::string& error);

// "Dr. Ann B Smith; Acme Corp.; 12 Oak St; Springfield, IL 62701-0000; (217) 555-0100": the
// name, company, address, place and telephone of the card, the empty ones left out (UTF-8).
std::string card_line(const cardstore::CardRecord& card);

// How a named card file is read. In the usual layout (every block full but the last) the file
// is mapped a window of whole blocks at a time and the window's cards are tested on several
// threads, what each piece found coming out in card order; from the first window that is not in
// that layout (or on a disk that cannot map) the selection engine reads on a block at a time.
// The cards found, their order and the damaged cards named are the same either way; the tests
// make the windows small and compare the two.
struct FindReading {
  bool one_block_at_a_time = false;  // the engine alone, from the first block
  std::size_t window_blocks = 1024;  // blocks in a mapped window (about 32 MB)
  int threads = 0;                   // 0: one a core, at most 8
};

// path_of: the path a named card file is read by (empty when it cannot be read at all).
int run_find_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                     const std::function<std::string(const std::string&)>& path_of, const FindReading& reading = {});

}  // namespace qs::cfdtool
