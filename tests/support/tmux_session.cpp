/*
 * Runs a program in a detached tmux session by way of shell commands, sends it keys and reads its
 * screen back as text. Each tmux call names the socket made from the session's name and the
 * process id, which keeps test processes running side by side apart. start() or run() has to come
 * first, since the other calls address the session `qs` that they create. The waits poll about
 * every 40 ms until their deadline.
 */
#include "support/tmux_session.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace qs::test {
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

// Nothing between single quotes is special to the shell except the quote itself, which has to
// close the string, stand escaped and open it again: it's becomes 'it'\''s'.
std::string shell_quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'') q += "'\\''";
    else q += c;
  }
  return q + "'";
}

// Counts one column per code point, so it fits rows of single-width characters. From column 1 with
// length 4, "né!" gives "é!" and two blanks.
std::string cells(const std::string& row, int col, int len) {
  // Walks UTF-8 code points; continuation bytes (10xxxxxx) belong to the character before.
  std::string out;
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

TmuxSession::TmuxSession(const std::string& name) : socket_("qs-" + name + "-" + std::to_string(::getpid())) {}

TmuxSession::~TmuxSession() {
  tmux("kill-server");
  if (!status_file_.empty()) std::remove(status_file_.c_str());
}

// -f /dev/null keeps the user's tmux configuration from changing how the session behaves.
int TmuxSession::tmux(const std::string& args) {
  return std::system(("tmux -f /dev/null -L " + socket_ + " " + args + " >/dev/null 2>&1").c_str());
}

std::string TmuxSession::tmux_out(const std::string& args) {
  std::string text;
  FILE* p = ::popen(("tmux -f /dev/null -L " + socket_ + " " + args + " 2>/dev/null").c_str(), "r");
  if (!p) return text;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) text.append(buf, n);
  ::pclose(p);
  return text;
}

// `options` is put in front of new-session in the same tmux command line, so it must end with its
// own escaped semicolon. Set there, the options already hold when the pane's program starts.
bool TmuxSession::open(const std::string& options, const std::string& dir, const std::string& command, int cols,
                       int rows) {
  // No status line: the pane is the whole cols x rows window.
  return tmux("start-server \\; " + options + "set -g status off \\; new-session -d -s qs -x " +
              std::to_string(cols) + " -y " + std::to_string(rows) + " -c " + shell_quoted(dir) + " " +
              shell_quoted(command)) == 0;
}

bool TmuxSession::start(const std::string& dir, const std::vector<std::string>& argv,
                        const std::map<std::string, std::string>& env, int cols, int rows) {
  // env -i drops the test's own environment. Assignments are taken in order, so an entry of `env`
  // can replace HOME, TERM or LC_ALL.
  std::string command = "env -i PATH=/usr/bin:/bin HOME=" + shell_quoted(dir) + " TERM=xterm LC_ALL=C.UTF-8";
  for (const auto& [k, v] : env) command += " " + k + "=" + shell_quoted(v);
  for (const auto& a : argv) command += " " + shell_quoted(a);
  // The shell of the pane notes the exit status in a file of the session's own (tmux may mark a
  // pane whose program ended at once dead before it has its status); remain-on-exit keeps the
  // screen as the program left it.
  status_file_ = (std::filesystem::temp_directory_path() / (socket_ + ".status")).string();
  // A status left by an earlier start() would make wait_exit() return at once.
  std::remove(status_file_.c_str());
  const std::string noting = status_file_ + ".new";
  // The rename makes the status appear complete, so wait_exit() can't read a half-written file.
  // open() quotes the whole command again, which leaves $? to the pane's shell.
  command += "; echo $? > " + shell_quoted(noting) + " && mv " + shell_quoted(noting) + " " + shell_quoted(status_file_);
  return open("set -g remain-on-exit on \\; ", dir, command, cols, rows);
}

// Without remain-on-exit the session ends with its command, which is what wait_gone() looks for;
// no exit status is noted.
bool TmuxSession::run(const std::string& dir, const std::string& command, int cols, int rows) {
  return open("", dir, command, cols, rows);
}

std::string TmuxSession::screen() { return tmux_out("capture-pane -p -t qs"); }

bool TmuxSession::log_output(const std::string& path) {
  // Quoted twice: the inner quotes are for the shell tmux starts for cat, the outer ones for the
  // shell that runs tmux.
  return tmux("pipe-pane -o -t qs " + shell_quoted("cat >> " + shell_quoted(path))) == 0;
}

std::vector<std::string> TmuxSession::rows() {
  std::vector<std::string> out;
  std::istringstream in(screen());
  std::string line;
  while (std::getline(in, line)) out.push_back(rstrip(line));
  return out;
}

std::string TmuxSession::row(int r) {
  auto all = rows();
  return r >= 0 && static_cast<std::size_t>(r) < all.size() ? all[static_cast<std::size_t>(r)] : std::string();
}

std::string TmuxSession::styled_screen() { return tmux_out("capture-pane -e -p -t qs"); }

std::string TmuxSession::styled_row(int r) {
  std::istringstream in(styled_screen());
  std::string line;
  for (int i = 0; std::getline(in, line); ++i) {
    if (i == r) return line;
  }
  return {};
}

// With `shown` false it waits for the text to disappear. The screen is looked at once even when
// `seconds` is 0.
bool TmuxSession::wait_for(const std::string& text, double seconds, bool shown) {
  const auto end = after_seconds(seconds);
  do {
    if ((screen().find(text) != std::string::npos) == shown) return true;
    pause();
  } while (before(end));
  return false;
}

bool TmuxSession::wait_for_styled(const std::string& text, double seconds) {
  const auto end = after_seconds(seconds);
  do {
    if (styled_screen().find(text) != std::string::npos) return true;
    pause();
  } while (before(end));
  return false;
}

// The length is counted in code points, as cells() does. cells() also puts back the blanks row()
// stripped, so a text ending in blanks can match.
bool TmuxSession::wait_for_at(int r, int col, const std::string& text, double seconds) {
  int len = 0;
  for (unsigned char b : text) len += (b & 0xC0) != 0x80;
  const auto end = after_seconds(seconds);
  do {
    if (cells(row(r), col, len) == text) return true;
    pause();
  } while (before(end));
  return false;
}

// The names go to the shell unquoted, so names separated by spaces are sent as separate keys.
void TmuxSession::keys(const std::string& names) { send("send-keys -t qs " + names); }

// -l sends the characters literally: "Enter" is typed as five letters and not pressed as a key.
void TmuxSession::text(const std::string& t) { send("send-keys -t qs -l " + shell_quoted(t)); }

void TmuxSession::send(const std::string& args) {
  if (key_pause_.count() <= 0) {
    tmux(args);
    return;
  }
  // The screen is taken before the keys go out, so that any change after them ends the wait early.
  // Keys that change nothing cost the whole pause.
  const std::string was = screen();
  tmux(args);
  const auto end = Clock::now() + key_pause_;
  while (before(end) && screen() == was) pause();
}

int TmuxSession::wait_exit(double seconds) {
  const auto end = after_seconds(seconds);
  do {
    std::ifstream noted(status_file_);
    int status = -1;
    // Until the file is there the read fails and the loop goes on; -1 after it means that no
    // status came in time.
    if (noted >> status) return status;
    pause();
  } while (before(end));
  return -1;
}

// A session from start() outlives its program because of remain-on-exit, so for that one
// wait_exit() is the call that tells of the end.
bool TmuxSession::wait_gone(double seconds) {
  const auto end = after_seconds(seconds);
  do {
    if (tmux("has-session -t qs") != 0) return true;
    pause();
  } while (before(end));
  return false;
}

int TmuxSession::pane_pid() { return std::atoi(tmux_out("display -p -t qs '#{pane_pid}'").c_str()); }

std::string TmuxSession::dump() { return "--- screen:\n" + screen(); }

}  // namespace qs::test
