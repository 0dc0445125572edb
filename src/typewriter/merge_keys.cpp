/*
 * Finds the merge code for an extended key by searching a small fixed table from the top.
 */
#include "typewriter/merge_keys.h"

namespace qs::typewriter {

std::optional<std::string_view> merge_code_for(std::uint8_t scan_code) {
  struct Entry {
    std::uint8_t key;
    std::string_view code;
  };
  static constexpr Entry kMergeKeys[] = {
      {scan::alt_f(2), "[Nameline]"},   {scan::alt_f(3), "[City]"},
      {scan::alt_f(4), "[Company]"},    {scan::alt_f(5), "[State]"},
      {scan::alt_f(6), "[Address]"},    {scan::ctl_f(7), "[Month DD, Year]"},
      {scan::alt_f(7), "[DD-MMM-YY]"},  {scan::alt_f(8), "[Citystzip]"},
      {scan::kF10, "[Title]"},          {scan::ctl_f(10), "[Firstname]"},
      {scan::alt_f(10), "[Lastname]"},
  };
  for (const Entry& e : kMergeKeys)
    if (e.key == scan_code) return e.code;
  // A key without an entry gives nullopt. The views handed out refer to string literals, so they
  // stay valid after the call.
  return std::nullopt;
}

}  // namespace qs::typewriter
