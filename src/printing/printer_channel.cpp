#include "printing/printer_channel.h"

#include <algorithm>
#include <array>

#include "platform/terminal_printer_port.h"
#include "vocabulary/printer.h"
#include "ui/directory.h"

namespace qs::listops {
namespace {

constexpr std::string_view kPrinterError = "PRINTER ERROR";
constexpr std::string_view kPressAnyKey = "PRESS ANY KEY TO CONTINUE...";
constexpr std::string_view kEscKey = "ESC";
constexpr std::string_view kToAbort = " to abort.";
// Count 100 of the timed key wait: about fifty seconds before the printer is tried again.
constexpr unsigned kErrorWaitCount = 100;
// One round of polling a busy printer.
constexpr std::chrono::milliseconds kBusyPoll{1};

// The cells a printer error message covers, kept so that the screen below comes back: the help
// line and the bottom line (where the typewriter keeps its status line).
struct SavedRows {
  static constexpr int kFirstCol = 11;
  std::array<std::array<Cell, 80 - kFirstCol>, 3> cells;
  std::array<int, 3> rows{1, 2, 24};

  void save(const TextScreen& t) {
    for (int i = 0; i < 3; ++i)
      for (int c = kFirstCol; c < 80; ++c) cells[i][c - kFirstCol] = t.at(rows[i], c);
  }
  void restore(TextScreen& t) const {
    for (int i = 0; i < 3; ++i)
      for (int c = kFirstCol; c < 80; ++c) t.put(rows[i], c, cells[i][c - kFirstCol]);
  }
};

}  // namespace

PrinterChannel::PrinterChannel(ui::ScreenUnit& s, bool auto_line_feed)
    : s_(s), auto_line_feed_(auto_line_feed) {
  use_pdf_printer();  // QUILLSET_PRINTER=pdf:... prints through the PDF printer
}

// Shows the message and waits; true to try again, false when the user pressed ESC.
bool PrinterChannel::printer_error() {
  TextScreen& t = s_.machine().screen();
  SavedRows saved;
  saved.save(t);
  int cur_row, cur_col;
  s_.get_cursor(cur_row, cur_col);

  s_.clear_window(1, 11, 1, 79);
  s_.write_at(1, 11, kPrinterError, 0x60);
  // The printer command's own words below it, as far as the row holds them.
  if (const std::string why = s_.machine().printer().error_text(); !why.empty()) {
    s_.clear_window(2, 11, 2, 79);
    s_.write_at(2, 11, std::string_view(ui::screen_text(why)).substr(0, 69), 0x06);
  }
  s_.set_cursor(24, 11);
  s_.write_repeated(' ', 69, 0x06);
  s_.write_at(24, 12, kPressAnyKey, 0x0A);
  s_.write_string(" ", 0x06);
  s_.write_string(kEscKey, 0x60);
  s_.write_string(kToAbort, 0x06);

  const bool retry = !s_.timed_key_wait(kErrorWaitCount);

  saved.restore(t);
  s_.set_cursor(cur_row, cur_col);
  return retry;
}

bool PrinterChannel::poll() {
  if (aborted_) return false;
  Printer& p = s_.machine().printer();
  for (;;) {
    const std::uint8_t st = p.status();
    if (failed(st)) {
      if (!stand_by_error()) return false;
      continue;
    }
    if (!(st & 0x80)) {  // busy
      s_.machine().sleep(kBusyPoll);
      continue;
    }
    return true;
  }
}

bool PrinterChannel::stand_by_error() {
  Printer& p = s_.machine().printer();
  if (!printer_error()) {
    // The run is given up: what the printer has not printed yet goes with it.
    p.cancel();
    aborted_ = true;
    return false;
  }
  p.retry();
  return true;
}

bool PrinterChannel::send_byte(std::uint8_t b) {
  if (b == '\n' && auto_line_feed_) return !aborted_;
  if (!poll()) return false;
  // Taken, since the status before it read ready; a failure it causes shows at the next poll.
  (void)s_.machine().printer().send(b);
  return true;
}

bool PrinterChannel::send(std::span<const std::uint8_t> bytes) {
  // Byte by byte as send_byte goes, but each run the printer takes while it stays ready is
  // handed over at once; a byte it is not ready for goes through send_byte and its waits.
  Printer& p = s_.machine().printer();
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (aborted_) return false;
    std::size_t end = bytes.size();
    if (auto_line_feed_) end = static_cast<std::size_t>(std::find(bytes.begin() + static_cast<std::ptrdiff_t>(i), bytes.end(), '\n') - bytes.begin());
    if (end == i) {  // a line feed the printer makes itself
      ++i;
      continue;
    }
    i += p.send_while_ready(bytes.subspan(i, end - i));
    if (i < end) {
      if (!send_byte(bytes[i])) return false;
      ++i;
    }
  }
  return !aborted_;
}

bool PrinterChannel::send(std::string_view text) {
  return send(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

bool PrinterChannel::send_line(std::span<const std::uint8_t> bytes, std::size_t& used) {
  used = 0;
  while (used < bytes.size()) {
    std::uint8_t b = bytes[used];
    if (!send_byte(b)) return false;
    ++used;
    if (b == '\n') break;
  }
  return !aborted_;
}

bool PrinterChannel::new_line() { return send_byte('\r') && send_byte('\n'); }

bool PrinterChannel::flush() {
  Printer& p = s_.machine().printer();
  for (;;) {
    if (aborted_) return false;
    if (!failed(p.flush())) return true;
    if (!stand_by_error()) return false;
  }
}

}  // namespace qs::listops
