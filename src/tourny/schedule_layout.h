// The written schedule: the site header, each round's pairs in columns under the site numbers
// (continuation lines when a round has more pairs than sites), the byes, the rule lines between
// passes and the numbered list of contestants. It is written the same way to the screen, the
// printer and the file tourny.sch through a ScheduleChannel; only the screen pauses, when its
// line counter reaches 21, and only the printer gets a form feed at the end.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "tourny/pairing.h"

namespace qs::tourny {

// Names 1 to 99 (entry 0 unused), each up to 25 characters.
using NameTable = std::array<std::string, kMaxContestants + 1>;

inline constexpr int kMinSites = 1;
inline constexpr int kMaxSites = 7;
inline constexpr int kNameLength = 25;

// The rule text: 39 hyphens; a rule line is the rule text twice.
inline constexpr std::string_view kRuleText = "---------------------------------------";
static_assert(kRuleText.size() == 39);

struct ScheduleRequest {
  int contestants = kMinContestants;
  int sites = kMinSites;
  bool double_round = false;
};

// Where the schedule goes. Lines are written as text and a line end; the channel decides the
// bytes of a line end (the console's new row, CR LF on the printer and the disk).
class ScheduleChannel {
 public:
  virtual ~ScheduleChannel() = default;
  virtual void write(std::string_view text) = 0;
  virtual void end_line() = 0;
  // Whether the output waits for the reader when a page is full (the screen only).
  virtual bool pauses() const { return false; }
  virtual void pause() {}
  virtual void form_feed() {}
  virtual void close() {}
};

// A number right-aligned in a field of `width` columns (wider when it does not fit).
std::string number_field(int value, int width);

// Writes the whole schedule, closes the channel and takes the last paging step.
void write_schedule(const ScheduleRequest& request, const NameTable& names, ScheduleChannel& channel);

}  // namespace qs::tourny
