// A stand-in for a suite program in the launcher's tests. It notes its name and the chain code
// it was given in runs.log of the current (data) directory and ends with the next code of its
// plan, the file <name>.plan there: one line per run, "<exit code> [rm=<program>] [crash]".
// rm= deletes a program file beside it (a file that disappears while the suite runs); crash
// ends it with a signal. Without a plan line it ends the suite (7).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  std::string self = argv[0];
  auto slash = self.find_last_of('/');
  std::string dir = slash == std::string::npos ? "." : self.substr(0, slash);
  std::string name = slash == std::string::npos ? self : self.substr(slash + 1);

  std::ofstream("runs.log", std::ios::app) << name << ' ' << (argc > 1 ? argv[1] : "-") << '\n';

  std::vector<std::string> lines;
  {
    std::ifstream plan(name + ".plan");
    for (std::string l; std::getline(plan, l);) lines.push_back(l);
  }
  if (lines.empty()) return 7;
  {
    std::ofstream rest(name + ".plan", std::ios::trunc);
    for (std::size_t i = 1; i < lines.size(); ++i) rest << lines[i] << '\n';
  }
  std::istringstream words(lines[0]);
  int code = 7;
  words >> code;
  for (std::string w; words >> w;) {
    if (w.rfind("rm=", 0) == 0) ::unlink((dir + "/" + w.substr(3)).c_str());
    if (w == "crash") std::abort();
  }
  return code;
}
