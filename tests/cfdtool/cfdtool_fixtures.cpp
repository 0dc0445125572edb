/*
 * Runs cfdtool commands inside the test process, with strings as their standard streams, and lists
 * what they leave in a directory.
 */
#include "cfdtool_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "cfdtool/commands.h"

namespace qs::cfdtool::test {

using namespace qs::cardstore;

CfdRun cfd(const std::string& dir, const std::vector<std::string>& args, const std::string& input) {
  std::istringstream in(input);
  std::ostringstream out, err;
  CfdRun r;
  r.code = run_cfdtool(args, in, out, err, dir);
  r.out = out.str();
  r.err = err.str();
  return r;
}

std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  // The iterator promises no order; sorting lets a test compare the names with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace qs::cfdtool::test
