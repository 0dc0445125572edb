// The parallel printer. QUILLSET_PRINTER names it: a file path (bytes appended) or "|command"
// (bytes piped to the command, for example "|lp -o raw"); by default the file PRINTER.PRN in the
// data directory. Status bytes follow the BIOS: 0x90 ready, 0x08 I/O error (a failed write or a
// pipe whose command has died), which the programs show as "PRINTER ERROR".
#pragma once

#include <cstddef>
#include <cstdint>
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

class Printer {
 public:
  virtual ~Printer() = default;
  virtual std::uint8_t status() = 0;
  // Sends one byte and returns the status after it.
  virtual std::uint8_t send(std::uint8_t byte) = 0;
  // Sends bytes one after another for as long as the status before each reads ready (not busy,
  // no error, paper in) and returns how many were sent: what polling the status before every
  // byte does, at the speed of a copy where a backend can tell its status cannot change
  // between two bytes.
  virtual std::size_t send_while_ready(std::span<const std::uint8_t> bytes);
  // Pushes buffered bytes out (end of a print run, end of the program).
  virtual void flush() {}
};

// The real printer: a file or a pipe to a command, opened on the first byte.
class DevicePrinter : public Printer {
 public:
  // device: the QUILLSET_PRINTER value ("" for the default); data_dir: where PRINTER.PRN goes.
  DevicePrinter(std::string device, std::string data_dir);
  ~DevicePrinter() override;
  std::uint8_t status() override;
  std::uint8_t send(std::uint8_t byte) override;
  std::size_t send_while_ready(std::span<const std::uint8_t> bytes) override;
  void flush() override;

 private:
  bool open_device();
  void close_device();
  std::string device_;
  std::string data_dir_;
  int fd_ = -1;
  int child_ = -1;  // pid of the pipe's command
  bool failed_ = false;
  std::vector<std::uint8_t> pending_;
};

// The headless printer: a byte buffer with a status that tests can set.
class BufferPrinter : public Printer {
 public:
  std::uint8_t status() override { return status_; }
  std::uint8_t send(std::uint8_t byte) override {
    if (status_ & prnstatus::kIoError) return status_;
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
