// The document settings: the 514-byte block that travels with a document in its settings
// trailer. It holds the window's top line, the last line, the margins and line width, the page
// length, the cursor (line, record offset, column, window row), the printer option commands and
// the tab stops. The editor works on the typed fields; SAVE writes the block, GET reads it back
// with its limits applied. Bytes the typewriter does not use are kept as they were read.
//
// Layout (offsets in the block; the trailer is the block from offset 2 to offset 512):
//   2 top line (u16)  4 last line (u16)  6 left margin  7 right margin  8 line width
//   9 page length  10 current line (u16)  12 record offset of the current line (u16)
//   14 column  15 window row  16 option commands (length byte + 24)  41 not used (1)
//   42..113 tab stops: bit 0 of byte 41 + column  114..513 not used (0)
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace qs::typewriter {

inline constexpr std::size_t kSettingsBytes = 514;
inline constexpr int kMaxOptionCommands = 24;
inline constexpr int kMaxLineWidth = 72;

struct DocumentSettings {
  int top_line = 1;
  int last_line = 1;
  int left_margin = 5;
  int right_margin = 76;
  int line_width = 72;
  int page_length = 66;
  int current_line = 1;
  int column = 1;
  int window_row = 0;
  std::string option_commands;
  std::array<std::uint8_t, kSettingsBytes> raw = default_raw();

  bool tab_stop(int column) const { return column >= 1 && column <= kMaxLineWidth && (raw[41 + column] & 1); }
  void set_tab_stop(int column, bool on);

  // The block as SAVE writes it, with the typed fields put in.
  std::array<std::uint8_t, kSettingsBytes> block() const;
  // Takes a settings trailer (the block from offset 2 on) as GET reads it, and applies the limits
  // under which a damaged or foreign trailer cannot put the editor out of range.
  void take_trailer(std::span<const std::uint8_t> trailer);
  // Puts the cursor and window back in range: current line 1 to 390, top line not after it and
  // not more than 18 lines before it, width at most 72, column 1 to width + 1.
  void keep_in_range();

 private:
  static std::array<std::uint8_t, kSettingsBytes> default_raw();
};

}  // namespace qs::typewriter
