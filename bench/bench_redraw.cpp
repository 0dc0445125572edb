// A full 80 x 25 redraw on the terminal backend: every cell of the text screen changed (two
// screens of box lines, text and the suite's three attributes, shown in turn), drawn by
// present() through ncurses into a pseudo-terminal of 80 x 25 whose other end is read by a
// thread, as a terminal emulator would. The target: under 1 ms a redraw.
#include <benchmark/benchmark.h>

#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "platform/terminal_machine.h"
#include "platform/text_screen.h"

namespace {

using namespace qs;

// Draws screen `which` (0 or 1) into the machine's cells; every cell differs between the two.
void paint(TextScreen& t, int which) {
  static const std::uint8_t attrs[3] = {0x06, 0x60, 0x0E};
  for (int r = 0; r < TextScreen::kRows; ++r)
    for (int c = 0; c < TextScreen::kMaxCols; ++c) {
      std::uint8_t ch;
      if (r == 0 || r == TextScreen::kRows - 1) ch = which ? 0xCD : 0xC4;        // double or single line
      else if (c == 0 || c == TextScreen::kMaxCols - 1) ch = which ? 0xBA : 0xB3;
      else ch = static_cast<std::uint8_t>('A' + (r * 7 + c + which * 13) % 26);
      const std::uint8_t attr = attrs[(r + c / 8 + which) % 3];
      t.put(r, c, Cell{ch, attr});
    }
  t.set_cursor(which ? 5 : 10, which ? 20 : 40);
}

void BM_Redraw80x25(benchmark::State& state) {
  int master = -1, slave = -1;
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  if (::openpty(&master, &slave, nullptr, nullptr, &ws) != 0) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  std::atomic<std::uint64_t> received{0};
  std::thread reader([&] {
    char buf[65536];
    for (;;) {
      ssize_t n = ::read(master, buf, sizeof buf);
      if (n <= 0) break;
      received += static_cast<std::uint64_t>(n);
    }
  });
  const int saved_in = ::dup(0), saved_out = ::dup(1);
  ::dup2(slave, 0);
  ::dup2(slave, 1);
  ::setenv("TERM", "xterm-256color", 0);
  ::unsetenv("QUILLSET_CHAINED");
  std::uint64_t before = 0;
  {
    auto m = std::make_unique<TerminalMachine>(std::filesystem::temp_directory_path().string());
    int which = 0;
    paint(m->screen(), which);
    m->present();
    before = received;
    for (auto _ : state) {
      which ^= 1;
      paint(m->screen(), which);
      m->present();
    }
  }
  ::dup2(saved_in, 0);
  ::dup2(saved_out, 1);
  ::close(saved_in);
  ::close(saved_out);
  ::close(slave);
  reader.join();  // the read ends once the last slave side is closed
  ::close(master);
  state.counters["bytes_per_redraw"] =
      static_cast<double>(received - before) / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
}
BENCHMARK(BM_Redraw80x25)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
