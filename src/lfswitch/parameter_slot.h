// File slot 3, PRNPARAM.CFS, as the line feed switch uses it: open, read block, close, create
// and append block, each returning the error flag and DOS code, with "WAIT" shown in the status
// column while the block is read or appended. A short append is a full disk: the message goes to
// the help lines and the file goes back to where the append began. This is the one place the
// switch touches the disk; it stands where the card store's slot table will serve slot 3.
//
// The file is made anew beside the old one (PRNPARAM.$$$) and put in its place in one step only
// once it is whole, through the suite's one replace routine (cardstore/new_version.h): a full disk
// never costs the print settings already there, and a PRNPARAM.CFS this user may not write is
// refused with a message naming it, and never replaced. Reading needs only read access.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "cardstore/new_version.h"
#include "platform/disk.h"
#include "ui/screen_unit.h"

namespace qs::lfswitch {

inline constexpr std::string_view kPrinterParameterFile = "PRNPARAM.CFS";
inline constexpr std::string_view kPrinterParameterNewFile = "PRNPARAM.$$$";

class ParameterSlot {
 public:
  // capacity: the most one read brings in.
  ParameterSlot(ui::ScreenUnit& s, std::size_t capacity) : s_(s), capacity_(capacity) {}

  // Opens the file for reading.
  DosStatus open();
  // Creates the new version beside the file (refused, with its message, when the file may not be
  // written); commit() puts it in the file's place.
  DosStatus create();
  DosStatus commit();
  // Reads up to the capacity from the current position; `block` gets what came.
  DosStatus read_block(std::vector<std::uint8_t>& block);
  DosStatus append_block(std::span<const std::uint8_t> block);
  DosStatus close();

 private:
  Disk& disk() { return s_.machine().disk(); }
  ui::ScreenUnit& s_;
  std::size_t capacity_;
  FileHandle handle_ = 0;
  bool open_ = false;
  bool creating_ = false;
  cardstore::NewVersion version_;
};

}  // namespace qs::lfswitch
