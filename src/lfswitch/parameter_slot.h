// File slot 3, PRNPARAM.CFS, as the line feed switch uses it: open, read block, close, create
// and append block, each returning the error flag and DOS code, with "WAIT" shown in the status
// column while the block is read or appended. A short append is a full disk: the message goes to
// the help lines and the file goes back to where the append began. This is the one place the
// switch touches the disk; it stands where the card store's slot table will serve slot 3.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/disk.h"
#include "ui/screen_unit.h"

namespace qs::lfswitch {

inline constexpr std::string_view kPrinterParameterFile = "PRNPARAM.CFS";
inline constexpr std::string_view kPrinterParameterScratch = "PRNPARAM.$$$";

class ParameterSlot {
 public:
  // capacity: the most one read brings in.
  ParameterSlot(ui::ScreenUnit& s, std::size_t capacity) : s_(s), capacity_(capacity) {}

  DosStatus open();
  DosStatus create();
  // Reads up to the capacity from the current position; `block` gets what came.
  DosStatus read_block(std::vector<std::uint8_t>& block);
  DosStatus append_block(std::span<const std::uint8_t> block);
  // Closes the file; a created one that was written whole then replaces PRNPARAM.CFS.
  DosStatus close();

 private:
  Disk& disk() { return s_.machine().disk(); }
  ui::ScreenUnit& s_;
  std::size_t capacity_;
  FileHandle handle_ = 0;
  bool open_ = false;
  bool created_ = false;  // writing the scratch file
  bool failed_ = false;   // an append came up short: the scratch file is dropped
};

}  // namespace qs::lfswitch
