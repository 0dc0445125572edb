// Mailing labels one to four across: the layout of each width, the four text lines of one label
// (name line, company, address, city line, with empty company or address lines closed up) and the
// row of labels as it goes to the printer: an empty line, then five lines of the row's length,
// blanks where no text stands, each ended with carriage return and line feed. Label j of a row
// starts at column 1 + j x step. A row that is not full (the last one) ends its lines after its
// last label. The label run of PRINTING fills rows from the selected cards.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "cardstore/card_record.h"

namespace qs::listops {

struct LabelLayout {
  int across = 1;
  int step = 36;
  int width = 34;  // the text width W of one label
};

// The layout of the labels-across byte of the labels entry (0 to 3; larger values count as 3).
LabelLayout label_layout(std::uint8_t across_byte);

inline constexpr int kLabelLines = 5;
inline constexpr int kLabelLineMax = 136;

// The text of one label: its five lines (the first always empty).
struct LabelText {
  std::array<std::array<char, 36>, kLabelLines> line{};
  std::array<std::uint8_t, kLabelLines> length{};
};
void make_label(const cardstore::CardRecord& card, int width, LabelText& out);

// The ZIP code as labels and [Citystzip] print it: nothing when all nine digits are 0, the five
// digits when the last four are 0, else the five, "-" and the four. Returns the length (0, 5, 10).
std::size_t zip_print_text(const cardstore::CardRecord& card, char (&out)[10]);

// A row of labels being filled.
class LabelRow {
 public:
  explicit LabelRow(LabelLayout layout);
  const LabelLayout& layout() const { return layout_; }
  int count() const { return count_; }
  bool full() const { return count_ >= layout_.across; }
  // Puts the card's label into the next position; the row must not be full.
  void add(const cardstore::CardRecord& card);
  // The bytes of the row: carriage return, line feed and the five lines. Empties the row.
  std::span<const std::uint8_t> take();

 private:
  void clear_lines();

  LabelLayout layout_;
  int count_ = 0;
  LabelText label_{};
  // 2 + 5 x (136 + 2) bytes.
  std::array<std::uint8_t, 2 + kLabelLines * (kLabelLineMax + 2)> out_{};
  std::array<std::array<char, kLabelLineMax>, kLabelLines> lines_{};
};

}  // namespace qs::listops
