// A stand-in for a suite program in the launcher's and the machine's tests. It notes its name and
// the chain code it was given in runs.log of the current (data) directory, and what was handed
// over to it (its directory and the keys typed ahead) in handed.log, and ends with the next code
// of its plan, the file <name>.plan there: one line per run,
// "<exit code> [rm=<program>] [crash] [cd=<dir>] [eat=<n>] [hand]".
// rm= deletes a program file beside it (a file that disappears while the suite runs); crash
// ends it with a signal; cd= changes its directory, eat= uses up that many of the keys handed to
// it, and with either (or hand) it hands its directory and the other keys back as a suite
// program does. Without a plan line it ends the suite (7).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/hand_over.h"

int main(int argc, char** argv) {
  std::string self = argv[0];
  auto slash = self.find_last_of('/');
  std::string dir = slash == std::string::npos ? "." : self.substr(0, slash);
  std::string name = slash == std::string::npos ? self : self.substr(slash + 1);

  std::ofstream("runs.log", std::ios::app) << name << ' ' << (argc > 1 ? argv[1] : "-") << '\n';
  qs::HandOverChannel channel;
  std::optional<qs::HandOver> given = channel.take_hand_over();
  if (given) {
    std::ofstream log("handed.log", std::ios::app);
    log << name << " dir=" << given->directory << " start=" << given->start_directory << " keys=";
    for (const auto& k : given->keys) log << (k.type == qs::KeyType::Extended ? "x" : "o") << int(k.code) << ',';
    log << '\n';
  }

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
  bool hand_back = false;
  std::size_t eaten = 0;
  for (std::string w; words >> w;) {
    if (w.rfind("rm=", 0) == 0) ::unlink((dir + "/" + w.substr(3)).c_str());
    if (w == "crash") std::abort();
    if (w.rfind("cd=", 0) == 0) {
      if (::chdir(w.substr(3).c_str()) != 0) return 9;
      hand_back = true;
    }
    if (w.rfind("eat=", 0) == 0) {
      eaten = std::stoul(w.substr(4));
      hand_back = true;
    }
    if (w == "hand") hand_back = true;
  }
  if (hand_back && given) {
    char cwd[4096];
    qs::HandOver back{::getcwd(cwd, sizeof cwd) ? cwd : given->directory, given->start_directory, {}};
    for (std::size_t i = eaten; i < given->keys.size(); ++i) back.keys.push_back(given->keys[i]);
    channel.give_hand_back(back);
  }
  return code;
}
