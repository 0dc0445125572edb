// The screen and keyboard unit every suite program draws and reads through: the write position,
// the attribute mapping for monochrome and colour displays, strings that wrap by screen area,
// recolouring, the timed key wait, key polling and the two alert tones. It works over the
// machine's text screen cell by cell, as the PC's BIOS video services did.
//
// Attribute mapping: an attribute with any background bit (0x70) becomes its blink bit plus the
// highlight attribute (0x70 monochrome, 0x02 colour); any other attribute gets the foreground
// mask ORed in (0x07 monochrome, 0 colour). The line feed switch uses the variant without the
// foreground mask.
#pragma once

#include <cstdint>
#include <string_view>

#include "vocabulary/key.h"
#include "platform/machine.h"
#include "ui/store_notices.h"

namespace qs::ui {

// The screen unit is also what the card store reports through in the suite's programs: its
// notices are the help-line messages and indicators below (store_notices.cpp).
class ScreenUnit : public StoreNotices {
 public:
  enum class Mapping { Standard, NoForegroundMask };

  explicit ScreenUnit(Machine& m, Mapping mapping = Mapping::Standard);

  Machine& machine() { return m_; }

  // Reads the video mode, sets the highlight attribute and foreground mask, and switches Num
  // Lock and Caps Lock off.
  void video_setup();
  std::uint8_t read_keyboard_flags() { return m_.keyboard_flags(); }
  void cursor_shape(bool on);

  void scroll_up(int top, int left, int bottom, int right);
  void scroll_down(int top, int left, int bottom, int right);
  void clear_window(int top, int left, int bottom, int right);
  void clear_screen() { clear_window(0, 0, 24, 79); }

  void two_tone_alert();
  void low_buzz();

  void save_cursor();
  void restore_cursor();
  void get_cursor(int& row, int& col) const;
  int row() const { return row_; }
  int col() const { return col_; }

  void recolour(int count, std::uint8_t attr);
  void write_char(std::uint8_t ch, std::uint8_t attr);
  void set_cursor(int row, int col);
  void write_repeated(std::uint8_t ch, int count, std::uint8_t attr);
  // Wraps after column 79 to column 0 of the next row.
  void write_string(std::string_view text, int& row, int& col, std::uint8_t attr);
  void write_string(std::string_view text, std::uint8_t attr);
  // Wraps by the area of the start column: 0-10 (legend), 11-74 (working area: to column 12),
  // 75-79 (status column: to column 76).
  void write_text_in_area(std::string_view text, int& row, int& col, std::uint8_t attr);
  void write_text_in_area(std::string_view text, std::uint8_t attr);
  // Convenience: set the cursor, then write.
  void write_at(int row, int col, std::string_view text, std::uint8_t attr);

  // Waits for a key at most 9 x count ticks; the key is consumed. True when it was ESC.
  bool timed_key_wait(unsigned count);
  // Lets a notice stand at most 9 x count ticks, or until a key is typed; the key is left for
  // whoever reads next, so a notice in the middle of typing never swallows what is typed.
  void notice_wait(unsigned count);
  // No key: key type None, code unchanged. Else the key goes to key type and key code.
  void poll_key();

  std::uint8_t map_attribute(std::uint8_t attr) const;
  std::uint8_t highlight_attribute() const { return highlight_; }
  bool monochrome() const { return video::is_monochrome(m_.video_mode()); }

  // State owned by the calling program and written by the unit. How an input ended is what the
  // input returns; the escape flag is not that. It says that work was stopped from inside a call
  // of the store or the disk, where no input of the caller's ends: the disk-error handler gave
  // up, the disk-space check found no room, a store notice's wait was left with ESC. It stays
  // set across that call for the caller (the selection's segment loop) to take in.
  std::uint8_t escape_flag = 0;
  KeyType key_type = KeyType::None;
  std::uint8_t key_code = 0;
  Key key() const { return {key_type, key_code}; }

  void disk_full() override;
  void disk_full_pause() override;
  void not_card_file(std::string_view name) override;
  void not_written(std::string_view name, std::uint16_t code) override;
  void damaged_zip_left_out(int count) override;
  void saving_work() override;
  void save_incomplete(std::string_view why, std::string_view held) override;
  void changes_still_held(std::string_view held, std::string_view unreadable, bool waits) override;
  void holding_target_refused(std::string_view held) override;
  void change_buffer_warning() override;
  void not_enough_space() override;
  void work_begins(Work w) override;
  void work_ends(Work w) override;
  void files_in_use() override;
  bool wants_to_leave() override;
  void files_free() override;

 private:
  void put(int row, int col, std::uint8_t ch, std::uint8_t mapped_attr);
  void wrap_write(std::string_view text, int& row, int& col, std::uint8_t attr, int limit, int wrap_to);

  Machine& m_;
  Mapping mapping_;
  std::uint8_t highlight_ = 0x02;
  std::uint8_t fg_mask_ = 0x00;
  int row_ = 0;
  int col_ = 0;
  int saved_row_ = 0;
  int saved_col_ = 0;
  std::uint8_t saved_start_ = 6;
  std::uint8_t saved_end_ = 7;
};

}  // namespace qs::ui
