#include "vocabulary/printer.h"

#include <algorithm>

#include "vocabulary/cp437.h"

namespace qs {
namespace {

// Bytes gathered before they are written to the port.
constexpr std::size_t kFlushAt = 4096;

}  // namespace

std::size_t Printer::send_while_ready(std::span<const std::uint8_t> bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size() && ready(status())) send(bytes[sent++]);
  return sent;
}

DevicePrinter::DevicePrinter(std::unique_ptr<PrinterPort> port, PrinterCharset charset)
    : port_(std::move(port)), charset_(charset) {
  pending_.reserve(kFlushAt + 4);
}

DevicePrinter::~DevicePrinter() {
  // The print runs flush and check their output before they end; what is still here was sent
  // outside a run, and a failure at the program's end has no screen left to be shown on.
  (void)write_pending();
  port_->close();
}

void DevicePrinter::take(std::uint8_t byte) {
  if (charset_ == PrinterCharset::Utf8 && byte >= 0x80) {
    std::string u;
    cp437::append_utf8(u, cp437::to_unicode(byte));
    pending_.insert(pending_.end(), u.begin(), u.end());
  } else {
    pending_.push_back(byte);
  }
}

bool DevicePrinter::write_pending() {
  if (pending_.empty()) return true;
  if (failed_ || !port_->open()) {
    failed_ = true;
    return false;
  }
  const std::size_t written = std::min(port_->write(pending_), pending_.size());
  // What got there leaves the buffer; the rest waits for a retry.
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(written));
  if (!pending_.empty()) failed_ = true;
  return !failed_;
}

std::uint8_t DevicePrinter::status() {
  if (!failed_ && !port_->alive()) failed_ = true;  // the pipe's command has died
  return failed_ ? prnstatus::kIoError : prnstatus::kReady;
}

std::uint8_t DevicePrinter::send(std::uint8_t byte) {
  if (failed_) return prnstatus::kIoError;
  take(byte);
  if (pending_.size() >= kFlushAt) write_pending();
  return status();
}

std::size_t DevicePrinter::send_while_ready(std::span<const std::uint8_t> bytes) {
  // The status changes only when a write fails or the pipe's command dies; between two of those
  // checks the bytes go to the buffer in one copy.
  std::size_t sent = 0;
  while (sent < bytes.size() && ready(status())) {
    if (charset_ == PrinterCharset::Utf8) {
      const std::size_t end = std::min(bytes.size(), sent + kFlushAt);
      while (sent < end) take(bytes[sent++]);
    } else {
      const std::size_t room = kFlushAt > pending_.size() ? kFlushAt - pending_.size() : 1;
      const std::size_t n = std::min(room, bytes.size() - sent);
      pending_.insert(pending_.end(), bytes.begin() + static_cast<std::ptrdiff_t>(sent),
                      bytes.begin() + static_cast<std::ptrdiff_t>(sent + n));
      sent += n;
    }
    if (pending_.size() >= kFlushAt) write_pending();
  }
  return sent;
}

std::uint8_t DevicePrinter::flush() {
  write_pending();
  return status();
}

void DevicePrinter::retry() {
  if (!failed_) return;
  // A pipe whose command has died takes nothing more: the command is started again.
  port_->close();
  failed_ = false;
  write_pending();
}

void DevicePrinter::cancel() {
  pending_.clear();
  if (failed_) port_->close();
  failed_ = false;
}

}  // namespace qs
