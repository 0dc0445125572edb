#include "ui/directory_prompt.h"

#include <array>
#include <climits>
#include <string_view>

#include "ui/directory.h"
#include "ui/field_editor.h"
#include "vocabulary/cp437.h"

namespace qs::ui {
namespace {

constexpr int kPromptCol = 12;
constexpr int kPromptFieldCol = 23;  // after "Directory: "
constexpr int kPromptFieldWidth = 75 - kPromptFieldCol;  // to column 74, the prompt line's end
#ifdef PATH_MAX
constexpr int kPathLimit = PATH_MAX - 1;  // the longest path the system takes
#else
constexpr int kPathLimit = 4095;
#endif
constexpr std::string_view kErr = "ERR";
constexpr int kListTop = kListingTop;
constexpr int kListRows = kListingRows;

void blank_prompt_line(ScreenUnit& s) {
  s.set_cursor(0, kPromptCol);
  s.write_repeated(' ', 63, attr::kNormal);
}

// The cells a directory listing covers: rows 9 to 22 of the working area and the bottom line.
// The prompt keeps them as it found them, so that a listing asked for inside it goes with it.
class ListingCover {
 public:
  explicit ListingCover(TextScreen& screen) : screen_(screen) {
    std::size_t i = 0;
    for_each_cell([&](int r, int c) { cells_[i++] = screen_.at(r, c); });
  }
  void restore() {
    std::size_t i = 0;
    for_each_cell([&](int r, int c) { screen_.put(r, c, cells_[i++]); });
  }

 private:
  template <typename F>
  static void for_each_cell(F f) {
    for (int r = kListTop; r < kListTop + kListRows; ++r)
      for (int c = 12; c <= 74; ++c) f(r, c);
    for (int c = 11; c <= 79; ++c) f(24, c);
  }
  TextScreen& screen_;
  std::array<Cell, kListRows * 63 + 69> cells_{};
};

}  // namespace

void change_directory_prompt(Dialogue& d) {
  ScreenUnit& s = d.screen();
  Disk& disk = d.machine().disk();
  ListingCover cover(d.machine().screen());
  for (;;) {
    const std::string& current = current_directory_text(disk);
    // Shown in the suite's character set; a path that maps back unchanged is edited as shown.
    const std::string shown = screen_text(current);
    std::string text = shown;
    blank_prompt_line(s);
    s.write_at(0, kPromptCol, "Directory: ", attr::kNormal);
    // A path of any length the system takes scrolls within the field.
    if (edit_scrolling_field(d, text, 0, kPromptFieldCol, kPromptFieldWidth, kPathLimit, attr::kHighlight,
                             field::kFileName | field::kNoEndKeys) == InputEnd::Escaped) {
      break;
    }
    // ENTER or F7: the change is made with what was typed; only ESC leaves without one.
    std::string name = text == shown ? current : cp437::to_utf8(text);
    std::string before = disk.current_directory();
    if (change_directory(disk, name)) {
      // Refused after all (the user left the data lock's wait): back where it was, which exists.
      if (d.directory_changed && !d.directory_changed()) (void)disk.change_directory(before);
      break;
    }
    // "ERR" right after the typed name: the end of a long one stays in view with it.
    std::size_t room = static_cast<std::size_t>(kPromptFieldWidth) - kErr.size();
    std::string end = text.size() > room ? text.substr(text.size() - room) : text;
    s.set_cursor(0, kPromptFieldCol);
    s.write_repeated(' ', kPromptFieldWidth, attr::kNormal);
    s.write_at(0, kPromptFieldCol, end, attr::kHighlight);
    s.write_string(kErr, attr::kNormal);
    s.two_tone_alert();
    s.timed_key_wait(14);
  }
  blank_prompt_line(s);
  s.save_cursor();
  cover.restore();
  s.restore_cursor();
  d.directory_listing_shown = 0;
}

InputEnd edit_file_name(Dialogue& d, std::string& text, int row, int col, int max_len, std::uint8_t attr,
                        std::uint8_t options) {
  for (;;) {
    int r = row, c = col;
    d.screen().set_cursor(row, col);
    const InputEnd end = edit_field(d, text, r, c, max_len, attr, options | field::kFileName);
    if (end != InputEnd::ChangeDirectory) return end;
    const bool listing = d.directory_listing_shown != 0;
    change_directory_prompt(d);
    if (listing) {
      // A listing shown before F7 belongs to the directory left: it goes, and F9 shows the new one.
      d.screen().clear_window(9, 12, 22, 74);
      d.clear_bottom_line();
    }
    d.screen().set_cursor(row, col);
    d.screen().write_text_in_area(text, attr);
  }
}

}  // namespace qs::ui
