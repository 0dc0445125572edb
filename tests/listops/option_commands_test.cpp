/*
 * Checks how typed printer options become bytes: ESC in capitals gives 27, a backslash with
 * decimal digits gives that number, and other characters pass through.
 */
#include "printing/option_commands.h"

#include <gtest/gtest.h>

namespace qs::listops {
namespace {

TEST(OptionCommands, Translation) {
  using Bytes = std::vector<std::uint8_t>;
  // Numbers wrap at one byte, so \300 gives 44.
  struct Case {
    const char* text;
    Bytes bytes;
  } cases[] = {
      {"ESC!A", {27, '!', 'A'}},
      {"\\27E\\15", {27, 'E', 15}},
      {"esc", {'e', 's', 'c'}},
      {"EsC", {'E', 's', 'C'}},
      {"\\300", {300 % 256}},
      {"\\0", {0}},
      {"\\12x", {12, 'x'}},
      {"a\\b", {'a', '\\', 'b'}},
      {"\\", {'\\'}},
      {"ESCESC", {27, 27}},
      {"ES", {'E', 'S'}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(translate_option_commands(c.text), c.bytes) << c.text;
}

}  // namespace
}  // namespace qs::listops
