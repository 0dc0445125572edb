// The card store's notices in the suite's programs: the help-line messages (store_messages.h,
// file_messages.h) and the status column's indicators.
#include "vocabulary/key.h"
#include "ui/file_messages.h"
#include "ui/indicators.h"
#include "ui/screen_unit.h"
#include "ui/store_messages.h"

namespace qs::ui {
namespace {

constexpr unsigned kDiskFullWait = 16;  // about eight seconds, or until a key

Indicator indicator_of(StoreNotices::Work w) { return w == StoreNotices::Work::Wait ? Indicator::Wait : Indicator::Busy; }

// A notice comes in the middle of the store's work: an ESC that ends its wait reaches the
// store's caller, after the store's call, through the escape flag.
void stop_if(ScreenUnit& s, bool escaped) {
  if (escaped) s.escape_flag = 1;
}

}  // namespace

void ScreenUnit::disk_full() { ui::disk_full(*this); }
void ScreenUnit::disk_full_pause() { stop_if(*this, timed_key_wait(kDiskFullWait)); }
void ScreenUnit::not_card_file(std::string_view name) { stop_if(*this, show_not_card_file(*this, name)); }
void ScreenUnit::not_written(std::string_view name, std::uint16_t code) { stop_if(*this, show_not_written(*this, name, code)); }
void ScreenUnit::damaged_zip_left_out(int count) { stop_if(*this, show_damaged_zip_left_out(*this, count)); }
void ScreenUnit::saving_work() { show_saving_work(*this); }
void ScreenUnit::save_incomplete(std::string_view why, std::string_view held) {
  stop_if(*this, show_save_incomplete(*this, why, held));
}
void ScreenUnit::changes_still_held(std::string_view held, std::string_view unreadable, bool waits) {
  show_changes_still_held(*this, held, unreadable, waits);
}
void ScreenUnit::holding_target_refused(std::string_view held) { stop_if(*this, show_holding_target_refused(*this, held)); }
void ScreenUnit::change_buffer_warning() { show_change_buffer_warning(*this); }

void ScreenUnit::not_enough_space() {
  two_tone_alert();
  (void)show_not_enough_space(*this);
  escape_flag = 1;  // the work that needed the room does not start
}

void ScreenUnit::work_begins(Work w) { show_indicator(*this, indicator_of(w), true); }
void ScreenUnit::work_ends(Work w) { show_indicator(*this, indicator_of(w), false); }

void ScreenUnit::files_in_use() {
  clear_window(1, 11, 2, 75);
  write_at(1, 12, "THE FILES ARE IN USE BY ANOTHER QUILLSET PROGRAM.", 0x60);
  write_at(2, 12, "WAITING UNTIL THEY ARE FREE - PRESS ESC TO LEAVE.", 0x06);
  machine().present();
}

bool ScreenUnit::wants_to_leave() {
  poll_key();
  if (key_type == KeyType::Ordinary && key_code == keycode::kEsc) return true;
  machine().present();
  return false;
}

void ScreenUnit::files_free() { clear_window(1, 11, 2, 75); }

}  // namespace qs::ui
