// The terminal backend: the machine on a real Linux terminal through ncursesw. It owns the
// terminal: colours (every foreground/background/blink combination as a colour pair) or
// monochrome (NO_COLOR, QUILLSET_DISPLAY=mono), code page 437 shown as Unicode, keys decoded from
// terminal sequences to BIOS pairs (terminal_keys.h), the resize notice, and restoring the
// terminal on every way out (normal end, SIGINT, SIGTERM, SIGHUP, a crash; SIGTSTP and fg
// give it back and take it again). Nothing else in the suite touches ncurses.
//
// The programs the launcher runs share its screen: they neither leave the alternate screen at
// their end nor take the terminal modes down, so going from one program to the next shows no
// flash of the shell's screen.
#pragma once

#include <memory>

#include "platform/machine.h"

namespace qs {

class TerminalMachine : public Machine {
 public:
  // program_dir: the directory of the running executable.
  explicit TerminalMachine(std::string program_dir);
  ~TerminalMachine() override;

  void set_video_mode(std::uint8_t mode) override;
  void present() override;
  std::optional<Key> poll_key() override;
  bool key_waiting() override;
  std::uint32_t ticks() override;
  void idle(unsigned microseconds) override;
  void tone(unsigned hertz, unsigned milliseconds, ToneUse use) override;
  Printer& printer() override;
  Disk& disk() override;
  std::string program_directory() override { return program_dir_; }
  std::optional<std::string> setting(std::string_view name) override;
  void exec_return() override;

  struct Impl;

 protected:
  void before_child() override;
  void after_child() override;

 private:
  void take_signals();         // a resize, or the return from a stop
  bool too_small() const;      // the window cannot show the mode
  void read_input(int timeout_us);
  bool key_deliverable();
  // Before the machine waits for the user, everything sent so far is put out to the printer:
  // a PROOF row is on paper while the settings are asked again.
  void deliver_printer_output();
  std::unique_ptr<Impl> impl_;
  std::string program_dir_;
};

}  // namespace qs
