/*
 * Maps numbered lines onto fixed screen rows through a scroll count. show() picks the direction
 * and moves one line a step. Each step shifts the screen, the count and the stack of saved top
 * rows together.
 */
#include "ui/work_area.h"

#include <utility>

namespace qs::ui {

WorkArea::WorkArea(ScreenUnit& s, int top, int bottom, int left, int right)
    : s_(s), screen_(s.machine().screen()), top_(top), bottom_(bottom), left_(left), right_(right) {}

void WorkArea::show(int first, int last) {
  while (row(last) > bottom_ && row(first) > top_) scroll_up();
  while (row(first) < top_) scroll_down();
  while (scrolled_ > 0 && row(last) < bottom_) scroll_down();
}

void WorkArea::clear(int first, int last) {
  for (int l = first; l <= last; ++l) {
    const int r = row(l);
    if (r >= top_ && r <= bottom_) s_.clear_window(r, left_, r, right_);
  }
}

void WorkArea::scroll_up() {
  // The top row must be copied before the scroll overwrites it.
  std::vector<Cell> saved;
  saved.reserve(static_cast<std::size_t>(right_ - left_ + 1));
  for (int c = left_; c <= right_; ++c) saved.push_back(screen_.at(top_, c));
  above_.push_back(std::move(saved));
  s_.scroll_up(top_, left_, bottom_, right_);
  ++scrolled_;
}

void WorkArea::scroll_down() {
  s_.scroll_down(top_, left_, bottom_, right_);
  if (!above_.empty()) {
    const std::vector<Cell>& saved = above_.back();
    for (int c = left_; c <= right_; ++c) screen_.put(top_, c, saved[static_cast<std::size_t>(c - left_)]);
    above_.pop_back();
  }
  --scrolled_;
}

}  // namespace qs::ui
