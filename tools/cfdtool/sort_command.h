// cfdtool sort: a card file sorted by the keys named on the command line, or in the standard
// order, by the same whole-file sort engine as FILE SORTING in the list operations, so that a
// file sorted here is the file the suite would have made. The new version is written beside the
// file, flushed and renamed over it in one step.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cardstore/sort_descriptor.h"
#include "platform/machine.h"

namespace qs::cfdtool {

// "zipcode,last-name" (or several arguments) to a descriptor: the first key named gets
// priority 1. Nothing, with `error` set, for an unknown or repeated key.
std::optional<cardstore::SortDescriptor> parse_sort_keys(const std::vector<std::string>& words, std::string& error);

// `lock_directory` takes the data lock of the file's directory before the file is read (false:
// in use; the command fails with nothing written, the reason told).
int run_sort_command(Machine& m, const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                     const std::function<std::string(const std::string&)>& path_of,
                     const std::function<bool(const std::string& dir)>& lock_directory);

}  // namespace qs::cfdtool
