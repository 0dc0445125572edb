// "End the program with a chain code", called deep inside a screen loop. It unwinds to the
// program's entry function, which returns the code: never exit(), so a test survives it and
// every file is closed on the way out.
#pragma once

#include <cstdint>
#include <stdexcept>

namespace qs {

struct ChainExit {
  std::uint8_t code;
};

// Thrown by the headless keyboard when a test's key script has run out while a program still
// waits for keys: the test wrote too few keys.
struct KeysExhausted : std::runtime_error {
  KeysExhausted() : std::runtime_error("headless key script exhausted while waiting for a key") {}
};

}  // namespace qs
