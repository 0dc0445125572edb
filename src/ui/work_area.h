// A dialogue's work area whose lines outgrow its rows: the lines are numbered from the first, and
// showing lines below the last row scrolls the area up one line at a time. Lines scrolled off
// the top are kept, so that going back to an earlier step brings them down again as they were.
// The selection dialogue ("DEFINING FILE SEARCH CRITERIA") asks its steps in one.
#pragma once

#include <vector>

#include "platform/text_screen.h"
#include "ui/screen_unit.h"

namespace qs::ui {

class WorkArea {
 public:
  // The rows top to bottom and the columns left to right, both included.
  WorkArea(ScreenUnit& s, int top, int bottom, int left, int right);

  // The screen row of a line (above the area or below it when it is not in view).
  int row(int line) const { return top_ + line - scrolled_; }

  // Scrolls until lines first to last are in view (the first of them when they do not all fit);
  // going back leaves room below, and the earlier lines come down again (the rows below `last`
  // hold nothing any more).
  void show(int first, int last);

  // Blanks the lines first to last where they are in view.
  void clear(int first, int last);

 private:
  void scroll_up();
  void scroll_down();

  ScreenUnit& s_;
  TextScreen& screen_;
  int top_, bottom_, left_, right_;
  int scrolled_ = 0;
  std::vector<std::vector<Cell>> above_;
};

}  // namespace qs::ui
