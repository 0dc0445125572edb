#include "ui/directory.h"

#include <algorithm>
#include <vector>

#include "ui/field_editor.h"

namespace qs::ui {
namespace {

constexpr int kPromptCol = 12;
constexpr int kPromptFieldCol = 23;  // after "Directory: "
constexpr int kPromptMinLength = 64;
constexpr int kListTop = 9;
constexpr int kListRows = 14;
constexpr int kListCols[] = {12, 28, 44, 60};
constexpr std::size_t kListNameWidth = 15;  // a blank stays between the columns
constexpr std::size_t kBottomLineWidth = 68;  // columns 12 to 79

// Where the text position i of a field that starts at (row, col) in the working area lies.
void area_position(int row, int col, std::size_t i, int& out_row, int& out_col) {
  out_row = row;
  out_col = col;
  for (std::size_t k = 0; k < i; ++k) {
    if (++out_col > 74) {
      out_col = 12;
      ++out_row;
    }
  }
}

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
  int lowest_row = 0;
  for (;;) {
    std::string text = current_directory_text(disk);
    s.set_cursor(0, kPromptCol);
    s.write_repeated(' ', 63, attr::kNormal);
    s.write_at(0, kPromptCol, "Directory: ", attr::kNormal);
    s.write_text_in_area(text, attr::kHighlight);
    int row = 0, col = kPromptFieldCol;
    s.set_cursor(row, col);
    // A long path is never cut: the field grows to hold it.
    int max_len = std::clamp(static_cast<int>(text.size()), kPromptMinLength, 255);
    edit_field(d, text, row, col, max_len, attr::kHighlight, field::kFileName | field::kNoEndKeys);
    int end_row, end_col;
    area_position(0, kPromptFieldCol, std::max<std::size_t>(text.size(), 1), end_row, end_col);
    lowest_row = std::max(lowest_row, end_row);
    if (d.escaped()) break;
    if (d.change_directory) continue;  // F7 in the prompt itself: start it again
    std::string before = disk.current_directory();
    if (change_directory(disk, text)) {
      // Refused after all (the user left the data lock's wait): back where it was, which exists.
      if (d.directory_changed && !d.directory_changed()) (void)disk.change_directory(before);
      break;
    }
    area_position(0, kPromptFieldCol, text.size(), end_row, end_col);
    s.set_cursor(end_row, end_col);
    s.write_text_in_area("ERR", attr::kNormal);
    s.two_tone_alert();
    s.timed_key_wait(14);
    s.escape_flag = 0;
  }
  s.set_cursor(0, kPromptCol);
  s.write_repeated(' ', 63, attr::kNormal);
  if (lowest_row > 0) {
    // A long path ran into the help lines: put the help back.
    d.clear_help_lines();
    d.show_help(d.help_number);
  }
}

std::string free_space_digits(std::uint64_t bytes) { return bytes == 0 ? std::string() : std::to_string(bytes); }

void directory_listing(Dialogue& d) {
  ScreenUnit& s = d.screen();
  Disk& disk = d.machine().disk();
  s.save_cursor();
  std::string dir = current_directory_text(disk);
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
    std::size_t shown = std::min<std::size_t>(names.size(), kListRows * 4);
    for (std::size_t i = 0; i < shown; ++i) {
      int row = kListTop + static_cast<int>(i % kListRows);
      int col = kListCols[i / kListRows];
      s.write_at(row, col, std::string_view(names[i]).substr(0, kListNameWidth), attr::kNormal);
    }
  }
  s.restore_cursor();
}

}  // namespace qs::ui
