/*
 * Runs a program in a detached tmux session, types into it and reads its screen. The session's
 * methods issue tmux commands through the shell on the session's own socket, so start must come
 * before keys, text and the waits. No screen is cached: each look captures the pane afresh, and
 * the waits repeat that with a 40 ms pause until they match or their deadline passes.
 */
#include "e2e/terminal_session.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace qs::e2e {
namespace {

using Clock = std::chrono::steady_clock;

bool before(Clock::time_point end) { return Clock::now() < end; }
Clock::time_point after_seconds(double s) {
  return Clock::now() + std::chrono::milliseconds(static_cast<long long>(s * 1000));
}
void pause() { std::this_thread::sleep_for(std::chrono::milliseconds(40)); }

std::string rstrip(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\n')) s.pop_back();
  return s;
}

}  // namespace

bool have_tmux() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

std::string bin(const std::string& program) { return std::string(QUILLSET_BIN_DIR) + "/" + program; }

// A single quote cannot stand inside single quotes, so each one closes the quoting, adds an
// escaped quote and reopens it: it's becomes 'it'\''s'.
std::string shell_quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'') q += "'\\''";
    else q += c;
  }
  return q + "'";
}

std::string cells(const std::string& row, int col, int len) {
  // Walks UTF-8 code points; continuation bytes (10xxxxxx) belong to the character before.
  std::string out;
  // Index of the current character, -1 before the first. With col 1 and len 3, the row "a│b"
  // yields "│b" and one blank of padding.
  int at = -1;
  for (std::size_t i = 0; i < row.size(); ++i) {
    const auto b = static_cast<unsigned char>(row[i]);
    if ((b & 0xC0) != 0x80) ++at;
    if (at >= col + len) break;
    if (at >= col) out += row[i];
  }
  // A row cut short by capture-pane ends in blanks.
  int have = 0;
  for (unsigned char b : out) have += (b & 0xC0) != 0x80;
  out.append(static_cast<std::size_t>(std::max(0, len - have)), ' ');
  return out;
}

// The process id in the socket name keeps test processes that run at the same time on separate
// tmux servers, so kill-server in the destructor does not end another process's session.
TerminalSession::TerminalSession(const std::string& name)
    : socket_("qs-e2e-" + name + "-" + std::to_string(::getpid())) {}

TerminalSession::~TerminalSession() { tmux("kill-server"); }

int TerminalSession::tmux(const std::string& args) {
  return std::system(("tmux -f /dev/null -L " + socket_ + " " + args + " >/dev/null 2>&1").c_str());
}

std::string TerminalSession::tmux_out(const std::string& args) {
  std::string text;
  FILE* p = ::popen(("tmux -f /dev/null -L " + socket_ + " " + args + " 2>/dev/null").c_str(), "r");
  if (!p) return text;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) text.append(buf, n);
  ::pclose(p);
  return text;
}

bool TerminalSession::start(const std::string& dir, const std::vector<std::string>& argv,
                            const std::map<std::string, std::string>& env, int cols, int rows) {
  // env -i drops the inherited environment, leaving the program these settings and those in env.
  // Values are quoted here and the whole command again below, because the shell that runs tmux
  // removes one layer and the shell in the pane the other.
  std::string command = "env -i PATH=/usr/bin:/bin HOME=" + shell_quoted(dir) + " TERM=xterm LC_ALL=C.UTF-8";
  for (const auto& [k, v] : env) command += " " + k + "=" + shell_quoted(v);
  for (const auto& a : argv) command += " " + shell_quoted(a);
  // remain-on-exit keeps the pane, and with it the exit status, once the program has ended.
  return tmux("start-server \\; set -g remain-on-exit on \\; set -g status off \\; new-session -d -s qs -x " +
              std::to_string(cols) + " -y " + std::to_string(rows) + " -c " + shell_quoted(dir) + " " +
              shell_quoted(command)) == 0;
}

std::string TerminalSession::screen() { return tmux_out("capture-pane -p -t qs"); }

std::vector<std::string> TerminalSession::rows() {
  std::vector<std::string> out;
  std::istringstream in(screen());
  std::string line;
  while (std::getline(in, line)) out.push_back(rstrip(line));
  return out;
}

std::string TerminalSession::row(int r) {
  auto all = rows();
  return r >= 0 && static_cast<std::size_t>(r) < all.size() ? all[static_cast<std::size_t>(r)] : std::string();
}

std::string TerminalSession::styled_row(int r) {
  std::istringstream in(tmux_out("capture-pane -e -p -t qs"));
  std::string line;
  for (int i = 0; std::getline(in, line); ++i) {
    if (i == r) return line;
  }
  return {};
}

// The screen is checked at least once, however short the timeout. With shown false, the wait is
// for the text to disappear.
bool TerminalSession::wait_for(const std::string& text, double seconds, bool shown) {
  const auto end = after_seconds(seconds);
  do {
    if ((screen().find(text) != std::string::npos) == shown) return true;
    pause();
  } while (before(end));
  return false;
}

bool TerminalSession::wait_for_at(int r, int col, const std::string& text, double seconds) {
  int len = 0;
  // Counts characters, not bytes, because cells measures in characters and a box-drawing or
  // braille character takes three bytes.
  for (unsigned char b : text) len += (b & 0xC0) != 0x80;
  const auto end = after_seconds(seconds);
  do {
    if (cells(row(r), col, len) == text) return true;
    pause();
  } while (before(end));
  return false;
}

// names stays unquoted so that the shell splits it: "Down Down Enter" sends three keys. text
// quotes its argument and passes -l, so even a key's name is typed letter by letter.
void TerminalSession::keys(const std::string& names) { tmux("send-keys -t qs " + names); }

void TerminalSession::text(const std::string& t) { tmux("send-keys -t qs -l " + shell_quoted(t)); }

int TerminalSession::wait_exit(double seconds) {
  const auto end = after_seconds(seconds);
  do {
    std::string out = tmux_out("display -p -t qs '#{pane_dead} #{pane_dead_status}'");
    // A dead pane prints 1, a blank and its exit status, so "1 3" means status 3 and the number
    // starts at offset 2. Other output is polled again, and a timeout gives -1.
    if (out.rfind("1 ", 0) == 0) return std::atoi(out.c_str() + 2);
    pause();
  } while (before(end));
  return -1;
}

std::string TerminalSession::dump() { return "--- screen:\n" + screen(); }

}  // namespace qs::e2e
