/*
 * Switches the display between video modes and parses the text forms of a date, a time of day and
 * a memory limit, with an empty optional standing for a malformed date or time.
 */
#include "platform/machine.h"

#include <charconv>

#include "platform/display_state.h"

namespace qs {

void DisplayState::set_video_mode(std::uint8_t m) {
  mode = m;
  if (m == video::kGraphics320) {
    graphics.clear();
  } else {
    text.set_cols(m == 0 || m == 1 ? 40 : 80);
  }
  text.mark_dirty();
}

namespace {

// Succeeds only if all len characters form the number. Callers check the string's length first,
// which keeps the range inside it.
bool number_at(std::string_view s, std::size_t pos, std::size_t len, int& out) {
  auto r = std::from_chars(s.data() + pos, s.data() + pos + len, out);
  return r.ec == std::errc() && r.ptr == s.data() + pos + len;
}

}  // namespace

std::optional<DosDate> parse_iso_date(std::string_view s) {
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
  DosDate d;
  if (!number_at(s, 0, 4, d.year) || !number_at(s, 5, 2, d.month) || !number_at(s, 8, 2, d.day)) return std::nullopt;
  if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31) return std::nullopt;
  return d;
}

std::optional<std::uint32_t> parse_clock_time(std::string_view s) {
  if (s.size() != 8 || s[2] != ':' || s[5] != ':') return std::nullopt;
  int h = 0, m = 0, sec = 0;
  if (!number_at(s, 0, 2, h) || !number_at(s, 3, 2, m) || !number_at(s, 6, 2, sec)) return std::nullopt;
  if (h > 23 || m > 59 || sec > 59) return std::nullopt;
  // The fraction is dropped: 12:00:00 gives 786520, and 23:59:59 gives 1573021, still below
  // kTicksPerDay.
  return static_cast<std::uint32_t>((h * 3600.0 + m * 60.0 + sec) * kTicksPerSecond);
}

bool within_memory_limit(const std::optional<std::string>& limit, std::size_t bytes) {
  if (!limit) return true;
  unsigned long long most = 0;
  auto r = std::from_chars(limit->data(), limit->data() + limit->size(), most);
  // A request equal to the limit still fits.
  return r.ec != std::errc() || bytes <= most;
}

}  // namespace qs
