#include "platform/terminal_machine.h"

#define _XOPEN_SOURCE_EXTENDED 1
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
// term.h names every terminal capability as a macro; these two are names of ours.
#undef cursor_visible
#undef tone
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>

#include "platform/child_process.h"
#include "vocabulary/cp437.h"
#include "vocabulary/chain_exit.h"
#include "platform/display_state.h"
#include "platform/hand_over.h"
#include "platform/posix_disk.h"
#include "platform/posix_system.h"
#include "platform/terminal_graphics.h"
#include "platform/terminal_keys.h"
#include "platform/printer_command.h"
#include "platform/terminal_printer_port.h"
#include "platform/terminal_style.h"

namespace qs {

namespace {

// Set in the environment of the programs the launcher runs: they share its screen, so they
// neither leave the alternate screen at their end nor ask for a resize again.
constexpr const char* kChainedVariable = "QUILLSET_CHAINED";

constexpr const char* kEnlargeNotice = "enlarge the window to 80 x 25";
// The window operation that asks an xterm-like terminal for 25 rows of 80 columns.
constexpr const char* kResizeRequest = "\x1b[8;25;80t";

// What the signal handlers need to give the terminal back. Signal handlers can reach nothing
// but globals, so this one record is kept here; it is filled before any handler is installed
// and only read by them.
struct SignalRestore {
  termios shell{};  // the modes the terminal had when we found it
  termios prog{};   // ours: raw, no echo
  bool have_modes = false;
  volatile sig_atomic_t open = 0;         // set up and not yet given back for good
  std::array<char, 256> leave{};          // cancel any half-sent sequence, reset, cursor on, leave
  std::size_t leave_len = 0;
  std::array<char, 128> enter{};  // back to the alternate screen after a stop
  std::size_t enter_len = 0;
};
SignalRestore g_restore;
volatile sig_atomic_t g_resized = 0;
volatile sig_atomic_t g_end_signal = 0;  // SIGHUP or SIGTERM, taken at the next key wait

// How long a printer command still running at the end is waited for before the user is told.
constexpr unsigned kPrinterGraceMs = 3000;
constexpr std::string_view kStillPrinting = " STILL PRINTING - Press ESC to stop the printer";
volatile sig_atomic_t g_continued = 0;

void write_all(const char* p, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(STDOUT_FILENO, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
}

// Async-signal-safe: writes and tcsetattr only.
void give_terminal_back_now() {
  if (!g_restore.open) return;
  write_all(g_restore.leave.data(), g_restore.leave_len);
  if (g_restore.have_modes) ::tcsetattr(STDIN_FILENO, TCSADRAIN, &g_restore.shell);
}

void on_fatal_signal(int sig) {
  int saved = errno;
  give_terminal_back_now();
  ::signal(sig, SIG_DFL);
  ::raise(sig);
  errno = saved;
}

void on_stop_signal(int) {
  int saved = errno;
  give_terminal_back_now();
  ::signal(SIGTSTP, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(SIGTSTP);  // stops here until fg
  struct sigaction sa {};
  sa.sa_handler = on_stop_signal;
  sigemptyset(&sa.sa_mask);
  ::sigaction(SIGTSTP, &sa, nullptr);
  g_continued = 1;
  errno = saved;
}

// The window closed or an end asked for: only noted here; the program sees it at its next key
// wait and keeps its work on the way out.
void on_end_signal(int sig) { g_end_signal = sig; }

void on_continue(int) { g_continued = 1; }
void on_resize(int) { g_resized = 1; }

void install_signal_handlers() {
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = on_fatal_signal;
  for (int sig : {SIGINT, SIGQUIT}) ::sigaction(sig, &sa, nullptr);
  sa.sa_handler = on_end_signal;
  for (int sig : {SIGTERM, SIGHUP}) ::sigaction(sig, &sa, nullptr);
  sa.sa_handler = on_fatal_signal;
  sa.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) ::sigaction(sig, &sa, nullptr);
  sa.sa_flags = 0;
  sa.sa_handler = on_stop_signal;
  ::sigaction(SIGTSTP, &sa, nullptr);
  sa.sa_handler = on_continue;
  ::sigaction(SIGCONT, &sa, nullptr);
  sa.sa_handler = on_resize;
  ::sigaction(SIGWINCH, &sa, nullptr);
}

void append_cap(std::array<char, 256>& buf, std::size_t& len, const char* cap) {
  if (!cap || cap == reinterpret_cast<const char*>(-1)) return;
  std::size_t n = std::strlen(cap);
  if (len + n <= buf.size()) {
    std::memcpy(buf.data() + len, cap, n);
    len += n;
  }
}

const char* string_cap(const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
  return s == reinterpret_cast<char*>(-1) ? nullptr : s;
}

std::uint64_t now_us() { return static_cast<std::uint64_t>(posix::monotonic_microseconds()); }

std::string env_or(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v ? v : fallback;
}

std::string system_dir(const std::string& program_dir) {
  if (const char* s = std::getenv("QUILLSET_SYSDIR")) return s;
  // The share directory beside the bin directory the program runs from, wherever the prefix
  // was moved to (cmake --install --prefix, a package unpacked elsewhere); the build tree has
  // one too, linked to the source tree's data/.
  const auto slash = program_dir.find_last_of('/');
  const std::string prefix = slash == std::string::npos ? std::string("..") : program_dir.substr(0, slash);
  return prefix + "/share/quillset";
}

// In the 40-column mode each cell is two terminal columns wide. The second column repeats the
// lines and blocks that run on to the right, so boxes stay closed; other glyphs get a blank.
std::uint8_t right_half(std::uint8_t ch) {
  switch (ch) {
    case 0xB0: case 0xB1: case 0xB2: case 0xDB: case 0xDC: case 0xDF:
      return ch;
    case 0xC0: case 0xC1: case 0xC2: case 0xC3: case 0xC4: case 0xC5: case 0xC7: case 0xD0:
    case 0xD2: case 0xD3: case 0xD6: case 0xD7: case 0xDA:
      return 0xC4;  // single line to the right
    case 0xC6: case 0xC8: case 0xC9: case 0xCA: case 0xCB: case 0xCC: case 0xCD: case 0xCE:
    case 0xCF: case 0xD1: case 0xD4: case 0xD5: case 0xD8:
      return 0xCD;  // double line to the right
    default:
      return ' ';
  }
}

}  // namespace

struct TerminalMachine::Impl {
  DisplayState display;
  std::uint8_t kb_flags = 0;
  std::uint32_t clock_offset = 0;  // QUILLSET_CLOCK: ticks added to the local time of day
  std::int64_t started_us = 0;     // the steady clock's zero
  // QUILLSET_TIME_SCALE: the delays and the time of day run this many times faster (a test
  // that plays a whole show in a fraction of its time); 1 is the PC's own pace.
  double time_scale = 1.0;
  std::uint32_t scaled_from_ticks = 0;  // the time of day when the scaled clock started
  HandOverChannel hand_over;
  std::string parting_message;
  std::unique_ptr<PosixDisk> disk;
  std::unique_ptr<Printer> printer;
  // Why a printer command failed, told on standard error when the program ends.
  std::shared_ptr<PrinterComplaint> printer_complaint = std::make_shared<PrinterComplaint>();
  KeyDecoder keys;
  bool colour = true;
  bool chained = false;     // run by the launcher, on its screen
  bool sound = true;
  bool open = false;        // ncurses is set up
  bool owns_screen = false; // the screen is ours to draw (not handed to a child)
  bool need_full = true;    // the terminal's picture is stale: redraw every cell
  bool notice_up = false;   // the enlarge notice stands
  std::uint8_t drawn_mode = 0xFF;
  std::array<Cell, TextScreen::kRows * TextScreen::kMaxCols> shown{};  // what the terminal shows
  bool input_gone = false;
  std::size_t bells_for_lost = 0;  // keys dropped or refused so far that the bell has told of
};

TerminalMachine::TerminalMachine(std::string program_dir)
    : impl_(std::make_unique<Impl>()), program_dir_(std::move(program_dir)) {
  std::setlocale(LC_ALL, "");
  // The screens are drawn in UTF-8; a locale without it would turn the box lines into noise.
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
  impl_->started_us = posix::monotonic_microseconds();
  std::optional<HandOver> given = impl_->hand_over.take_hand_over();
  impl_->disk = std::make_unique<PosixDisk>(posix::working_directory(), system_dir(program_dir_),
                                            given ? given->start_directory : std::string(),
                                            DirectoryChanges::Process);
  if (given) impl_->keys.prepend(given->keys);
  if (auto clock = posix::environment("QUILLSET_CLOCK")) {
    if (auto t = parse_clock_time(*clock)) impl_->clock_offset = (*t + kTicksPerDay - posix::local_ticks()) % kTicksPerDay;
  }
  if (auto scale = posix::environment("QUILLSET_TIME_SCALE")) {
    char* end = nullptr;
    const double v = std::strtod(scale->c_str(), &end);
    if (end != scale->c_str() && *end == '\0' && v > 0 && v <= 1000) impl_->time_scale = v;
    impl_->scaled_from_ticks = (posix::local_ticks() + impl_->clock_offset) % kTicksPerDay;
  }
  impl_->chained = env_or(kChainedVariable, "") == "1";
  impl_->sound = env_or("QUILLSET_SOUND", "") != "off";
  bool want_colour = !std::getenv("NO_COLOR") && env_or("QUILLSET_DISPLAY", "") != "mono";

  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    throw std::runtime_error("needs a terminal (standard input and output are not one)");
  }
  g_restore.have_modes = ::tcgetattr(STDIN_FILENO, &g_restore.shell) == 0;
  install_signal_handlers();
  if (!newterm(nullptr, stdout, stdin)) {
    throw std::runtime_error(std::string("cannot use the terminal type \"") + env_or("TERM", "") + "\"");
  }
  impl_->open = true;
  raw();
  noecho();
  nonl();
  typeahead(-1);  // draw whole screens even while keys are waiting
  intrflush(stdscr, FALSE);
  if (g_restore.have_modes) ::tcgetattr(STDIN_FILENO, &g_restore.prog);

  std::size_t n = 0;
  g_restore.leave[n++] = '\x18';  // CAN: ends any sequence cut off by a crash
  append_cap(g_restore.leave, n, string_cap("sgr0"));
  append_cap(g_restore.leave, n, string_cap("cnorm"));
  if (!impl_->chained) append_cap(g_restore.leave, n, string_cap("rmcup"));
  g_restore.leave_len = n;
  if (const char* smcup = string_cap("smcup")) {
    std::size_t m = std::min(std::strlen(smcup), g_restore.enter.size());
    std::memcpy(g_restore.enter.data(), smcup, m);
    g_restore.enter_len = m;
  }
  g_restore.open = 1;
  impl_->owns_screen = true;

  impl_->colour = want_colour && init_terminal_colours();
  impl_->display.mode = impl_->colour ? video::kText80Colour : video::kText80Mono;

  if (!impl_->chained && (LINES < TextScreen::kRows || COLS < TextScreen::kMaxCols)) {
    // Ask the terminal to grow; give it a moment to answer with a resize before the notice.
    write_all(kResizeRequest, std::strlen(kResizeRequest));
    for (int i = 0; i < 15 && !g_resized; ++i) ::usleep(10000);
  }
  // Marks the programs this one runs as sharing its screen.
  ::setenv(kChainedVariable, "1", 1);
}

TerminalMachine::~TerminalMachine() {
  // A failure of this last flush has no screen left to be shown on; the print runs check theirs.
  if (impl_->printer) (void)impl_->printer->flush();
  // A printer command still running (a stuck spooler) is waited for a few seconds, then the user
  // is told and may give it up with ESC; a SIGTERM or SIGHUP of this program gives it up at once.
  if (impl_->printer) {
    bool told = false;
    PrinterCommand::set_still_printing([&](unsigned waited_ms) {
      if (g_end_signal) return false;
      if (waited_ms < kPrinterGraceMs) return true;
      if (!impl_->open) return true;
      try {
        if (!told) {
          told = true;
          TextScreen& t = impl_->display.text;
          const std::string text = std::string(kStillPrinting);
          for (int c = 0; c < t.cols(); ++c) {
            const std::uint8_t ch = c < static_cast<int>(text.size()) ? static_cast<std::uint8_t>(text[c]) : ' ';
            t.put(24, c, Cell{ch, 0x70});
          }
          present();
        }
        while (std::optional<Key> k = poll_key()) {
          if (k->is_ordinary(keycode::kEsc)) return false;
        }
      } catch (const HungUp&) {
        return false;
      }
      return true;
    });
    impl_->printer.reset();  // its port's command gets its end of input and is waited for
    PrinterCommand::set_still_printing(nullptr);
  }
  if (impl_->hand_over.connected()) {
    finish_held_keys();
    impl_->hand_over.give_hand_back({impl_->disk->current_directory(), impl_->disk->start_directory(),
                                     impl_->keys.take_keys()});
  }
  if (impl_->open && g_restore.open) {
    if (impl_->chained) {
      // The launcher's screen stays up; only the modes and the cursor are put back.
      if (impl_->owns_screen) refresh();
      give_terminal_back_now();
    } else {
      endwin();
    }
    g_restore.open = 0;
  }
  if (!impl_->parting_message.empty()) std::fprintf(stderr, "%s\n", impl_->parting_message.c_str());
  // The printer's commands end with it; a failed one says why, once the screen is given back.
  impl_->printer.reset();
  if (!impl_->printer_complaint->last_line.empty()) {
    std::fprintf(stderr, "printer: %s\n", impl_->printer_complaint->last_line.c_str());
  }
}

TextScreen& TerminalMachine::screen() { return impl_->display.text; }
GraphicsScreen& TerminalMachine::graphics() { return impl_->display.graphics; }
std::uint8_t TerminalMachine::video_mode() const { return impl_->display.mode; }

void TerminalMachine::set_video_mode(std::uint8_t mode) {
  impl_->display.set_video_mode(mode);
  impl_->need_full = true;
}

void TerminalMachine::set_frame_sink(FrameSink sink) { impl_->display.frame_sink = std::move(sink); }

void TerminalMachine::show_frame() {
  present();
  if (impl_->display.frame_sink) impl_->display.frame_sink(*this);
}

void TerminalMachine::take_signals() {
  if (g_continued) {
    g_continued = 0;
    // Back from a stop: our modes, our screen, every cell again.
    if (g_restore.have_modes) ::tcsetattr(STDIN_FILENO, TCSADRAIN, &g_restore.prog);
    write_all(g_restore.enter.data(), g_restore.enter_len);
    g_resized = 1;
  }
  if (g_resized) {
    g_resized = 0;
    winsize ws{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
      resizeterm(ws.ws_row, ws.ws_col);
    }
    impl_->need_full = true;
  }
}

bool TerminalMachine::too_small() const {
  if (impl_->display.mode == video::kGraphics320) return false;
  return LINES < TextScreen::kRows || COLS < TextScreen::kMaxCols;
}

void TerminalMachine::present() {
  if (!impl_->open) return;
  take_signals();
  if (!impl_->owns_screen) {
    // Taking the screen back from a child: it may have left anything on it.
    impl_->owns_screen = true;
    impl_->need_full = true;
  }
  if (impl_->need_full) {
    clearok(curscr, TRUE);
    erase();
    curs_set(1);  // the cursor's state is unknown: make the next setting go out
  }

  if (too_small()) {
    if (!impl_->notice_up || impl_->need_full) {
      erase();
      attrset(A_NORMAL);
      mvaddnstr(0, 0, kEnlargeNotice, COLS);
      curs_set(0);
      refresh();
      impl_->notice_up = true;
      impl_->need_full = false;
    }
    return;
  }
  if (impl_->notice_up) {
    impl_->notice_up = false;
    erase();
    impl_->need_full = true;
  }

  if (impl_->display.mode == video::kGraphics320) {
    if (!impl_->display.graphics.dirty() && !impl_->need_full && impl_->drawn_mode == impl_->display.mode) return;
    curs_set(0);
    draw_graphics_to_terminal(impl_->display.graphics, LINES, COLS, impl_->colour);
    wnoutrefresh(stdscr);
    doupdate();
    impl_->display.graphics.clear_dirty();
    impl_->drawn_mode = impl_->display.mode;
    impl_->need_full = false;
    return;
  }

  if (impl_->drawn_mode != impl_->display.mode) {
    erase();
    impl_->need_full = true;
  }
  if (!impl_->display.text.dirty() && !impl_->need_full) return;
  const bool wide = impl_->display.text.cols() == 40;
  for (int r = 0; r < TextScreen::kRows; ++r) {
    for (int c = 0; c < impl_->display.text.cols(); ++c) {
      const Cell& cell = impl_->display.text.at(r, c);
      Cell& shown = impl_->shown[static_cast<std::size_t>(r * TextScreen::kMaxCols + c)];
      if (!impl_->need_full && cell == shown) continue;
      shown = cell;
      TerminalStyle st = terminal_style(cell.attr, impl_->colour);
      std::uint8_t ch = st.invisible ? ' ' : cell.ch;
      cchar_t cc;
      wchar_t wc[2] = {static_cast<wchar_t>(cp437::to_unicode(ch)), 0};
      setcchar(&cc, wc, static_cast<attr_t>(st.attrs), st.pair, nullptr);
      mvadd_wch(r, wide ? 2 * c : c, &cc);
      if (wide) {
        wchar_t wr[2] = {static_cast<wchar_t>(cp437::to_unicode(right_half(ch))), 0};
        setcchar(&cc, wr, static_cast<attr_t>(st.attrs), st.pair, nullptr);
        mvadd_wch(r, 2 * c + 1, &cc);
      }
    }
  }
  if (impl_->display.text.cursor_visible()) {
    // A tall cursor (start line near the top) shows as the terminal's block cursor.
    curs_set((impl_->display.text.cursor_start() & 0x1F) <= 3 ? 2 : 1);
    move(impl_->display.text.cursor_row(), wide ? 2 * impl_->display.text.cursor_col() : impl_->display.text.cursor_col());
  } else {
    curs_set(0);
  }
  wnoutrefresh(stdscr);
  doupdate();
  impl_->display.text.clear_dirty();
  impl_->drawn_mode = impl_->display.mode;
  impl_->need_full = false;
}

void TerminalMachine::read_input(std::int64_t timeout_us) {
  if (timeout_us < 0) timeout_us = 0;
  if (impl_->input_gone) {
    if (timeout_us > 0) ::usleep(static_cast<useconds_t>(std::min<std::int64_t>(timeout_us, 1000000)));
    return;
  }
  timespec ts{static_cast<time_t>(timeout_us / 1000000), static_cast<long>(timeout_us % 1000000) * 1000};
  // Keys the program has not taken yet fill the queue: the bytes after them stay in the
  // terminal until there is room, so a paste or a burst of type-ahead loses nothing.
  const std::size_t room = impl_->keys.room();
  if (room == 0) {
    (void)::ppoll(nullptr, 0, &ts, nullptr);  // the time passes; a signal still ends it
    return;
  }
  pollfd p{STDIN_FILENO, POLLIN, 0};
  int r = ::ppoll(&p, 1, &ts, nullptr);
  if (r <= 0) return;  // nothing, or a signal (taken at the next present)
  if (p.revents & POLLIN) {
    char buf[512];
    ssize_t n = ::read(STDIN_FILENO, buf, std::min(sizeof buf, room));
    if (n > 0) {
      impl_->keys.feed(std::string_view(buf, static_cast<std::size_t>(n)), now_us());
      // A key with no room left is lost, and a character the PC lacks cannot be typed: the
      // bell says so, as the PC's full keyboard buffer did.
      std::size_t lost = impl_->keys.dropped() + impl_->keys.refused();
      if (lost > impl_->bells_for_lost) {
        impl_->bells_for_lost = lost;
        ring_bell();
      }
      return;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  }
  // The terminal is gone (hung up, closed): as if it had been hung up on us.
  impl_->input_gone = true;
  ::raise(SIGHUP);
}

void TerminalMachine::finish_held_keys() {
  // Bytes that may still grow into a sequence wait out the short pause that tells ESC from a
  // sequence, so that no key is cut in half at a hand-over. With the queue full, the rest of a
  // sequence may be waiting unread in the terminal: then the held bytes stay held.
  if (!impl_->keys.holding() || impl_->keys.room() == 0) return;
  std::uint64_t t = now_us();
  if (t < impl_->keys.hold_deadline()) read_input(static_cast<std::int64_t>(impl_->keys.hold_deadline() - t));
  impl_->keys.settle(impl_->keys.hold_deadline());
}

bool TerminalMachine::key_deliverable() {
  read_input(0);
  if (g_end_signal) throw HungUp{g_end_signal};
  // Bytes that may still grow into a sequence wait out the short pause, at most once here
  // (not while the queue is full: the rest of the sequence may be unread in the terminal).
  if (impl_->keys.holding() && impl_->keys.room() > 0) {
    std::uint64_t t = now_us();
    std::uint64_t deadline = impl_->keys.hold_deadline();
    if (t < deadline) read_input(static_cast<std::int64_t>(deadline - t));
    impl_->keys.settle(now_us());
  }
  // CTL+Z stops the suite as job control does; fg brings it back.
  while (auto k = impl_->keys.peek_key()) {
    if (!k->is_ordinary(0x1A)) break;
    impl_->keys.next_key();
    ::kill(0, SIGTSTP);
    take_signals();
  }
  // While the enlarge notice stands, keys wait: nothing is done blind.
  if (too_small()) return false;
  return impl_->keys.key_ready();
}

bool TerminalMachine::key_waiting() {
  present();
  return key_deliverable();
}

bool TerminalMachine::take_break_key() { return impl_->keys.remove_ordinary(keycode::kCtlC) > 0; }

std::optional<Key> TerminalMachine::poll_key() {
  present();
  if (!key_deliverable()) {
    // No key: a millisecond passes (as on the headless machine), so a loop that only polls
    // sleeps instead of spinning the processor.
    read_input(1000);
    if (!key_deliverable()) return std::nullopt;
  }
  return impl_->keys.next_key();
}

std::uint8_t TerminalMachine::keyboard_flags() { return impl_->kb_flags; }
void TerminalMachine::set_keyboard_flags(std::uint8_t f) { impl_->kb_flags = f; }

std::uint32_t TerminalMachine::ticks() {
  if (impl_->time_scale == 1.0) return (posix::local_ticks() + impl_->clock_offset) % kTicksPerDay;
  const double seconds = static_cast<double>(posix::monotonic_microseconds() - impl_->started_us) / 1e6 * impl_->time_scale;
  return static_cast<std::uint32_t>((impl_->scaled_from_ticks + static_cast<std::uint64_t>(seconds * kTicksPerSecond)) %
                                    kTicksPerDay);
}

SteadyTime TerminalMachine::now() {
  return SteadyTime(std::chrono::microseconds(posix::monotonic_microseconds() - impl_->started_us));
}

void TerminalMachine::deliver_printer_output() {
  // A failed write stays in the printer's status: the next byte, or the run's closing flush,
  // shows PRINTER ERROR for it.
  if (impl_->printer) (void)impl_->printer->flush();
}

// The terminal is looked at in rounds of at most this long, so that a resize or a return from
// a stop is drawn at once even when no key comes.
constexpr std::int64_t kLookRoundUs = 50000;

void TerminalMachine::sleep(std::chrono::microseconds length) {
  if (impl_->time_scale != 1.0) {
    length = std::chrono::microseconds(static_cast<std::int64_t>(static_cast<double>(length.count()) / impl_->time_scale));
  }
  const SteadyTime end = now() + length;
  for (;;) {
    // A program that only shows (the cartoon, a tone) must end on SIGHUP or SIGTERM as well as
    // one that waits for keys.
    if (g_end_signal) throw HungUp{g_end_signal};
    present();
    SteadyTime t = now();
    if (t >= end) return;
    // Keys that come meanwhile are read and kept for the program.
    read_input(std::min<std::int64_t>((end - t).count(), kLookRoundUs));
    // A program that only pauses (the drawing show) reads no keys, so CTL+Z, wherever it
    // stands among the keys typed meanwhile, stops it at once as job control does.
    if (impl_->keys.remove_ordinary(0x1A) > 0) {
      ::kill(0, SIGTSTP);
      take_signals();
    }
  }
}

bool TerminalMachine::wait_key(SteadyTime deadline) {
  deliver_printer_output();
  for (;;) {
    present();
    if (key_deliverable()) return true;
    SteadyTime t = now();
    if (t >= deadline) return false;
    std::int64_t left = deadline == kNoDeadline ? kLookRoundUs : (deadline - t).count();
    read_input(std::min<std::int64_t>(left, kLookRoundUs));
  }
}

DosDate TerminalMachine::today() { return posix::today(posix::environment("QUILLSET_TODAY")); }

void TerminalMachine::ring_bell() {
  // Straight to the terminal, now: not with the next picture, which may come after the message
  // the alert belongs to, or never (the launcher's screen is the child's while one runs).
  if (impl_->sound) write_all("\a", 1);
}

void TerminalMachine::tone(unsigned, unsigned milliseconds, ToneUse use) {
  if (use == ToneUse::Alert || use == ToneUse::Buzz) ring_bell();
  // No speaker here: the time the tone takes still passes, so alerts and shows keep their pace.
  sleep(std::chrono::milliseconds(milliseconds));
}

Printer& TerminalMachine::printer() {
  if (!impl_->printer) {
    if (terminal_pdf_printer_maker) {
      impl_->printer = terminal_pdf_printer_maker(env_or("QUILLSET_PRINTER", ""), *impl_->disk, impl_->printer_complaint);
    }
    if (!impl_->printer) {
      impl_->printer = make_terminal_printer(env_or("QUILLSET_PRINTER", ""), env_or("QUILLSET_PRINTER_CHARSET", ""),
                                             [this] { return impl_->disk->current_directory(); },
                                             impl_->printer_complaint);
    }
  }
  return *impl_->printer;
}

Disk& TerminalMachine::disk() { return *impl_->disk; }

bool TerminalMachine::program_file_exists(const std::string& path) { return posix::regular_file_exists(path); }

RunResult TerminalMachine::run_program(const std::string& path, std::uint8_t chain_code) {
  // The keys typed ahead go with the child.
  finish_held_keys();
  HandOver given{impl_->disk->current_directory(), impl_->disk->start_directory(), impl_->keys.take_keys()};
  if (given.keys.size() > kTypeAheadKeys) given.keys.resize(kTypeAheadKeys);
  // The child shares our screen and our terminal modes; it draws its own screen at once, so
  // ours is only flushed, not taken down (no flash of the shell's screen in between).
  if (impl_->open && impl_->owns_screen) {
    refresh();
    impl_->owns_screen = false;
  }
  ChildRun run = run_child_program(path, chain_code, given);
  // The terminal is taken back at the next present(): often the next child comes first.
  impl_->need_full = true;
  if (run.handed_back) {
    // The child's directory is ours from now on; one that has gone since leaves ours as it was.
    if (!run.handed_back->directory.empty()) (void)impl_->disk->change_directory(run.handed_back->directory);
    impl_->keys.prepend(run.handed_back->keys);
  } else {
    impl_->keys.prepend(given.keys);
  }
  return run.result;
}

void TerminalMachine::exec_return() {
  auto cmd = setting("QUILLSET_RETURN");
  if (!cmd || cmd->empty()) return;
  // The outside program gets the terminal as we found it.
  if (impl_->open && g_restore.open) {
    endwin();
    g_restore.open = 0;
    impl_->owns_screen = false;
  }
  ::unsetenv(kChainedVariable);
  exec_shell_command(*cmd, impl_->disk->current_directory());
  impl_->need_full = true;  // not startable: the caller just ends
}

void TerminalMachine::set_parting_message(std::string text) { impl_->parting_message = std::move(text); }

std::optional<std::string> TerminalMachine::setting(std::string_view name) { return posix::environment(name); }

bool TerminalMachine::memory_available(std::size_t bytes) {
  return within_memory_limit(posix::environment("QUILLSET_MEMORY_LIMIT"), bytes);
}

std::uint64_t TerminalMachine::physical_memory() { return posix::physical_memory(); }
unsigned TerminalMachine::processor_count() { return posix::processor_count(); }

}  // namespace qs
