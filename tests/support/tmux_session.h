// A real terminal for the tests that run the suite's executables: a tmux server on a socket of
// its own running one command in a pane (80 x 25 unless asked otherwise), typed into with
// send-keys and read back with capture-pane. Every wait polls the screen with a time limit
// instead of sleeping a fixed time. The server is killed when the session goes, whatever state
// the test left it in. Used by the terminal tests of the program folders and by the end-to-end
// tests.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace qs::test {

bool have_tmux();

class TmuxSession {
 public:
  // The socket is "qs-<name>-<pid>", so that parallel tests never share a server.
  explicit TmuxSession(const std::string& name);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Starts `argv` (program and arguments) in `dir` with exactly the environment `env` (plus PATH,
  // HOME, TERM and a UTF-8 locale), in a pane of cols x rows, under a shell that notes its exit
  // status for wait_exit. The pane stays, with its screen, after the program has ended.
  bool start(const std::string& dir, const std::vector<std::string>& argv,
             const std::map<std::string, std::string>& env, int cols = 80, int rows = 25);
  // Runs the shell command line `command` in `dir` with the test's own environment, in a pane of
  // cols x rows that closes when the command ends (see wait_gone).
  bool run(const std::string& dir, const std::string& command, int cols = 80, int rows = 25);

  std::string screen();
  std::vector<std::string> rows();
  // Row r (from 0) of the screen as UTF-8 text, right blanks cut.
  std::string row(int r);
  // Row r with its colours and attributes as escape sequences.
  std::string styled_row(int r);
  // The whole screen so.
  std::string styled_screen();

  // Waits until the screen shows `text` (or, with shown false, no longer shows it).
  bool wait_for(const std::string& text, double seconds = 15, bool shown = true);
  // Waits until the screen with its escape sequences shows `text` (a colour or video sequence and
  // the text after it).
  bool wait_for_styled(const std::string& text, double seconds = 15);
  // Waits until row r holds `text` starting at terminal column `col` (counted in characters).
  bool wait_for_at(int r, int col, const std::string& text, double seconds = 15);

  // tmux key names ("Enter", "Down", "M-F2", ...), each one key.
  void keys(const std::string& names);
  // Literal text, typed character by character.
  void text(const std::string& t);
  // After every keys() and text(), a look at the screen until it changes (the program has read
  // what was sent and answered), for at most `pause`: for programs that must see each key on its
  // own (a lone ESC read together with the next key would be an ALT combination).
  void pause_after_keys(std::chrono::milliseconds pause) { key_pause_ = pause; }

  // Waits for the program started with start() to end; its exit status (128 + the signal's
  // number for a program a signal ended, as a shell tells it), or -1 when it has not ended in
  // time.
  int wait_exit(double seconds = 15);
  // Waits for the command started with run() to end and its session with it.
  bool wait_gone(double seconds = 15);
  // The process id of the pane's process (for start(), the shell the program runs under), or 0.
  int pane_pid();

  // From now on, everything the pane's program writes to the terminal is appended to `path`
  // (escape sequences and all): for what is shown only for a moment.
  bool log_output(const std::string& path);

  // The screen as the test failed, for the failure message.
  std::string dump();

 private:
  int tmux(const std::string& args);
  // Runs a send-keys, then looks for the screen to change as pause_after_keys asks.
  void send(const std::string& args);
  std::string tmux_out(const std::string& args);
  bool open(const std::string& options, const std::string& dir, const std::string& command, int cols, int rows);
  std::string socket_;
  std::string status_file_;  // where the pane's shell notes the exit status of start()'s program
  std::chrono::milliseconds key_pause_{0};
};

// Single quotes for the shell.
std::string shell_quoted(const std::string& s);

// Characters (UTF-8 code points) [col, col + len) of a screen row.
std::string cells(const std::string& row, int col, int len);

}  // namespace qs::test
