/*
 * Parses a note string into a flat list of pitches and lengths, then plays that list through the
 * machine. Octave, default length and tempo are running state inside the parser: a command changes
 * them for the notes after it, and a finished note already carries its frequency and milliseconds,
 * so the player needs no notation.
 */
#include "platform/music.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace qs {
namespace {

constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G, counted from C

// A is semitone 9, so octave 4 gives 440 Hz for it and about 262 for C. A semitone of -1 or 12
// runs into the neighbouring octave without special handling.
unsigned note_hertz(int octave, int semitone) {
  double f = 440.0 * std::pow(2.0, (octave - 4) + (semitone - 9) / 12.0);
  return static_cast<unsigned>(std::lround(f));
}

}  // namespace

std::vector<MusicNote> parse_music(std::string_view s) {
  std::vector<MusicNote> out;
  int octave = 4, length = 4, tempo = 120;
  std::size_t i = 0;
  // Reads the digits at i and moves past them; the cap at 9999 keeps v from overflowing.
  auto number = [&](int fallback) {
    if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return fallback;
    int v = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) v = std::min(9999, v * 10 + (s[i++] - '0'));
    return v;
  };
  // Consumes the dots that follow the number, so it must run after number(). At tempo 120 a length
  // of 4 gives 500 ms, with one dot 750.
  auto duration = [&](int len) {
    double ms = 4.0 * 60000.0 / tempo / std::max(1, len);
    while (i < s.size() && s[i] == '.') {
      ms *= 1.5;
      ++i;
    }
    return static_cast<unsigned>(std::lround(ms));
  };
  while (i < s.size()) {
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(s[i++])));
    switch (c) {
      case 'O': octave = std::clamp(number(octave), 0, 7); break;
      case 'L': length = std::clamp(number(length), 1, 64); break;
      case 'T': tempo = std::clamp(number(tempo), 32, 255); break;
      case '<': octave = std::max(0, octave - 1); break;
      case '>': octave = std::min(7, octave + 1); break;
      case 'P': {
        int len = std::clamp(number(length), 1, 64);
        out.push_back({0, duration(len)});
        break;
      }
      case 'A': case 'B': case 'C': case 'D': case 'E': case 'F': case 'G': {
        int semitone = kSemitone[c - 'A'];
        if (i < s.size() && (s[i] == '#' || s[i] == '+')) {
          ++semitone;
          ++i;
        } else if (i < s.size() && s[i] == '-') {
          --semitone;
          ++i;
        }
        int len = std::clamp(number(length), 1, 64);
        out.push_back({note_hertz(octave, semitone), duration(len)});
        break;
      }
      default: break;  // blanks and anything unknown
    }
  }
  return out;
}

void play_music(Machine& m, std::string_view notes) {
  for (const MusicNote& n : parse_music(notes)) {
    if (n.hertz == 0) {
      m.sleep(std::chrono::milliseconds(n.milliseconds));
      continue;
    }
    // 500 ms splits into 437 sounding and 63 silent; subtracting keeps the total exact.
    unsigned sound = n.milliseconds * 7 / 8;
    m.tone(n.hertz, sound, ToneUse::Music);
    m.sleep(std::chrono::milliseconds(n.milliseconds - sound));
  }
}

}  // namespace qs
