// The headless machine of the tests and benchmarks: the screen is only a cell buffer, keys come
// from a key script, the clocks are virtual and move on by themselves while a program waits (a
// two-minute timed wait costs a test no time), tones are logged, the printer is a byte buffer
// with a settable status, and the disk is the real files of the test's own directory behind a
// fault injector. A program that waits for a key after the script has run out ends the test
// with KeysExhausted instead of hanging. Child programs are real processes, started through the
// same hand-over as on the terminal; a test may put a function in their place.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/display_state.h"
#include "platform/fault_disk.h"
#include "platform/key_script.h"
#include "platform/machine.h"
#include "platform/posix_disk.h"

namespace qs {

struct ToneEvent {
  unsigned hertz;
  unsigned milliseconds;
  ToneUse use;
};

class HeadlessMachine : public Machine {
 public:
  // data_dir: the directory the program works in (the current directory); system_dir: drive A:
  // (defaults to QUILLSET_SYSDIR or the source tree's data/ as the tests set it).
  explicit HeadlessMachine(const std::string& data_dir, const std::string& system_dir = "");

  // --- screen ---
  TextScreen& screen() override { return display_.text; }
  GraphicsScreen& graphics() override { return display_.graphics; }
  std::uint8_t video_mode() const override { return display_.mode; }
  void set_video_mode(std::uint8_t mode) override { display_.set_video_mode(mode); }
  void present() override;
  int presents() const { return presents_; }
  // The window the screen is shown in (80 x 25 unless a test says otherwise). One smaller than
  // the mode needs puts up the enlarge notice and holds the keys, as on the terminal.
  void set_window_size(int cols, int rows);
  bool enlarge_notice_shown() const { return notice_shown_; }
  void set_frame_sink(FrameSink sink) override { display_.frame_sink = std::move(sink); }
  void show_frame() override;

  // --- keys ---
  void type(std::string_view script);  // appends to the pending keys
  void push_key(Key k);
  std::size_t keys_left() const { return events_.size(); }
  std::optional<Key> poll_key() override;
  bool key_waiting() override;
  bool take_break_key() override;
  std::uint8_t keyboard_flags() override { return kb_flags_; }
  void set_keyboard_flags(std::uint8_t f) override { kb_flags_ = f; }

  // --- clocks ---
  std::uint32_t ticks() override;
  SteadyTime now() override { return SteadyTime(std::chrono::microseconds(static_cast<std::int64_t>(now_us_))); }
  void sleep(std::chrono::microseconds length) override;
  bool wait_key(SteadyTime deadline) override;
  DosDate today() override;
  void set_ticks(std::uint32_t t);                 // the tick count since midnight, now
  std::uint64_t elapsed_microseconds() const { return now_us_; }
  // How long a program may wait without keys before the script counts as exhausted.
  void set_idle_limit_seconds(unsigned s) { idle_limit_us_ = std::uint64_t{s} * 1000000; }

  // --- the rest ---
  void tone(unsigned hertz, unsigned milliseconds, ToneUse use) override;
  const std::vector<ToneEvent>& tones() const { return tones_; }
  std::size_t count_tones(ToneUse use) const;
  void clear_tones() { tones_.clear(); }
  Printer& printer() override { return printer_; }
  BufferPrinter& buffer_printer() { return printer_; }
  // The real files of the test's directory behind the fault injector.
  FaultInjectingDisk& disk() override { return disk_; }
  std::string program_directory() override { return program_dir_; }
  void set_program_directory(std::string d) { program_dir_ = std::move(d); }
  bool program_file_exists(const std::string& path) override;
  std::optional<std::string> setting(std::string_view name) override;
  void set_setting(const std::string& name, const std::string& value) { settings_[name] = value; }
  void clear_setting(const std::string& name) { settings_.erase(name); }
  bool memory_available(std::size_t bytes) override;
  std::uint64_t physical_memory() override { return physical_memory_; }
  unsigned processor_count() override { return processors_; }
  // The system's numbers are the real ones unless a test sets its own.
  void set_system(std::uint64_t memory, unsigned processors) {
    physical_memory_ = memory;
    processors_ = processors;
  }

  // Child programs: real processes by default; a test may put a function in their place.
  using ProgramHook = std::function<RunResult(const std::string& path, std::uint8_t code)>;
  void set_program_hook(ProgramHook h) { program_hook_ = std::move(h); }
  RunResult run_program(const std::string& path, std::uint8_t chain_code) override;
  // The "return" hand-over is recorded, never executed.
  void exec_return() override { ++returns_started_; }
  int returns_started() const { return returns_started_; }
  void set_parting_message(std::string text) override { parting_message_ = std::move(text); }
  const std::string& parting_message() const { return parting_message_; }

  // Screen helpers for assertions.
  std::string row(int r) const { return display_.text.row_text(r); }
  std::string text_at(int r, int c, int len) const { return display_.text.text(r, c, len); }
  std::uint8_t attr_at(int r, int c) const { return display_.text.at(r, c).attr; }
  std::string dump() const;  // the whole screen, one line per row

 private:
  void advance(std::uint64_t us);
  // Before the machine waits for the user, everything sent so far is put out to the printer
  // (the byte buffer has nothing to put out; a test's device printer does).
  void deliver_printer_output();
  void settle_waits();
  bool too_small() const;

  DisplayState display_;
  std::uint8_t kb_flags_ = 0;
  std::deque<KeyEvent> events_;
  std::uint64_t now_us_ = 0;
  std::uint64_t start_ticks_ = 0x80000;  // a little after half past seven in the morning
  std::uint64_t wait_until_us_ = 0;
  bool waiting_ = false;
  std::uint64_t idle_since_key_us_ = 0;
  std::uint64_t idle_limit_us_ = 3600ull * 1000000;
  std::vector<ToneEvent> tones_;
  BufferPrinter printer_;
  PosixDisk real_disk_;
  FaultInjectingDisk disk_{real_disk_};
  std::string program_dir_;
  std::map<std::string, std::string, std::less<>> settings_;
  ProgramHook program_hook_;
  int returns_started_ = 0;
  int presents_ = 0;
  int window_cols_ = TextScreen::kMaxCols;
  int window_rows_ = TextScreen::kRows;
  bool notice_shown_ = false;
  std::string parting_message_;
  std::uint64_t physical_memory_;
  unsigned processors_;
};

}  // namespace qs
