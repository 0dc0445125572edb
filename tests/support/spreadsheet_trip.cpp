/*
 * Converts CSV text to xlsx and back with shell commands, working in a `sheet` directory under the
 * caller's. A command that exits non-zero ends the trip with nullopt. The second conversion writes
 * into sheet/back, so the returned CSV can't be confused with the input of the same name.
 */
#include "support/spreadsheet_trip.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qs::test {
namespace {

bool run(const std::string& cmd) { return std::system(cmd.c_str()) == 0; }

std::optional<std::string> read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string output_of(const std::string& cmd) {
  std::string out;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  (void)::pclose(p);
  return out;
}

}  // namespace

bool have_soffice() { return run("command -v soffice >/dev/null 2>&1"); }

std::optional<std::string> through_spreadsheet(const std::string& dir, const std::string& name, const std::string& csv,
                                               std::string* xlsx_strings) {
  namespace fs = std::filesystem;
  const std::string sheet = dir + "/sheet";
  fs::create_directories(sheet + "/back");
  {
    // The block closes the stream, so the whole text is on disk before soffice opens the file.
    std::ofstream out(sheet + "/" + name + ".csv", std::ios::binary);
    out << csv;
  }
  // A profile of its own, so that the test neither needs nor touches the user's.
  const std::string env = "HOME='" + sheet + "/home' ";
  // The directory and the name stand between plain single quotes here, so neither may hold a
  // single quote.
  const std::string in = "cd '" + sheet + "' && " + env + "soffice --headless --infilter=CSV:44,34,0 ";
  if (!run(in + "--convert-to xlsx '" + name + ".csv' >/dev/null 2>&1")) return std::nullopt;
  // Without unzip *xlsx_strings keeps what the caller put there, and the trip goes on.
  if (xlsx_strings && run("command -v unzip >/dev/null 2>&1")) {
    *xlsx_strings = output_of("unzip -p '" + sheet + "/" + name + ".xlsx' xl/sharedStrings.xml");
  }
  const std::string back = "cd '" + sheet + "' && " + env +
                           "soffice --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76' "
                           "--outdir back '" + name + ".xlsx' >/dev/null 2>&1";
  if (!run(back)) return std::nullopt;
  return read_all(sheet + "/back/" + name + ".csv");
}

}  // namespace qs::test
