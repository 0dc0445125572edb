// cfdtool find: the cards that meet selection criteria, found by the suite's own selection
// engine and card test (the ZIP, telephone, Reference Nr and date ranges, and one field search:
// field range, wildcard, exact or approximate match on named fields or all of them), over the
// MASTER FILES of a directory (only those the ZIP range reaches, each read up to the end of the
// range) or over named card files. The cards come out as CSV (the columns of cfdtool dump), as
// vCards or one line a card. --fold matches letters without their accents, as the suite's own
// criteria do not. Exit status as grep's: 0 a card matched, 1 none did (or a file had a
// problem, named on standard error), 2 a usage error.
#pragma once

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

// path_of: the path a named card file is read by (empty when it cannot be read at all).
int run_find_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                     const std::function<std::string(const std::string&)>& path_of);

}  // namespace qs::cfdtool
