// The status indicators of the status column (columns 76 to 79): ERR, WAIT, NUM, INS, CAPS and
// BUSY, each at its own row and attribute. Showing or removing one leaves the cursor and the
// write position where they were, so it can happen in the middle of any screen.
#pragma once

#include "ui/screen_unit.h"

namespace qs::ui {

enum class Indicator { Err, Wait, Num, Ins, Caps, Busy };

void show_indicator(ScreenUnit& s, Indicator which, bool on);

// RAII for "WAIT" while a card file is read or written, "BUSY" during a long operation.
class IndicatorScope {
 public:
  IndicatorScope(ScreenUnit& s, Indicator which) : s_(s), which_(which) { show_indicator(s_, which_, true); }
  ~IndicatorScope() { show_indicator(s_, which_, false); }
  IndicatorScope(const IndicatorScope&) = delete;
  IndicatorScope& operator=(const IndicatorScope&) = delete;

 private:
  ScreenUnit& s_;
  Indicator which_;
};

}  // namespace qs::ui
