#include "ui/directory.h"

#include <algorithm>
#include <array>
#include <climits>
#include <vector>

#include "vocabulary/cp437.h"
#include "ui/field_editor.h"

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
constexpr int kListTop = 9;
constexpr int kListRows = 14;
constexpr int kListCols[] = {12, 28, 44, 60};
constexpr std::size_t kListNameWidth = 15;  // a blank stays between the columns
constexpr std::size_t kNoteWidth = 63;      // columns 12 to 74
constexpr char kCutMark = '\xAF';           // », the end of a name cut in the listing
constexpr std::size_t kBottomLineWidth = 68;  // columns 12 to 79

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

std::string current_directory_text(Disk& disk) { return disk.current_directory(); }

bool change_directory(Disk& disk, std::string_view name) {
  // "/" alone is the root; any other name needs at least a drive and a colon, or a backslash
  // and a directory.
  if (name.empty() || (name.size() < 2 && name != "/")) return false;
  return static_cast<bool>(disk.change_directory(name));
}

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
    s.escape_flag = 0;
  }
  blank_prompt_line(s);
  s.save_cursor();
  cover.restore();
  s.restore_cursor();
  d.directory_listing_shown = 0;
}

std::string free_space_digits(std::uint64_t bytes) { return bytes == 0 ? std::string() : std::to_string(bytes); }

std::string screen_text(std::string_view name) {
  std::string plain(name);
  // Control characters show as "?", as ls shows them; UTF-8 never uses these bytes otherwise.
  for (char& c : plain) {
    unsigned char b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) c = '?';
  }
  return cp437::from_utf8(plain);
}

void directory_listing(Dialogue& d) {
  ScreenUnit& s = d.screen();
  Disk& disk = d.machine().disk();
  s.save_cursor();
  std::string dir = screen_text(current_directory_text(disk));
  std::uint64_t free = 0;
  if (!disk.free_space(free)) free = 0;
  std::string tail = " " + free_space_digits(free) + " Bytes free";
  // The bottom line holds 68 characters; a longer path shows its end, where the user is.
  if (dir.size() + tail.size() > kBottomLineWidth) {
    std::size_t keep = kBottomLineWidth > tail.size() + 3 ? kBottomLineWidth - tail.size() - 3 : 0;
    dir = "..." + dir.substr(dir.size() - std::min(keep, dir.size()));
  }
  d.clear_bottom_line();
  s.write_at(24, 12, dir + tail, attr::kNormal);
  std::vector<std::string> names;
  if (disk.list_files(names)) {
    // The suite's own lock file is not one of the user's files.
    std::erase(names, std::string(kDataLockName));
    // A note takes the last row.
    const std::size_t rows = d.listing_note.empty() ? kListRows : kListRows - 1;
    std::size_t shown = std::min<std::size_t>(names.size(), rows * 4);
    for (std::size_t i = 0; i < shown; ++i) {
      int row = kListTop + static_cast<int>(i % rows);
      int col = kListCols[i / rows];
      std::string shown = screen_text(names[i]);
      // A name longer than its column is cut, and marked so, so that it is not taken for a whole
      // name that could be typed as shown.
      if (shown.size() > kListNameWidth) shown = shown.substr(0, kListNameWidth - 1) + kCutMark;
      s.write_at(row, col, shown, attr::kNormal);
    }
  }
  if (!d.listing_note.empty()) {
    s.write_at(kListTop + kListRows - 1, kListCols[0], std::string_view(d.listing_note).substr(0, kNoteWidth),
               attr::kNormal);
  }
  s.restore_cursor();
}

}  // namespace qs::ui
