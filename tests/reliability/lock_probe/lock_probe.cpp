// A card program in miniature for the two-at-once tests: a real process that takes the data lock
// on a directory as the card programs do at their start, says on stdout whether it waited (with
// the message it showed), got the lock or left, then does a number of read-modify-write rounds
// on the file COUNTER (which lose updates if two run at once) and holds the lock until the file
// RELEASE_FILE appears in DIR ("-": it does not hold it), so that a test decides when it goes.
// Usage: qs_test_lock_probe DIR KEYS ROUNDS RELEASE_FILE. Exit status 0 when it worked, 3 when
// it left.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "cardstore/data_lock.h"
#include "platform/headless_machine.h"
#include "ui/screen_unit.h"

namespace {

class ProbeMachine : public qs::HeadlessMachine {
 public:
  using HeadlessMachine::HeadlessMachine;
  void present() override {
    HeadlessMachine::present();
    if (!told_ && row(1).find("IN USE") != std::string::npos) {
      told_ = true;
      std::string text = row(1);
      text = text.substr(text.find_first_not_of(' '));
      text = text.substr(0, text.find_last_not_of(' ') + 1);
      std::printf("waiting: %s\n", text.c_str());
      std::fflush(stdout);
    }
  }

 private:
  bool told_ = false;
};

int read_counter(const std::string& path) {
  std::ifstream in(path);
  int n = 0;
  in >> n;
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s DIR KEYS ROUNDS RELEASE_FILE\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  const int rounds = std::atoi(argv[3]);
  const std::string release = argv[4];
  ProbeMachine m(dir);
  m.set_idle_limit_seconds(1000000);
  m.type(argv[2]);
  qs::ui::ScreenUnit s(m);
  qs::cardstore::DataLock lock(m.disk(), s);
  if (!lock.held()) {
    std::printf("left\n");
    return 3;
  }
  std::printf("held\n");
  std::fflush(stdout);
  const std::string counter = dir + "/COUNTER";
  for (int i = 0; i < rounds; ++i) {
    int n = read_counter(counter);
    ::usleep(100);  // room for another program to read the same value
    std::ofstream(counter, std::ios::trunc) << n + 1 << '\n';
  }
  std::printf("counted\n");
  std::fflush(stdout);
  if (release != "-") {
    while (::access((dir + "/" + release).c_str(), F_OK) != 0) ::usleep(5000);
  }
  std::printf("done\n");
  return 0;
}
