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

// The window was closed or the program was told to end (SIGHUP, SIGTERM). The terminal machine
// notes the signal and throws this at the program's next key wait or delay, never inside the signal
// handler, so that the program keeps its work on the way out (the card editor writes its holding
// file once more) and then ends as the signal would have ended it.
struct HungUp {
  int signal;
};

// Thrown by the headless keyboard when a test's key script has run out while a program still
// waits for keys: the test wrote too few keys.
struct KeysExhausted : std::runtime_error {
  KeysExhausted() : std::runtime_error("headless key script exhausted while waiting for a key") {}
};

}  // namespace qs
