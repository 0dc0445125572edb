#include "platform/program_main.h"

#include <gtest/gtest.h>

namespace qs {
namespace {

// A program started by hand without a chain code, or with anything but a number from 0 to 255,
// behaves as if it had received 0.
TEST(ProgramMain, ChainCodeArgument) {
  struct Case {
    const char* arg;
    int code;
  } cases[] = {{nullptr, 0}, {"", 0},    {"0", 0},    {"7", 7},     {"19", 19}, {"255", 255}, {"007", 7},
               {"256", 0},   {"-1", 0},  {"+5", 0},   {" 5", 0},    {"5 ", 0},  {"12x", 0},   {"abc", 0},
               {"99999999999999999999", 0}};
  for (const auto& c : cases) EXPECT_EQ(parse_chain_code(c.arg), c.code) << (c.arg ? c.arg : "(none)");
}

}  // namespace
}  // namespace qs
