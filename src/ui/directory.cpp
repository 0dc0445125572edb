#include "ui/directory.h"

#include <algorithm>
#include <array>
#include <vector>

#include "vocabulary/cp437.h"

namespace qs::ui {
namespace {

constexpr int kListTop = kListingTop;
constexpr int kListRows = kListingRows;
constexpr int kListCols[] = {12, 28, 44, 60};
constexpr std::size_t kListNameWidth = 15;  // a blank stays between the columns
constexpr std::size_t kNoteWidth = 63;      // columns 12 to 74
constexpr char kCutMark = '\xAF';           // », the end of a name cut in the listing
constexpr std::size_t kBottomLineWidth = 68;  // columns 12 to 79

}  // namespace

std::string current_directory_text(Disk& disk) { return disk.current_directory(); }

bool change_directory(Disk& disk, std::string_view name) {
  // "/" alone is the root; any other name needs at least a drive and a colon, or a backslash
  // and a directory.
  if (name.empty() || (name.size() < 2 && name != "/")) return false;
  return static_cast<bool>(disk.change_directory(name));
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
