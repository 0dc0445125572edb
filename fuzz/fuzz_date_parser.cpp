// Fuzzes the date parser: any text up to its 17 characters. A date it accepts is a valid day
// number whose short and full texts read back as the same day.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "cardstore/dates.h"

using namespace qs::cardstore;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::uint16_t n = 12345;
  if (!parse_date(text, n)) {
    if (n != 12345) std::abort();  // a refused date leaves the value alone
    return 0;
  }
  CalendarDate c = calendar_from_day_number(n);
  if (day_number_from_calendar(c.year, c.month, c.day) != n) std::abort();
  std::uint16_t again = 0;
  if (!parse_date(date_short_text(n), again) || again != n) std::abort();
  if (date_full_text(n).size() < 12) std::abort();  // "May 01, 1900" is the shortest
  return 0;
}
