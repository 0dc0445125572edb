// The headless machine of the tests and benchmarks: the screen is only a cell buffer, keys come
// from a key script, the clock is virtual and moves on by itself while a program waits (a
// two-minute timed wait costs a test no time), tones are logged, the printer is a byte buffer
// with a settable status, and the disk is real files in the test's own directory with fault
// injection. A program that waits for a key after the script has run out ends the test with
// KeysExhausted instead of hanging.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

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

  // --- keys ---
  void type(std::string_view script);  // appends to the pending keys
  void push_key(Key k);
  std::size_t keys_left() const { return events_.size(); }
  std::optional<Key> poll_key() override;
  bool key_waiting() override;

  // --- clock ---
  std::uint32_t ticks() override;
  void idle(unsigned microseconds) override;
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
  std::optional<std::string> setting(std::string_view name) override;
  void set_setting(const std::string& name, const std::string& value) { settings_[name] = value; }
  void clear_setting(const std::string& name) { settings_.erase(name); }
  void present() override { ++presents_; }
  int presents() const { return presents_; }

  // Child programs: real processes by default; a test may put a function in their place.
  using ProgramHook = std::function<RunResult(const std::string& path, std::uint8_t code)>;
  void set_program_hook(ProgramHook h) { program_hook_ = std::move(h); }
  RunResult run_program(const std::string& path, std::uint8_t chain_code) override;
  // The "return" hand-over is recorded, never executed.
  void exec_return() override { ++returns_started_; }
  int returns_started() const { return returns_started_; }

  // Screen helpers for assertions.
  std::string row(int r) const { return text_.row_text(r); }
  std::string text_at(int r, int c, int len) const { return text_.text(r, c, len); }
  std::uint8_t attr_at(int r, int c) const { return text_.at(r, c).attr; }
  std::string dump() const;  // the whole screen, one line per row

 private:
  void advance(std::uint64_t us);
  // Before the machine waits for the user, everything sent so far is put out to the printer
  // (the byte buffer has nothing to put out; a test's device printer does).
  void deliver_printer_output();
  void settle_waits();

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
};

}  // namespace qs
