// The three places a schedule goes: the screen (the console stream, pausing with "HIT ANY KEY
// TO CONTINUE" when a page is full), the printer (bytes as they come, CR LF line ends, a form
// feed at the end) and the file tourny.sch in the current directory (CR LF line ends; an
// existing file is replaced). Printer and disk remember a failure so the scheduler can say so
// instead of pretending the schedule went out.
#pragma once

#include <string>
#include <string_view>

#include "platform/machine.h"
#include "tourny/console.h"
#include "tourny/schedule_layout.h"

namespace qs::tourny {

inline constexpr std::string_view kScheduleFileName = "tourny.sch";

class ScreenChannel : public ScheduleChannel {
 public:
  explicit ScreenChannel(Console& con) : con_(con) {}
  void write(std::string_view text) override { con_.print(text); }
  void end_line() override { con_.new_line(); }
  bool pauses() const override { return true; }
  void pause() override;

 private:
  Console& con_;
};

class PrinterChannel : public ScheduleChannel {
 public:
  explicit PrinterChannel(Machine& m);
  void write(std::string_view text) override;
  void end_line() override { write("\r\n"); }
  void form_feed() override { write("\f"); }
  void close() override;
  bool failed() const { return failed_; }

 private:
  Machine& m_;
  bool failed_ = false;
};

class DiskChannel : public ScheduleChannel {
 public:
  explicit DiskChannel(Machine& m) : m_(m) {}
  void write(std::string_view text) override { bytes_.append(text); }
  void end_line() override { bytes_.append("\r\n"); }
  void close() override;
  bool failed() const { return failed_; }

 private:
  Machine& m_;
  std::string bytes_;
  bool failed_ = false;
};

}  // namespace qs::tourny
