// A printer command: what follows the "|" of QUILLSET_PRINTER (`lp -o raw`, or `lp` for the
// pdf: printer), run through the shell with a pipe from us as its standard input. Its own words
// ("request id is ...") go nowhere, since they would land on the suite's screen. The device
// printer's port and the PDF printer's command outputs start their commands here and nowhere
// else.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace qs {

class PrinterCommand {
 public:
  // Nothing when the command cannot be started (no pipe, no process).
  static std::unique_ptr<PrinterCommand> start(const std::string& command);
  // Gives the command its end of input and waits for it.
  ~PrinterCommand();
  PrinterCommand(const PrinterCommand&) = delete;
  PrinterCommand& operator=(const PrinterCommand&) = delete;

  // Writes the bytes to the command; how many got there (fewer once it has stopped reading: a
  // command that has ended does not take us down with SIGPIPE).
  std::size_t write(std::span<const std::uint8_t> bytes);
  // Whether the command is still running.
  bool alive();
  // Gives the command its end of input and waits for it: true when it ended with status 0.
  bool finish();
  // Stops the command before it prints what it has been given (SIGTERM) and waits for it.
  void stop();

 private:
  PrinterCommand(int fd, pid_t pid) : fd_(fd), pid_(pid) {}
  // Waits for the command (already reaped by alive(): its status then); its exit status, or -1.
  int wait();

  int fd_;
  pid_t pid_;
  int exit_status_ = -1;  // once it has ended
  bool ended_ = false;
};

}  // namespace qs
