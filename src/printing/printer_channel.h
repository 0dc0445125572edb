// The printer channel: every byte the suite prints goes through it. Before each byte the
// printer status is polled: busy waits, out of paper or an I/O error shows "PRINTER ERROR" with
// "PRESS ANY KEY TO CONTINUE..." and "ESC to abort." and waits for a key (about fifty seconds at
// most); any key or the timeout tries again, ESC aborts the output. Taking the printer off line
// is how a user stops a long run. A line feed is left out when the printer feeds a line by
// itself on carriage return (the auto line feed byte of PRNPARAM.CFS). A run ends with flush(),
// which reports a failed last write the same way: no run counts as printed unless its last byte
// reached the device. The list operations' label, letter and list runs and the typewriter's
// PRINT use it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "ui/screen_unit.h"

namespace qs::listops {

class PrinterChannel {
 public:
  // auto_line_feed: the auto line feed byte of PRNPARAM.CFS is 1.
  PrinterChannel(ui::ScreenUnit& s, bool auto_line_feed);

  bool auto_line_feed() const { return auto_line_feed_; }
  void set_auto_line_feed(bool on) { auto_line_feed_ = on; }

  // Each returns false when the user aborted; once aborted, the channel sends nothing more.
  [[nodiscard]] bool send_byte(std::uint8_t b);
  [[nodiscard]] bool send(std::span<const std::uint8_t> bytes);
  [[nodiscard]] bool send(std::string_view text);
  // Sends bytes up to and including the first line feed (all of them when there is none);
  // `used` tells how many bytes of the span were taken.
  [[nodiscard]] bool send_line(std::span<const std::uint8_t> bytes, std::size_t& used);
  // Carriage return and line feed.
  bool new_line();
  // Waits until the printer is ready; false when the user aborted.
  bool poll();

  bool aborted() const { return aborted_; }
  // Puts everything sent out to the device (the end of a run). A write that fails shows
  // "PRINTER ERROR" as a poll does; false when the user then aborted.
  [[nodiscard]] bool flush();

 private:
  bool printer_error();
  // The printer reported an error: the message, then a retry, or (ESC) the abort of the run.
  bool stand_by_error();

  ui::ScreenUnit& s_;
  bool auto_line_feed_;
  bool aborted_ = false;
};

}  // namespace qs::listops
