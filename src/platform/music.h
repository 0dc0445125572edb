// The note-string music player of the speaker. A note string is read left to right, letters in
// either case, blanks ignored:
//
//   O n      octave n (0 to 7; each octave runs from C up to B, octave 4 holds A at 440 Hz)
//   L n      the following notes last 1/n of a whole note
//   A to G   a note of the current octave and length; # or + after it raises it a semitone,
//            - lowers it; a number after it is its own length; a dot makes it half as long again
//   P n      a rest of 1/n of a whole note
//   T n      tempo, quarter notes a minute (120 at the start); < and > step an octave down, up
//
// Equal temperament with A4 at 440 Hz; at the start tempo a whole note lasts two seconds. A
// note sounds for seven eighths of its length and is silent for the rest, so repeated notes
// stay apart. Used by the letter puzzle for its tune.
#pragma once

#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace qs {

struct MusicNote {
  unsigned hertz;         // 0 for a rest
  unsigned milliseconds;  // the whole length of the note or rest
  friend bool operator==(const MusicNote&, const MusicNote&) = default;
};

std::vector<MusicNote> parse_music(std::string_view notes);

// Plays the notes as tones (ToneUse::Music) on the speaker, waiting through the rests.
void play_music(Machine& m, std::string_view notes);

}  // namespace qs
