/*
 * Translates the editor's typed settings to and from the byte block kept in a document. Loading
 * fills raw first and derives the fields from it; saving lays the fields over a copy of raw, so
 * bytes without a field return as they were read. Tab stops live only in raw, which is why setting
 * one edits it directly.
 */
#include "typewriter/document_settings.h"

#include <algorithm>

#include "vocabulary/le_bytes.h"
#include "typewriter/line_store.h"

namespace qs::typewriter {
namespace {

std::uint16_t get16(const std::array<std::uint8_t, kSettingsBytes>& b, std::size_t at) { return get_u16(b, at); }
void put16(std::array<std::uint8_t, kSettingsBytes>& b, std::size_t at, int v) {
  put_u16(b, at, static_cast<std::uint16_t>(v & 0xFFFF));
}

}  // namespace

std::array<std::uint8_t, kSettingsBytes> DocumentSettings::default_raw() {
  std::array<std::uint8_t, kSettingsBytes> b{};
  b[41] = 1;
  return b;
}

void DocumentSettings::set_tab_stop(int column, bool on) {
  if (column < 1 || column > kMaxLineWidth) return;
  // Column 1 is byte 42 and column 72 is byte 113; only bit 0 changes, the other bits stay.
  std::uint8_t& byte = raw[41 + column];
  byte = static_cast<std::uint8_t>(on ? (byte | 1) : (byte & ~1));
}

std::array<std::uint8_t, kSettingsBytes> DocumentSettings::block() const {
  auto b = raw;
  put16(b, 2, top_line);
  put16(b, 4, last_line);
  b[6] = static_cast<std::uint8_t>(left_margin);
  b[7] = static_cast<std::uint8_t>(right_margin);
  b[8] = static_cast<std::uint8_t>(line_width);
  b[9] = static_cast<std::uint8_t>(page_length);
  put16(b, 10, current_line);
  put16(b, 12, static_cast<int>(record_offset(current_line)));
  b[14] = static_cast<std::uint8_t>(column);
  b[15] = static_cast<std::uint8_t>(window_row);
  std::size_t n = std::min<std::size_t>(option_commands.size(), kMaxOptionCommands);
  b[16] = static_cast<std::uint8_t>(n);
  // Unused places are zeroed, so a shorter command leaves no tail of the one in raw.
  for (std::size_t i = 0; i < kMaxOptionCommands; ++i)
    b[17 + i] = i < n ? static_cast<std::uint8_t>(option_commands[i]) : 0;
  return b;
}

void DocumentSettings::take_trailer(std::span<const std::uint8_t> trailer) {
  for (std::size_t i = 0; i < trailer.size() && i + 2 < kSettingsBytes; ++i) raw[i + 2] = trailer[i];
  top_line = get16(raw, 2);
  last_line = get16(raw, 4);
  left_margin = std::min<int>(raw[6], 99);
  // The stored width is ignored and recomputed from the margins: left 10 and right 20 give 11,
  // which is raised to 25 with right margin 34.
  right_margin = std::min<int>(raw[7], left_margin + 71);
  line_width = right_margin - left_margin + 1;
  if (line_width < 25) {
    line_width = 25;
    right_margin = left_margin + 24;
  }
  // A page shorter than three lines cannot hold a page mark's feed to the next page.
  page_length = std::clamp<int>(raw[9], 3, 99);
  current_line = get16(raw, 10);
  column = raw[14];
  window_row = raw[15];
  int n = std::min<int>(raw[16], kMaxOptionCommands);
  option_commands.assign(reinterpret_cast<const char*>(&raw[17]), static_cast<std::size_t>(n));
  keep_in_range();
  // keep_in_range allows one column past the width; a loaded cursor stops at the width itself.
  column = std::min(column, line_width);
}

void DocumentSettings::keep_in_range() {
  current_line = std::clamp(current_line, 1, kWorkSpaceLines);
  line_width = std::min(line_width, kMaxLineWidth);
  top_line = std::clamp(top_line, std::max(1, current_line - 18), current_line);
  column = std::clamp(column, 1, line_width + 1);
  window_row = current_line - top_line;
  last_line = std::clamp(last_line, 1, kWorkSpaceLines);
}

}  // namespace qs::typewriter
