// The machine of the programs that run without a terminal (cfdtool, QSETNOLF from a script): no
// screen to show and no keyboard to read, clocks that move on by themselves from the time of day
// it started at (QUILLSET_CLOCK, else the local time) while the program waits (a message's timed
// wait costs nothing), no speaker, and the real disk with the given directory as the current
// one. Settings are the environment, so QUILLSET_TODAY and the sort's memory budget work as they
// do in the suite; memory and cores are the system's. `cfdtool pdf` gets its PDF's scratch file,
// its paper and the printer settings' auto line feed byte from it too.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "pdfprinter/job_output.h"
#include "pdfprinter/paper.h"
#include "platform/display_state.h"
#include "platform/machine.h"
#include "platform/posix_disk.h"

namespace qs {

class BatchMachine final : public Machine {
 public:
  explicit BatchMachine(const std::string& current_dir);

  TextScreen& screen() override { return display_.text; }
  GraphicsScreen& graphics() override { return display_.graphics; }
  std::uint8_t video_mode() const override { return display_.mode; }
  void set_video_mode(std::uint8_t mode) override { display_.set_video_mode(mode); }
  void present() override {}
  void set_frame_sink(FrameSink sink) override { display_.frame_sink = std::move(sink); }
  void show_frame() override {}

  // Nobody types: there is never a key.
  std::optional<Key> poll_key() override;
  bool key_waiting() override { return false; }
  std::uint8_t keyboard_flags() override { return 0; }
  void set_keyboard_flags(std::uint8_t) override {}

  std::uint32_t ticks() override;
  SteadyTime now() override { return SteadyTime(std::chrono::microseconds(now_us_)); }
  void sleep(std::chrono::microseconds length) override;
  bool wait_key(SteadyTime deadline) override;
  DosDate today() override;

  void tone(unsigned, unsigned milliseconds, ToneUse) override;
  Printer& printer() override { return printer_; }
  Disk& disk() override { return disk_; }

  // These programs run no other program.
  std::string program_directory() override { return {}; }
  bool program_file_exists(const std::string&) override { return false; }
  RunResult run_program(const std::string&, std::uint8_t) override { return {RunResult::Outcome::NotFound, 0}; }
  void exec_return() override {}
  void set_parting_message(std::string) override {}

  std::optional<std::string> setting(std::string_view name) override;
  bool memory_available(std::size_t bytes) override;
  std::uint64_t physical_memory() override;
  unsigned processor_count() override;

  // --- what cfdtool pdf needs of the system -------------------------------------------------
  // The paper QUILLSET_PAPER, PAPERSIZE and the system's paper size ask for, else Letter.
  pdf::Paper pdf_paper();
  // The offset QUILLSET_PRINT_OFFSET asks for (none when unset; `problem` tells a bad one).
  pdf::PrintOffset pdf_offset(std::string* problem);
  // Whether the auto line feed byte of PRNPARAM.CFS (in any case) in `directory` is 1.
  bool auto_line_feed_in(const std::string& directory);

 private:
  DisplayState display_;
  PosixDisk disk_;
  BufferPrinter printer_;
  std::int64_t now_us_ = 0;
  std::uint32_t start_ticks_;  // the time of day it started at
};

}  // namespace qs
