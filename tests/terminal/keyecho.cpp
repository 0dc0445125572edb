// A test-only program for the terminal tests: it shows each key as the terminal machine decodes
// it ("x63" for the extended key 63, "o27" for the ordinary key 27) and notes it in keys.log of
// the current directory, until the key Q. Row 0 shows a few cells in known attributes so that
// the tests can look at colours, monochrome and code page 437 on the real terminal. With the
// argument 40 it works in the 40-column text mode.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/program_main.h"
#include "platform/terminal_machine.h"

int main(int argc, char** argv) {
  qs::TerminalMachine m(qs::executable_directory(argv[0]));
  if (argc > 1 && std::string(argv[1]) == "40") m.set_video_mode(qs::video::kText40Colour);
  qs::TextScreen& s = m.screen();
  auto write = [&](int row, int col, const std::string& text, std::uint8_t attr) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      s.put(row, col + static_cast<int>(i), qs::Cell{static_cast<std::uint8_t>(text[i]), attr});
    }
  };
  write(0, 0, "READY", 0x07);
  write(0, 6, "BLUE", 0x1E);   // yellow on blue
  write(0, 11, "HIGH", 0x70);  // reverse on monochrome
  write(0, 16, "\xC9\xCD\xBB", 0x07);  // box corner, double line, corner
  std::FILE* log = std::fopen("keys.log", "w");
  std::fprintf(log, "pid %d\n", static_cast<int>(::getpid()));
  std::fflush(log);
  int row = 1, col = 0;
  for (;;) {
    m.wait_key(qs::kNoDeadline);
    while (auto k = m.poll_key()) {
      std::string t = (k->type == qs::KeyType::Extended ? "x" : "o") + std::to_string(k->code);
      std::fprintf(log, "%s\n", t.c_str());
      std::fflush(log);
      if (k->is_ordinary('Q')) {
        std::fclose(log);
        return 0;
      }
      write(row, col, t, 0x07);
      col += 5;
      if (col > m.screen().cols() - 5) {
        col = 0;
        row = row == 24 ? 1 : row + 1;
      }
    }
  }
}
