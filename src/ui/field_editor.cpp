#include "ui/field_editor.h"

#include <algorithm>
#include <optional>

#include "vocabulary/cp437.h"
#include "ui/directory.h"

namespace qs::ui {
namespace {

// The screen area a field wraps in, chosen by its start column.
struct WrapArea {
  int left;
  int right;
};

WrapArea area_of(int col) {
  if (col <= 10) return {0, 10};
  if (col <= 74) return {12, 74};
  return {76, 79};
}

class FieldEditor {
 public:
  // view_width 0: the field wraps in its area; above 0: it keeps to one row of that many cells
  // and scrolls the text through them.
  FieldEditor(Dialogue& d, std::string& text, int row, int col, int max_len, std::uint8_t attr,
              std::uint8_t options, int view_width = 0)
      : d_(d), s_(d.screen()), text_(text), row0_(row), col0_(col), max_len_(max_len), attr_(attr),
        options_(options), kind_(options & field::kKindMask), area_(area_of(col)), view_(view_width) {}

  InputEnd run() {
    d_.insert_off();
    d_.directory_listing_shown = 0;
    std::optional<InputEnd> end;
    while (!end) {
      if (scrolling()) show_view();
      place_cursor();
      Key k = d_.read_key();
      end = k.type == KeyType::Ordinary ? ordinary_key(k.code) : extended_key(k.code);
    }
    while (!text_.empty() && text_.back() == ' ') text_.pop_back();
    if (scrolling()) {
      // The field is left showing the start of the text, as it was offered.
      pos_ = 0;
      show_view();
    }
    d_.insert_off();
    return *end;
  }

 private:
  bool scrolling() const { return view_ > 0; }

  // Scrolls so that the cursor's place is in view, then draws the cells of the view: the text
  // in the field's attribute, blanks after it.
  void show_view() {
    const std::size_t width = static_cast<std::size_t>(view_);
    if (pos_ < first_shown_) first_shown_ = pos_;
    if (pos_ >= first_shown_ + width) first_shown_ = pos_ - width + 1;
    TextScreen& scr = d_.machine().screen();
    for (std::size_t k = 0; k < width; ++k) {
      std::size_t i = first_shown_ + k;
      int col = col0_ + static_cast<int>(k);
      if (col >= TextScreen::kMaxCols) break;
      if (i < text_.size()) {
        scr.put(row0_, col, Cell{static_cast<std::uint8_t>(text_[i]), s_.map_attribute(attr_)});
      } else {
        scr.put(row0_, col, Cell{' ', s_.map_attribute(attr::kNormal)});
      }
    }
  }

  void position_of(std::size_t i, int& row, int& col) const {
    if (scrolling()) {
      row = row0_;
      col = col0_ + static_cast<int>(i - std::min(i, first_shown_));
      return;
    }
    row = row0_;
    col = col0_;
    for (std::size_t k = 0; k < i; ++k) step(row, col);
  }
  void step(int& row, int& col) const {
    if (++col > area_.right) {
      col = area_.left;
      ++row;
    }
  }
  void place_cursor() {
    int r, c;
    position_of(pos_, r, c);
    s_.set_cursor(r, c);
  }
  void alert() { s_.two_tone_alert(); }

  bool file_name_field() const { return (options_ & field::kFileName) != 0; }
  bool end_keys_refused() const { return (options_ & field::kNoEndKeys) != 0; }
  bool keep_value() const { return (options_ & field::kKeepValue) != 0; }

  // From (row, col) to the area's right edge every cell takes the contents of the cell n places
  // to its right; the freed cells at the end get a blank (a double line on the border rows of
  // the working-area box).
  void delete_cells(int row, int col, int n) {
    TextScreen& scr = d_.machine().screen();
    if (row < 0 || row >= TextScreen::kRows) return;
    std::uint8_t start = scr.cursor_start(), end = scr.cursor_end();
    scr.set_cursor_shape(start | 0x20, end);
    for (int c = col; c <= area_.right; ++c) {
      if (c + n <= area_.right) {
        scr.put(row, c, scr.at(row, c + n));
      } else {
        std::uint8_t fill = (row == 3 || row == 23) ? 205 : ' ';
        scr.put(row, c, Cell{fill, s_.map_attribute(attr::kNormal)});
      }
    }
    scr.set_cursor_shape(start, end);
  }
  // From the area's right edge back to col + n every cell takes the contents of the cell n
  // places to its left; the cells at col keep theirs for the caller to overwrite.
  void insert_cells(int row, int col, int n) {
    TextScreen& scr = d_.machine().screen();
    if (row < 0 || row >= TextScreen::kRows) return;
    for (int c = area_.right; c >= col + n; --c) scr.put(row, c, scr.at(row, c - n));
  }

  void write_from(std::size_t from) {
    int r, c;
    position_of(from, r, c);
    for (std::size_t i = from; i < text_.size(); ++i) {
      s_.set_cursor(r, c);
      s_.write_char(static_cast<std::uint8_t>(text_[i]), attr_);
      step(r, c);
    }
  }

  // Removes the value from the screen row by row and empties the text.
  void clear_field() {
    if (scrolling()) {
      text_.clear();
      pos_ = 0;
      return;
    }
    std::size_t i = 0;
    while (i < text_.size()) {
      int r, c;
      position_of(i, r, c);
      int on_row = std::min<int>(static_cast<int>(text_.size() - i), area_.right - c + 1);
      delete_cells(r, c, on_row);
      i += static_cast<std::size_t>(on_row);
    }
    text_.clear();
    pos_ = 0;
  }

  void delete_under_cursor() {
    if (scrolling()) {
      text_.erase(pos_, 1);
      return;
    }
    int r, c, last_r, last_c;
    position_of(pos_, r, c);
    position_of(text_.size() - 1, last_r, last_c);
    text_.erase(pos_, 1);
    delete_cells(r, c, 1);
    if (last_r > r) {
      // The value wraps: the rest follows from the cursor, and its old last cell goes.
      write_from(pos_);
      int er, ec;
      position_of(text_.size(), er, ec);
      delete_cells(er, ec, 1);
    }
  }

  // A key that goes on editing returns nothing; a key that ends the input, how it ended.
  std::optional<InputEnd> extended_key(std::uint8_t code) {
    switch (code) {
      case scan::kF7:
        if (!file_name_field()) break;
        return InputEnd::ChangeDirectory;
      case scan::kF8:
        return std::nullopt;  // the key reader has toggled the help
      case scan::kF9:
        if (!file_name_field()) break;
        s_.clear_window(9, 12, 22, 74);
        if (!d_.directory_listing_shown) directory_listing(d_);
        else d_.clear_bottom_line();
        d_.directory_listing_shown ^= 1;
        return std::nullopt;
      case scan::kPgUp:
      case scan::kPgDn:
        if (end_keys_refused()) break;
        if (d_.confirm(ConfirmKind::FinishedCard)) {
          return code == scan::kPgUp ? InputEnd::CardFinishedBack : InputEnd::CardFinished;
        }
        return std::nullopt;
      case scan::kEnd:
        if (end_keys_refused()) break;
        if (d_.confirm(ConfirmKind::FinishedFile)) return InputEnd::FileFinished;
        return std::nullopt;
      case scan::kLeft:
        if (pos_ == 0) break;
        --pos_;
        return std::nullopt;
      case scan::kRight:
        first_key_ = false;
        if (pos_ >= text_.size()) break;
        ++pos_;
        return std::nullopt;
      case scan::kIns:
        first_key_ = false;  // the key reader has switched insert mode
        return std::nullopt;
      case scan::kDel:
        if (first_key_ && !keep_value()) {
          clear_field();
          first_key_ = false;
          return std::nullopt;
        }
        first_key_ = false;
        if (pos_ >= text_.size()) break;
        delete_under_cursor();
        return std::nullopt;
      default:
        break;
    }
    alert();
    return std::nullopt;
  }

  std::optional<InputEnd> ordinary_key(std::uint8_t code) {
    if (code == keycode::kEnter) return InputEnd::Entered;
    if (code == keycode::kEsc) return InputEnd::Escaped;
    if (code == keycode::kBackspace) {
      if (pos_ == 0) alert();
      else --pos_;
      return std::nullopt;
    }
    // Beyond the printable ASCII, a text field takes the PC's letters (typed in UTF-8 on the
    // terminal, they arrive as their code page 437 bytes). A file name does too, as the directory
    // listing shows them: the disk names the file in UTF-8.
    bool pc_letter = cp437::is_typed_character(code) && kind_ != field::kDigits;
    if ((code < 32 || code > 126) && !pc_letter) {
      alert();
      return std::nullopt;
    }
    // The comma that ends a kind-1 input needs no room: it is not stored.
    if (kind_ == field::kCommaEnds && code == ',') return InputEnd::Entered;
    type_character(code);
    return std::nullopt;
  }

  void type_character(std::uint8_t ch) {
    bool insert = d_.insert_flag != 0;
    std::size_t max = static_cast<std::size_t>(max_len_);
    bool room = insert ? text_.size() < max : pos_ < max;
    if (!room) {
      alert();
      return;
    }
    if (kind_ == field::kDigits) {
      bool digit = ch >= '0' && ch <= '9';
      bool sign = (ch == '+' || ch == '-') && first_key_;
      if (!digit && !sign) {
        alert();
        return;
      }
    }
    if (first_key_ && !keep_value()) clear_field();
    first_key_ = false;
    if (scrolling()) {
      if (pos_ >= text_.size()) text_.push_back(static_cast<char>(ch));
      else if (insert) text_.insert(text_.begin() + static_cast<std::ptrdiff_t>(pos_), static_cast<char>(ch));
      else text_[pos_] = static_cast<char>(ch);
      ++pos_;
      return;
    }
    int r, c;
    position_of(pos_, r, c);
    if (pos_ >= text_.size()) {
      text_.push_back(static_cast<char>(ch));
      insert_cells(r, c, 1);
      s_.set_cursor(r, c);
      s_.write_char(ch, attr_);
    } else if (insert) {
      int er, ec;
      position_of(text_.size(), er, ec);
      insert_cells(er, ec, 1);
      text_.insert(text_.begin() + static_cast<std::ptrdiff_t>(pos_), static_cast<char>(ch));
      write_from(0);
    } else {
      text_[pos_] = static_cast<char>(ch);
      s_.set_cursor(r, c);
      s_.write_char(ch, attr_);
    }
    ++pos_;
    return;
  }

  Dialogue& d_;
  ScreenUnit& s_;
  std::string& text_;
  int row0_, col0_;
  int max_len_;
  std::uint8_t attr_;
  std::uint8_t options_;
  std::uint8_t kind_;
  WrapArea area_;
  int view_;
  std::size_t first_shown_ = 0;  // scrolling: the text position in the view's first cell
  std::size_t pos_ = 0;
  bool first_key_ = true;
};

}  // namespace

InputEnd edit_field(Dialogue& d, std::string& text, int& row, int& col, int max_len, std::uint8_t attr,
                    std::uint8_t options) {
  max_len = std::clamp(max_len, 1, 255);
  return FieldEditor(d, text, row, col, max_len, attr, options).run();
}

InputEnd edit_scrolling_field(Dialogue& d, std::string& text, int row, int col, int width, int max_len,
                              std::uint8_t attr, std::uint8_t options) {
  width = std::clamp(width, 1, TextScreen::kMaxCols - col);
  max_len = std::max(max_len, 1);
  return FieldEditor(d, text, row, col, max_len, attr, options, width).run();
}

InputEnd edit_number(Dialogue& d, int min, int max, int width, int row, int col, std::uint8_t attr,
                     std::uint8_t options, std::int16_t& value) {
  std::string text = number_text(value, width);
  std::uint8_t opts = static_cast<std::uint8_t>((options & (field::kNoEndKeys | field::kKeepValue)) | field::kDigits);
  for (;;) {
    int r = row, c = col;
    d.screen().set_cursor(row, col);
    const InputEnd end = edit_field(d, text, r, c, width, attr, opts);
    if (end == InputEnd::Escaped) return end;
    // Converted wide, so that a number beyond 16 bits is out of range rather than wrapped.
    long v = 0;
    bool negative = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
      char ch = text[i];
      if (i == 0 && (ch == '+' || ch == '-')) {
        negative = ch == '-';
        continue;
      }
      if (ch >= '0' && ch <= '9') v = v * 10 + (ch - '0');
    }
    if (negative) v = -v;
    if (v >= min && v <= max && v >= INT16_MIN && v <= INT16_MAX) {
      value = static_cast<std::int16_t>(v);
      return end;
    }
    d.screen().two_tone_alert();
    opts |= field::kKeepValue;
  }
}

}  // namespace qs::ui
