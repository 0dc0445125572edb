// First cut of the terminal backend: draws the cell buffer with ncursesw and maps ncurses' own
// key decoding to BIOS pairs. To be replaced by the full backend (own sequence table, resize
// notice, signal handling).
#include "platform/terminal_machine.h"

#define _XOPEN_SOURCE_EXTENDED 1
#include <curses.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "platform/cp437.h"

namespace qs {

struct TerminalMachine::Impl {
  std::unique_ptr<Disk> disk;
  std::unique_ptr<DevicePrinter> printer;
  std::optional<Key> pending;
  bool colour = true;
};

namespace {

std::string env_or(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v ? v : fallback;
}

std::string current_dir() {
  char buf[4096];
  return ::getcwd(buf, sizeof buf) ? buf : "/";
}

std::string system_dir(const std::string& program_dir) {
  if (const char* s = std::getenv("QUILLSET_SYSDIR")) return s;
  std::string installed = QUILLSET_INSTALL_DATA_DIR;
  if (::access((installed + "/EXPTFORM.CFS").c_str(), R_OK) == 0) return installed;
  (void)program_dir;
  return QUILLSET_BUILD_DATA_DIR;
}

const short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

}  // namespace

TerminalMachine::TerminalMachine(std::string program_dir)
    : impl_(std::make_unique<Impl>()), program_dir_(std::move(program_dir)) {
  std::setlocale(LC_ALL, "");
  impl_->disk = std::make_unique<Disk>(current_dir(), system_dir(program_dir_));
  impl_->colour = !std::getenv("NO_COLOR") && env_or("QUILLSET_DISPLAY", "") != "mono";
  video_mode_ = impl_->colour ? video::kText80Colour : video::kText80Mono;
  initscr();
  raw();
  noecho();
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  set_escdelay(25);
  if (impl_->colour && has_colors()) {
    start_color();
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < 8; ++fg)
        if (bg * 8 + fg > 0) init_pair(static_cast<short>(bg * 8 + fg), kCursesColour[fg], kCursesColour[bg]);
  }
}

TerminalMachine::~TerminalMachine() {
  if (impl_->printer) impl_->printer->flush();
  endwin();
}

void TerminalMachine::set_video_mode(std::uint8_t mode) { Machine::set_video_mode(mode); }

void TerminalMachine::present() {
  if (!text_.dirty()) return;
  for (int r = 0; r < TextScreen::kRows; ++r) {
    for (int c = 0; c < text_.cols(); ++c) {
      const Cell& cell = text_.at(r, c);
      wchar_t wc[2] = {static_cast<wchar_t>(cp437::to_unicode(cell.ch)), 0};
      int fg = cell.attr & 7, bg = (cell.attr >> 4) & 7;
      attr_t a = A_NORMAL;
      if (cell.attr & 0x08) a |= A_BOLD;
      if (cell.attr & 0x80) a |= A_BLINK;
      short pair = 0;
      if (impl_->colour && has_colors()) {
        pair = static_cast<short>(bg * 8 + fg);
        if (pair == 0) pair = 0;
      } else if (bg != 0) {
        a |= A_REVERSE;
      }
      cchar_t cc;
      setcchar(&cc, wc, a, pair, nullptr);
      mvadd_wch(r, c, &cc);
    }
  }
  if (text_.cursor_visible()) {
    curs_set(1);
    move(text_.cursor_row(), text_.cursor_col());
  } else {
    curs_set(0);
  }
  refresh();
  text_.clear_dirty();
}

static std::optional<Key> decode(int ch) {
  switch (ch) {
    case KEY_UP: return Key::extended(scan::kUp);
    case KEY_DOWN: return Key::extended(scan::kDown);
    case KEY_LEFT: return Key::extended(scan::kLeft);
    case KEY_RIGHT: return Key::extended(scan::kRight);
    case KEY_HOME: return Key::extended(scan::kHome);
    case KEY_END: return Key::extended(scan::kEnd);
    case KEY_PPAGE: return Key::extended(scan::kPgUp);
    case KEY_NPAGE: return Key::extended(scan::kPgDn);
    case KEY_IC: return Key::extended(scan::kIns);
    case KEY_DC: return Key::extended(scan::kDel);
    case KEY_BTAB: return Key::extended(scan::kShiftTab);
    case KEY_BACKSPACE: case 127: return Key::ordinary(keycode::kBackspace);
    case KEY_ENTER: case '\n': return Key::ordinary(keycode::kEnter);
    default: break;
  }
  if (ch >= KEY_F(1) && ch <= KEY_F(10)) return Key::extended(scan::f(ch - KEY_F(0)));
  if (ch >= KEY_F(25) && ch <= KEY_F(34)) return Key::extended(scan::ctl_f(ch - KEY_F(24)));
  if (ch >= KEY_F(49) && ch <= KEY_F(58)) return Key::extended(scan::alt_f(ch - KEY_F(48)));
  if (ch >= 0 && ch < 0x80) return Key::ordinary(static_cast<std::uint8_t>(ch));
  return std::nullopt;
}

bool TerminalMachine::key_waiting() {
  if (impl_->pending) return true;
  present();
  wint_t wch;
  int r = get_wch(&wch);
  if (r == ERR) return false;
  if (r == KEY_CODE_YES) {
    impl_->pending = decode(static_cast<int>(wch));
  } else if (wch < 0x80) {
    impl_->pending = decode(static_cast<int>(wch));
  } else if (auto b = cp437::from_unicode(static_cast<char32_t>(wch))) {
    impl_->pending = Key::ordinary(*b);
  }
  return impl_->pending.has_value();
}

std::optional<Key> TerminalMachine::poll_key() {
  if (!key_waiting()) return std::nullopt;
  auto k = impl_->pending;
  impl_->pending.reset();
  return k;
}

std::uint32_t TerminalMachine::ticks() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  ::localtime_r(&now, &tm);
  auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  double frac = static_cast<double>(std::chrono::duration_cast<std::chrono::microseconds>(since_epoch).count() % 1000000) / 1e6;
  double secs = tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec + frac;
  return static_cast<std::uint32_t>(secs * kTicksPerSecond) % kTicksPerDay;
}

void TerminalMachine::idle(unsigned microseconds) {
  present();
  std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
}

void TerminalMachine::tone(unsigned, unsigned milliseconds, ToneUse use) {
  if ((use == ToneUse::Alert || use == ToneUse::Buzz) && env_or("QUILLSET_SOUND", "") != "off") beep();
  (void)milliseconds;
}

Printer& TerminalMachine::printer() {
  if (!impl_->printer) {
    impl_->printer = std::make_unique<DevicePrinter>(env_or("QUILLSET_PRINTER", ""), impl_->disk->current_directory());
  }
  return *impl_->printer;
}

Disk& TerminalMachine::disk() { return *impl_->disk; }

std::optional<std::string> TerminalMachine::setting(std::string_view name) {
  const char* v = std::getenv(std::string(name).c_str());
  if (!v) return std::nullopt;
  return std::string(v);
}

void TerminalMachine::before_child() { def_prog_mode(); endwin(); }
void TerminalMachine::after_child() { reset_prog_mode(); text_.mark_dirty(); clearok(stdscr, TRUE); present(); }

}  // namespace qs
