// The machine cfdtool runs the card store on: no screen to show and no keyboard to read, a clock
// that moves on by itself while the store waits (a message's timed wait costs nothing), no
// speaker, and the real disk with the given directory as the current one. Settings are the
// environment, so QUILLSET_TODAY and the sort's memory budget work as they do in the suite.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/machine.h"
#include "platform/posix_disk.h"

namespace qs::cfdtool {

class BatchMachine : public Machine {
 public:
  explicit BatchMachine(const std::string& current_dir);

  std::optional<Key> poll_key() override { return std::nullopt; }
  bool key_waiting() override { return false; }
  std::uint32_t ticks() override;
  void idle(unsigned microseconds) override { now_us_ += microseconds; }
  void tone(unsigned, unsigned, ToneUse) override {}
  Printer& printer() override { return printer_; }
  Disk& disk() override { return disk_; }
  std::string program_directory() override { return {}; }
  std::optional<std::string> setting(std::string_view name) override;

 private:
  PosixDisk disk_;
  BufferPrinter printer_;
  std::uint64_t now_us_ = 0;
};

}  // namespace qs::cfdtool
