// A printer command: what follows the "|" of QUILLSET_PRINTER (`lp -o raw`, or `lp` for the
// pdf: printer), run through the shell with a pipe from us as its standard input. Its standard
// output ("request id is ...") goes nowhere, since it would land on the suite's screen; its
// standard error is kept in an unnamed file, so that when the command fails its last line
// ("lp: Error - No default destination.") can say why: below "PRINTER ERROR", and on standard
// error when the program ends. The device
// printer's port and the PDF printer's command outputs start their commands here and nowhere
// else.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace qs {

// Why the printer commands of a program failed: the last line of standard error of the latest
// command that ended with a status other than 0 (empty while none has). Shared by the printer
// that shows it and the commands that fill it in.
struct PrinterComplaint {
  std::string last_line;
};

class PrinterCommand {
 public:
  // What a program that ends does about a command still printing (a stuck spooler, `lp` waiting
  // on a printer that is off): asked every 50 ms while finish() waits, with the milliseconds
  // waited so far; false gives the command up (SIGTERM, then SIGKILL after two seconds). The
  // terminal machine sets one while it ends: a few seconds' grace, then the user is told and
  // may give it up with ESC; a SIGTERM or SIGHUP of the program gives it up at once. Without
  // one, finish() waits as long as the command runs.
  using StillPrinting = std::function<bool(unsigned waited_ms)>;
  static void set_still_printing(StillPrinting handler);

  // Nothing when the command cannot be started (no pipe, no process). `complaint`, when given,
  // gets the command's last line of standard error if it fails.
  static std::unique_ptr<PrinterCommand> start(const std::string& command,
                                               std::shared_ptr<PrinterComplaint> complaint = nullptr);
  // Gives the command its end of input and waits for it.
  ~PrinterCommand();
  PrinterCommand(const PrinterCommand&) = delete;
  PrinterCommand& operator=(const PrinterCommand&) = delete;

  // Writes the bytes to the command; how many got there (fewer once it has stopped reading: a
  // command that has ended does not take us down with SIGPIPE).
  std::size_t write(std::span<const std::uint8_t> bytes);
  // Whether the command is still running.
  bool alive();
  // Gives the command its end of input and waits for it (see set_still_printing): true when it
  // ended with status 0.
  bool finish();
  // Stops the command before it prints what it has been given (SIGTERM) and waits for it.
  void stop();

 private:
  PrinterCommand(int fd, pid_t pid) : fd_(fd), pid_(pid) {}
  // Waits for the command (already reaped by alive(): its status then); its exit status, or -1.
  int wait();
  // Ends it: SIGTERM, and SIGKILL when that is not enough within two seconds.
  void end_it();
  // The command has ended with `status`: a failure's last line of standard error is kept.
  void ended_with(int status);

  // Its standard error: an unnamed file (-1 when none could be made), and who hears of it.
  int stderr_fd_ = -1;
  std::shared_ptr<PrinterComplaint> complaint_;

  int fd_;
  pid_t pid_;
  int exit_status_ = -1;  // once it has ended
  bool ended_ = false;
};

}  // namespace qs
