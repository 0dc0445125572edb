// The terminal backend's printer connection: what QUILLSET_PRINTER names, a file path (bytes
// appended) or "|command" (bytes piped to the command through the shell, for example
// "|lp -o raw"); by default the file PRINTER.PRN in the data directory. Opened on the first
// write, so a program that never prints never creates the file or starts the command. The
// terminal machine gives it to its DevicePrinter; the device printer tests use it too.
#pragma once

#include <functional>
#include <string>

#include "platform/printer.h"

namespace qs {

class TerminalPrinterPort : public PrinterPort {
 public:
  // The data directory, asked when the port opens: PRINTER.PRN goes into the directory the user
  // works in then, which ALT+F7 may have changed since the machine was made.
  using DataDirectory = std::function<std::string()>;
  // device: the QUILLSET_PRINTER value ("" for the default).
  TerminalPrinterPort(std::string device, DataDirectory data_dir);
  ~TerminalPrinterPort() override;
  TerminalPrinterPort(const TerminalPrinterPort&) = delete;
  TerminalPrinterPort& operator=(const TerminalPrinterPort&) = delete;

  bool open() override;
  std::size_t write(std::span<const std::uint8_t> bytes) override;
  bool alive() override;
  void close() override;

 private:
  std::string device_;
  DataDirectory data_dir_;
  int fd_ = -1;
  int child_ = -1;  // pid of the pipe's command
};

// The printer the terminal machine uses: the device printer over this port, writing the
// character set QUILLSET_PRINTER_CHARSET asks for ("utf-8", or the PC's own by default).
std::unique_ptr<Printer> make_terminal_printer(const std::string& device, const std::string& charset,
                                               TerminalPrinterPort::DataDirectory data_dir);

}  // namespace qs
