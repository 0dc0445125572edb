// The parallel printer. The programs poll its status and send it bytes; status bytes follow the
// BIOS: 0x90 ready, 0x08 I/O error (a failed write, or a pipe whose command has died), which the
// programs show as "PRINTER ERROR". Every Printer keeps one promise: a byte counts as sent only
// when the printer has taken it, and bytes it has taken are not dropped by a failed write (they
// wait for the retry) unless the run is cancelled.
//
// Two printers live here: the device printer, which gathers bytes and writes them through a
// PrinterPort (the file or the pipe QUILLSET_PRINTER names, opened by the terminal backend, the
// only place that touches the OS), and the headless byte buffer of the tests. Other printers (a
// PDF renderer, for instance) implement the same interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace qs {

namespace prnstatus {
inline constexpr std::uint8_t kReady = 0x90;    // not busy, selected
inline constexpr std::uint8_t kIoError = 0x08;
inline constexpr std::uint8_t kOutOfPaper = 0x20;
inline constexpr std::uint8_t kTimeout = 0x01;
}  // namespace prnstatus

// The status a byte may be sent at: selected and not busy, without an error or paper out.
constexpr bool ready(std::uint8_t status) {
  return (status & (prnstatus::kOutOfPaper | prnstatus::kIoError)) == 0 && (status & 0x80) != 0;
}

// A status that stops output: out of paper or an I/O error.
constexpr bool failed(std::uint8_t status) {
  return (status & (prnstatus::kOutOfPaper | prnstatus::kIoError)) != 0;
}

class Printer {
 public:
  virtual ~Printer() = default;
  virtual std::uint8_t status() = 0;
  // Sends one byte and returns the status after it. The byte is taken when the status before it
  // read ready; callers poll first.
  [[nodiscard]] virtual std::uint8_t send(std::uint8_t byte) = 0;
  // Sends bytes one after another for as long as the status before each reads ready and returns
  // how many were taken (never counting one that was not): what polling the status before every
  // byte does, at the speed of a copy where a backend can tell its status cannot change between
  // two bytes.
  [[nodiscard]] virtual std::size_t send_while_ready(std::span<const std::uint8_t> bytes);
  // Puts every byte taken so far out to the device and returns the status after it: ready, or
  // the error of a write that failed (its bytes are kept for retry()).
  [[nodiscard]] virtual std::uint8_t flush() { return status(); }
  // The user has put the printer right and asks to go on: a failed write is tried again, on a
  // connection opened afresh.
  virtual void retry() {}
  // The run was given up at a printer error: bytes not yet at the device are dropped and the
  // failure is forgotten, so that the next run starts clean.
  virtual void cancel() {}
  // Why the printer failed in its own words, shown below "PRINTER ERROR": the last line a
  // printer command wrote to its standard error before it failed; empty when there is none.
  virtual std::string error_text() { return {}; }
};

// The connection a device printer writes through: a file (bytes appended) or a pipe to a
// command. The terminal backend provides it (terminal_printer_port.h); tests may put a port of
// their own in its place.
class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  // Opens the connection unless it is open; false when it cannot be opened.
  [[nodiscard]] virtual bool open() = 0;
  // Writes the bytes to the open connection; how many got there (fewer only when a write failed).
  [[nodiscard]] virtual std::size_t write(std::span<const std::uint8_t> bytes) = 0;
  // Whether the connection still takes bytes: false once a pipe's command has ended (true while
  // nothing is open).
  virtual bool alive() = 0;
  // Closes the connection (a pipe's command is waited for); the next open() starts anew.
  virtual void close() = 0;
};

// How the device printer writes the PC's letters: as the PC character set bytes the printer
// knows (the default), or as UTF-8 for a printer file read on Linux (QUILLSET_PRINTER_CHARSET).
enum class PrinterCharset { Pc, Utf8 };

// The real printer: bytes gathered and written through the port in pieces of 4 KB, and
// whenever the program waits for the user (the machine calls flush() there), so that a PROOF
// row is on paper while the settings are asked again.
class DevicePrinter : public Printer {
 public:
  explicit DevicePrinter(std::unique_ptr<PrinterPort> port, PrinterCharset charset = PrinterCharset::Pc);
  ~DevicePrinter() override;
  DevicePrinter(const DevicePrinter&) = delete;
  DevicePrinter& operator=(const DevicePrinter&) = delete;

  std::uint8_t status() override;
  std::uint8_t send(std::uint8_t byte) override;
  std::size_t send_while_ready(std::span<const std::uint8_t> bytes) override;
  std::uint8_t flush() override;
  void retry() override;
  void cancel() override;

 private:
  void take(std::uint8_t byte);
  // Writes the gathered bytes; false (and the printer failed) when they did not all get there.
  bool write_pending();

  std::unique_ptr<PrinterPort> port_;
  PrinterCharset charset_;
  bool failed_ = false;
  std::vector<std::uint8_t> pending_;
};

// The headless printer: a byte buffer with a status that tests can set.
class BufferPrinter : public Printer {
 public:
  std::uint8_t status() override { return status_; }
  std::uint8_t send(std::uint8_t byte) override {
    if (!ready(status_)) return status_;
    bytes_.push_back(byte);
    return status_;
  }
  std::size_t send_while_ready(std::span<const std::uint8_t> bytes) override {
    if (!ready(status_)) return 0;
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return bytes.size();
  }
  void set_status(std::uint8_t s) { status_ = s; }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  std::string text() const { return std::string(bytes_.begin(), bytes_.end()); }
  void clear() { bytes_.clear(); }

 private:
  std::uint8_t status_ = prnstatus::kReady;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace qs
