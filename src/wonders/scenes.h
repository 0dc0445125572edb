// The seventeen scenes of the drawing show, in the order they play. Each begins by clearing the
// screen and setting the pen colour to 3, draws its scenery and loads the frames its figures
// need. Scene 1's scenery is drawn by its own routine, which the tests also use.
#pragma once

#include "wonders/show.h"

namespace qs::wonders {

inline constexpr int kScenes = 17;

// Scene 1's lines (the ground, the house, the signpost, its box and the button), in the pen
// colour; upside down they are mirrored about y = 95.
void scene1_scenery(Show& s, bool upside_down);

void play_scene(Show& s, int number);

}  // namespace qs::wonders
