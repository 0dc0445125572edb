// The terminal backend: the machine on a real Linux terminal through ncursesw. It owns the
// terminal: colours (every foreground/background/blink combination as a colour pair) or
// monochrome (NO_COLOR, QUILLSET_DISPLAY=mono), code page 437 shown as Unicode, keys decoded from
// terminal sequences to BIOS pairs, the resize notice, and restoring the terminal on every way
// out. Nothing else in the suite touches ncurses.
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

  struct Impl;

 protected:
  void before_child() override;
  void after_child() override;

 private:
  std::unique_ptr<Impl> impl_;
  std::string program_dir_;
};

}  // namespace qs
