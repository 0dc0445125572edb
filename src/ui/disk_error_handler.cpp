#include "ui/disk_error_handler.h"

#include <string_view>

#include "ui/indicators.h"

namespace qs::ui {
namespace {

struct CriticalErrorRule {
  bool silent_retries;    // tried again without a word first
  std::string_view text;  // the message, or empty for none
  bool retry_after;       // a key after the message tries again
};

CriticalErrorRule rule_for(std::uint8_t code) {
  switch (code) {
    case 0: return {false, "DISK WRITE PROTECTED-REMOVE TAB-PRESS A KEY", true};
    case 2: return {false, "DISK DRIVE NOT READY-CLOSE DOOR-PRESS A KEY", true};
    case 4: return {true, "DISK DATA ERROR", false};
    case 6: return {true, "DISK SEEK ERR-PRESS A KEY TO RETRY", true};
    case 7: return {true, "UNKNOWN MEDIA-REPLACE DISKETTE-PRESS A KEY", true};
    case 8: return {true, "DISK SECTOR ERROR-PRESS A KEY TO RETRY", true};
    case 10:
    case 11: return {true, "DISK DATA ERROR", false};
    case 12: return {true, "GENERAL DISK FAILURE", false};
    default: return {true, "", false};  // 1, 3, 5, 9, 13 and up
  }
}

// Silent retries end when the count across the run reaches this.
constexpr std::uint8_t kSilentRetryLimit = 4;
constexpr unsigned kRetryWaitCount = 240;  // about two minutes
constexpr unsigned kGiveUpWaitCount = 60;  // about half a minute

}  // namespace

std::string_view critical_error_message(std::uint8_t code) { return rule_for(code).text; }

CriticalAnswer handle_critical_error(Dialogue& d, std::uint8_t code) {
  ScreenUnit& s = d.screen();
  CriticalErrorRule rule = rule_for(code);
  if (rule.silent_retries) {
    ++d.retry_count;
    if (d.retry_count < kSilentRetryLimit) return CriticalAnswer::Retry;
  }
  // The handler runs in the middle of any screen: it leaves the cursor where it found it.
  s.save_cursor();
  int write_row = s.row(), write_col = s.col();
  int cursor_row, cursor_col;
  s.get_cursor(cursor_row, cursor_col);
  d.clear_help_lines();
  show_indicator(s, Indicator::Err, true);
  s.write_at(1, 12, rule.text, attr::kHighlight);
  bool retry = false;
  if (rule.retry_after) {
    d.press_any_key_line();
    retry = !s.timed_key_wait(kRetryWaitCount);  // a timeout counts as a key
    d.clear_help_lines();
    d.clear_bottom_line();
  } else {
    s.timed_key_wait(kGiveUpWaitCount);
  }
  show_indicator(s, Indicator::Err, false);
  d.retry_count = retry ? 1 : 0;
  // A given-up operation fails inside the disk's call; its caller learns of the stop here.
  s.escape_flag = retry ? 0 : 1;
  s.restore_cursor();
  s.set_cursor(write_row, write_col);
  s.machine().screen().set_cursor(cursor_row, cursor_col);
  return retry ? CriticalAnswer::Retry : CriticalAnswer::Fail;
}

void install_disk_error_handler(Dialogue& d) {
  d.retry_count = 0;
  d.machine().disk().set_critical_error_handler([&d](std::uint8_t code) { return handle_critical_error(d, code); });
  d.handler_installed_ = true;
}

}  // namespace qs::ui
