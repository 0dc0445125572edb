// The printer parameter block: the 195 bytes of PRNPARAM.CFS, read whole and written whole.
// The list operations keep their print settings in it, the typewriter reads its auto line feed
// byte and the line feed switch sets that byte.
//
// File layout (multi-byte numbers little-endian):
//   0       1   entry count, 3
//   1      64   entry 0: labels
//   65     64   entry 1: documents (form letters and lists)
//   129    64   entry 2: same layout, created with the defaults and written back unchanged
//   193     1   auto line feed: 1 when the printer feeds a line by itself on carriage return
//   194     1   0
// Entry (64 bytes):
//   0  entry number      1  labels across (0 to 3: 1 to 4 across)    2  print control
//   3  u16, 0            5  option-commands flag                     6  left margin
//   7  0                 8  lines per page                           9  23 bytes, 0
//   32 option commands: a length byte and up to 31 characters ("ESC" stands for byte 27)
// The block is kept as its bytes, so that a file read and written back keeps every byte it had.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace qs::cardstore {

inline constexpr std::size_t kPrinterParametersSize = 195;
inline constexpr std::size_t kPrinterEntrySize = 64;
inline constexpr std::size_t kPrinterEntryCount = 3;

namespace prnparam {
inline constexpr std::size_t kEntryCount = 0;
inline constexpr std::size_t kFirstEntry = 1;
inline constexpr std::size_t kAutoLineFeed = 193;
inline constexpr std::size_t kLastByte = 194;
// Offsets inside an entry.
inline constexpr std::size_t kEntryNumber = 0;
inline constexpr std::size_t kLabelsAcross = 1;
inline constexpr std::size_t kPrintControl = 2;
inline constexpr std::size_t kReservedWord = 3;
inline constexpr std::size_t kOptionCommandsFlag = 5;
inline constexpr std::size_t kLeftMargin = 6;
inline constexpr std::size_t kLinesPerPage = 8;
inline constexpr std::size_t kOptionCommands = 32;
inline constexpr std::size_t kOptionCommandsMax = 31;
}  // namespace prnparam

// Print control choices (entry byte 2).
enum class PrintControl : std::uint8_t { Proof = 0, AllSelected = 1, SampleN = 2, RepeatN = 3 };

// One entry, decoded. Reserved bytes travel with it so that decode and encode give back the
// same 64 bytes (the option-command area after the text is written as zeros).
struct PrinterEntry {
  std::uint8_t number = 0;
  std::uint8_t labels_across = 0;
  std::uint8_t print_control = 0;
  std::uint16_t reserved_word = 0;
  std::uint8_t option_commands_flag = 0;
  std::uint8_t left_margin = 10;
  std::uint8_t reserved7 = 0;
  std::uint8_t lines_per_page = 66;
  std::array<std::uint8_t, 23> reserved9{};
  std::string option_commands = "ESC!A";  // at most 31 characters

  // The defaults with the given entry number.
  static PrinterEntry defaults(std::uint8_t number);
};

PrinterEntry decode_entry(std::span<const std::uint8_t, kPrinterEntrySize> bytes);
void encode_entry(const PrinterEntry& entry, std::span<std::uint8_t, kPrinterEntrySize> bytes);

class PrinterParameters {
 public:
  using Bytes = std::array<std::uint8_t, kPrinterParametersSize>;

  // Count 3, the three entries with their numbers and defaults, bytes 193 and 194 zero.
  static PrinterParameters defaults();
  // The block as a file gives it: its first 195 bytes, any bytes a short file lacks taken from
  // the defaults (an empty file gives the defaults).
  static PrinterParameters from_file(std::span<const std::uint8_t> file_bytes);

  const Bytes& bytes() const { return bytes_; }
  Bytes& bytes() { return bytes_; }

  bool auto_line_feed() const { return bytes_[prnparam::kAutoLineFeed] == 1; }
  void set_auto_line_feed(bool on) { bytes_[prnparam::kAutoLineFeed] = on ? 1 : 0; }

  // Entry 0 (labels), 1 (documents) or 2.
  PrinterEntry entry(std::size_t index) const;
  void set_entry(std::size_t index, const PrinterEntry& entry);

 private:
  std::span<std::uint8_t, kPrinterEntrySize> entry_bytes(std::size_t index);
  std::span<const std::uint8_t, kPrinterEntrySize> entry_bytes(std::size_t index) const;
  Bytes bytes_{};
};

static_assert(sizeof(PrinterParameters::Bytes) == kPrinterParametersSize);
static_assert(prnparam::kFirstEntry + kPrinterEntryCount * kPrinterEntrySize == prnparam::kAutoLineFeed);
static_assert(prnparam::kOptionCommands + 1 + prnparam::kOptionCommandsMax == kPrinterEntrySize);

}  // namespace qs::cardstore
