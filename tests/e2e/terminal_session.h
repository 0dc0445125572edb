// A real terminal for the end-to-end tests: a tmux server on a socket of its own running one
// program in an 80 x 25 pane, typed into with send-keys and read back with capture-pane. Every
// wait polls the screen with a time limit instead of sleeping a fixed time, and the pane stays
// after the program has ended so that its exit status can be read. The server is killed when the
// session goes, whatever state the test left it in.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace qs::e2e {

bool have_tmux();

// The build's programs (the bin/ directory of the build).
std::string bin(const std::string& program);

class TerminalSession {
 public:
  explicit TerminalSession(const std::string& name);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Starts `argv` (program and arguments) in `dir` with exactly the environment `env` (plus PATH,
  // HOME, TERM and a UTF-8 locale), in a pane of cols x rows.
  bool start(const std::string& dir, const std::vector<std::string>& argv,
             const std::map<std::string, std::string>& env, int cols = 80, int rows = 25);

  std::string screen();
  std::vector<std::string> rows();
  // Row r (from 0) of the screen as UTF-8 text, right blanks cut.
  std::string row(int r);
  // Row r with its colours and attributes as escape sequences.
  std::string styled_row(int r);

  // Waits until the screen shows `text` (or, with shown false, no longer shows it).
  bool wait_for(const std::string& text, double seconds = 15, bool shown = true);
  // Waits until row r holds `text` starting at terminal column `col` (counted in characters).
  bool wait_for_at(int r, int col, const std::string& text, double seconds = 15);

  // tmux key names ("Enter", "Down", "M-F2", ...), each one key.
  void keys(const std::string& names);
  // Literal text, typed character by character.
  void text(const std::string& t);

  // Waits for the program to end; its exit status, or -1 when it has not ended in time.
  int wait_exit(double seconds = 15);

  // The screen as the test failed, for the failure message.
  std::string dump();

 private:
  int tmux(const std::string& args);
  std::string tmux_out(const std::string& args);
  std::string socket_;
};

// Single quotes for the shell.
std::string shell_quoted(const std::string& s);

// Characters (UTF-8 code points) [col, col + len) of a screen row.
std::string cells(const std::string& row, int col, int len);

}  // namespace qs::e2e
