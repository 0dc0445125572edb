// The terminal backend: the machine on a real Linux terminal through ncursesw. It owns the
// terminal: colours (every foreground/background/blink combination as a colour pair) or
// monochrome (NO_COLOR, QUILLSET_DISPLAY=mono), code page 437 shown as Unicode, keys decoded from
// terminal sequences to BIOS pairs (terminal_keys.h), the resize notice, the bell, and restoring
// the terminal on every way out (normal end, SIGINT, SIGTERM, SIGHUP, a crash; SIGTSTP and fg
// give it back and take it again). Nothing else in the suite touches ncurses.
//
// The programs the launcher runs share its screen: they neither leave the alternate screen at
// their end nor take the terminal modes down, so going from one program to the next shows no
// flash of the shell's screen. They take the hand-over (hand_over.h) at their start and give
// theirs back at their end: the current directory and the keys typed ahead.
#pragma once

#include <memory>

#include "platform/machine.h"

namespace qs {

class TerminalMachine : public Machine {
 public:
  // program_dir: the directory of the running executable.
  explicit TerminalMachine(std::string program_dir);
  ~TerminalMachine() override;

  TextScreen& screen() override;
  GraphicsScreen& graphics() override;
  std::uint8_t video_mode() const override;
  void set_video_mode(std::uint8_t mode) override;
  void present() override;
  void set_frame_sink(FrameSink sink) override;
  void show_frame() override;

  std::optional<Key> poll_key() override;
  bool key_waiting() override;
  bool take_break_key() override;
  std::uint8_t keyboard_flags() override;
  void set_keyboard_flags(std::uint8_t f) override;

  std::uint32_t ticks() override;
  SteadyTime now() override;
  void sleep(std::chrono::microseconds length) override;
  bool wait_key(SteadyTime deadline) override;
  DosDate today() override;

  void tone(unsigned hertz, unsigned milliseconds, ToneUse use) override;
  Printer& printer() override;
  Disk& disk() override;

  std::string program_directory() override { return program_dir_; }
  bool program_file_exists(const std::string& path) override;
  RunResult run_program(const std::string& path, std::uint8_t chain_code) override;
  void exec_return() override;
  void set_parting_message(std::string text) override;

  std::optional<std::string> setting(std::string_view name) override;
  bool memory_available(std::size_t bytes) override;
  std::uint64_t physical_memory() override;
  unsigned processor_count() override;

  struct Impl;

 private:
  void take_signals();         // a resize, or the return from a stop
  bool too_small() const;      // the window cannot show the mode
  // Reads what the terminal has sent, waiting for it at most `timeout_us`.
  void read_input(std::int64_t timeout_us);
  bool key_deliverable();
  void finish_held_keys();  // a sequence still arriving is waited for and decoded
  void ring_bell();
  // Before the machine waits for the user, everything sent so far is put out to the printer:
  // a PROOF row is on paper while the settings are asked again.
  void deliver_printer_output();
  std::unique_ptr<Impl> impl_;
  std::string program_dir_;
};

}  // namespace qs
