#include "tourny/schedule_layout.h"

namespace qs::tourny {
namespace {

constexpr int kPageLines = 21;
constexpr std::string_view kSiteLabel = "Site # ";
constexpr std::string_view kSiteGap = "       ";
constexpr std::string_view kContinuation = "         ";  // as wide as a round label
constexpr std::string_view kPairGap = "   ";
constexpr std::string_view kByeMark = "-Bye";
constexpr std::string_view kContestantsTitle = "Contestants";

// The line counter and the paging step: the screen waits for a key once 21 lines are out.
class Pager {
 public:
  explicit Pager(ScheduleChannel& ch) : ch_(ch) {}
  void step() {
    ++lines_;
    if (lines_ >= kPageLines && ch_.pauses()) {
      ch_.pause();
      lines_ = 0;
    }
  }
  void set(int lines) { lines_ = lines; }
  void add(int lines) { lines_ += lines; }

 private:
  ScheduleChannel& ch_;
  int lines_ = 0;
};

void rule_line(ScheduleChannel& ch) {
  ch.write(kRuleText);
  ch.write(kRuleText);
  ch.end_line();
}

}  // namespace

std::string number_field(int value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) >= width) return digits;
  return std::string(static_cast<std::size_t>(width) - digits.size(), ' ') + digits;
}

void write_schedule(const ScheduleRequest& request, const NameTable& names, ScheduleChannel& ch) {
  Pager pager(ch);

  ch.end_line();
  ch.write(kSiteLabel);
  for (int k = 1; k <= request.sites; ++k) {
    ch.write(kSiteGap);
    ch.write(std::to_string(k));
  }
  ch.end_line();
  pager.set(2);

  const auto rounds = round_robin(request.contestants, request.double_round);
  int pass = -1;
  for (const Round& round : rounds) {
    // A rule line opens each pass; the second follows the first pass's last round directly.
    if (round.pass != pass) {
      pass = round.pass;
      rule_line(ch);
      pager.add(1);
    }
    ch.write("Round " + number_field(round.number, 2) + ":");
    int pair_count = 0;
    for (std::size_t j = 0; j < round.pairs.size(); ++j) {
      const Pair& pair = round.pairs[j];
      ch.write(kPairGap);
      ch.write(number_field(pair.first, 2) + "-" + number_field(pair.second, 2));
      ++pair_count;
      // A continuation line keeps the next pairs under the same sites; none after the last pair.
      if (pair_count % request.sites == 0 && j + 1 < round.pairs.size()) {
        ch.end_line();
        pager.step();
        ch.write(kContinuation);
      }
    }
    if (round.bye != 0) {
      ch.write(kPairGap);
      ch.write(number_field(round.bye, 2));
      ch.write(kByeMark);
    }
    ch.end_line();
    pager.step();
    if (!round.last_of_pass) {
      ch.end_line();
      pager.step();
    }
  }

  // On the screen the contestant list starts on a fresh page.
  pager.set(24);
  pager.step();

  ch.end_line();
  ch.end_line();
  ch.write(kContestantsTitle);
  ch.end_line();
  ch.write(kRuleText.substr(0, 11));
  ch.end_line();
  pager.add(3);
  for (int k = 1; k <= request.contestants; ++k) {
    ch.write(number_field(k, 3) + " " + " - " + names[static_cast<std::size_t>(k)]);
    ch.end_line();
    pager.step();
  }
  ch.form_feed();
  ch.close();
  pager.set(24);
  pager.step();
}

}  // namespace qs::tourny
