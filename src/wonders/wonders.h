// WONDERS, the drawing show: a title picture from the file "wonders.bld" in the start-up text
// mode, then seventeen scenes of line drawings in the 320 x 200 four-colour graphics mode in
// which a stick figure presses a button marked DO NOT PUSH! and travels the world upside down,
// with speaker clicks, and "THE END"; then the outside menu program "return" takes its place.
// It reads no keys and writes no files. Links nothing but the machine.
#pragma once

#include <cstdint>

#include "platform/machine.h"
#include "wonders/show.h"

namespace qs::wonders {

inline constexpr const char* kTitlePictureFile = "wonders.bld";
inline constexpr int kTitlePause = 5000;
inline constexpr int kBeforeTheEnd = 3000;
inline constexpr int kAfterTheEnd = 4000;
// The exit status of a show ended by CTL+C, as a shell gives a program ended by its interrupt
// (128 + SIGINT); the outside menu program is not started then.
inline constexpr int kBrokenStatus = 130;

// Copies the title picture into display memory; a missing file leaves a plain title instead.
// The file is looked for in the current directory, then in the system directory.
void title_picture(Machine& m);

// Measures how many counting steps take 1/25 second: 500 steps against the clock, measured
// again when the clock passed midnight meanwhile.
double calibrate(Machine& m);

int run_wonders(Machine& m, std::uint8_t chain_code);

}  // namespace qs::wonders
