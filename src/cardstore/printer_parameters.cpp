/*
 * Translates between the raw bytes of the printer parameter block and decoded entries. The block's
 * bytes are the only stored state: reading an entry decodes a copy, so a changed copy has no
 * effect until it is set again. Both directions go through the same bounds-checked view of one
 * entry, and loading a file starts from the defaults and lays the file's bytes over them.
 */
#include "cardstore/printer_parameters.h"

#include <algorithm>
#include <stdexcept>

#include "vocabulary/le_bytes.h"

namespace qs::cardstore {

using namespace prnparam;

PrinterEntry PrinterEntry::defaults(std::uint8_t number) {
  PrinterEntry e;
  e.number = number;
  return e;
}

PrinterEntry decode_entry(std::span<const std::uint8_t, kPrinterEntrySize> b) {
  PrinterEntry e;
  e.number = b[kEntryNumber];
  e.labels_across = b[kLabelsAcross];
  e.print_control = b[kPrintControl];
  e.reserved_word = get_u16(b, kReservedWord);
  e.option_commands_flag = b[kOptionCommandsFlag];
  e.left_margin = b[kLeftMargin];
  e.reserved7 = b[7];
  e.lines_per_page = b[kLinesPerPage];
  std::copy_n(b.begin() + 9, e.reserved9.size(), e.reserved9.begin());
  // A damaged length byte is bounded by the room the entry has.
  const std::size_t len = std::min<std::size_t>(b[kOptionCommands], kOptionCommandsMax);
  // Replaces the default text, so a length byte of 0 gives an empty string; a length byte of 200
  // gives 31 characters.
  e.option_commands.assign(reinterpret_cast<const char*>(b.data()) + kOptionCommands + 1, len);
  return e;
}

void encode_entry(const PrinterEntry& e, std::span<std::uint8_t, kPrinterEntrySize> b) {
  // Clearing first keeps the tail of a longer earlier text from surviving behind a shorter new
  // one.
  std::fill(b.begin(), b.end(), 0);
  b[kEntryNumber] = e.number;
  b[kLabelsAcross] = e.labels_across;
  b[kPrintControl] = e.print_control;
  put_u16(b, kReservedWord, e.reserved_word);
  b[kOptionCommandsFlag] = e.option_commands_flag;
  b[kLeftMargin] = e.left_margin;
  b[7] = e.reserved7;
  b[kLinesPerPage] = e.lines_per_page;
  std::copy(e.reserved9.begin(), e.reserved9.end(), b.begin() + 9);
  // Longer text is cut to 31 characters without an error, which keeps the copy inside the 64
  // bytes.
  const std::size_t len = std::min(e.option_commands.size(), kOptionCommandsMax);
  b[kOptionCommands] = static_cast<std::uint8_t>(len);
  std::copy_n(e.option_commands.begin(), len, b.begin() + kOptionCommands + 1);
}

PrinterParameters PrinterParameters::defaults() {
  PrinterParameters p;
  p.bytes_[kEntryCount] = static_cast<std::uint8_t>(kPrinterEntryCount);
  for (std::size_t i = 0; i < kPrinterEntryCount; ++i)
    encode_entry(PrinterEntry::defaults(static_cast<std::uint8_t>(i)), p.entry_bytes(i));
  p.bytes_[kAutoLineFeed] = 0;
  p.bytes_[kLastByte] = 0;
  return p;
}

PrinterParameters PrinterParameters::from_file(std::span<const std::uint8_t> file_bytes) {
  PrinterParameters p = defaults();
  const std::size_t n = std::min(file_bytes.size(), kPrinterParametersSize);
  // Bytes are taken unchecked, entry count and entry numbers included. A 100-byte file leaves
  // entry 1 mixed: its first 35 bytes come from the file, the rest from the defaults.
  std::copy_n(file_bytes.begin(), n, p.bytes_.begin());
  return p;
}

std::span<std::uint8_t, kPrinterEntrySize> PrinterParameters::entry_bytes(std::size_t index) {
  if (index >= kPrinterEntryCount) throw std::out_of_range("printer parameter entry");
  // Index 2 starts at 1 + 2 * 64 = 129 and ends just before the auto line feed byte at 193.
  return std::span<std::uint8_t, kPrinterEntrySize>(bytes_.data() + kFirstEntry + index * kPrinterEntrySize,
                                                     kPrinterEntrySize);
}

std::span<const std::uint8_t, kPrinterEntrySize> PrinterParameters::entry_bytes(std::size_t index) const {
  if (index >= kPrinterEntryCount) throw std::out_of_range("printer parameter entry");
  return std::span<const std::uint8_t, kPrinterEntrySize>(bytes_.data() + kFirstEntry + index * kPrinterEntrySize,
                                                          kPrinterEntrySize);
}

PrinterEntry PrinterParameters::entry(std::size_t index) const { return decode_entry(entry_bytes(index)); }

// The entry's own number is stored, not the index. A bad index throws before any byte changes.
void PrinterParameters::set_entry(std::size_t index, const PrinterEntry& e) { encode_entry(e, entry_bytes(index)); }

}  // namespace qs::cardstore
