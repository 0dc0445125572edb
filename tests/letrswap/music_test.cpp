#include "platform/music.h"

#include <gtest/gtest.h>

#include "platform/headless_machine.h"
#include "support/temp_dir.h"

namespace qs {
namespace {

TEST(Music, NotesOctavesLengthsAndRests) {
  struct Case {
    const char* notes;
    std::vector<MusicNote> want;
  } cases[] = {
      {"O4L4A", {{440, 500}}},                    // A4 is 440 Hz; a quarter lasts half a second
      {"o4 l8 c e", {{262, 250}, {330, 250}}},    // either case, blanks ignored
      {"O2C O3C O4C", {{65, 500}, {131, 500}, {262, 500}}},
      {"L8EP32L4G", {{330, 250}, {0, 63}, {392, 500}}},
      {"O4A#2C-.", {{466, 1000}, {247, 750}}},    // a sharp, its own length, a flat, a dot
      {"T240L4A", {{440, 250}}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_music(c.notes), c.want) << c.notes;
}

TEST(Music, PlaysNotesAsToneAndWaitsThroughRests) {
  test::TempDir dir;
  HeadlessMachine m(dir.path());
  play_music(m, "O4L4AP4A");
  ASSERT_EQ(m.tones().size(), 2u);
  EXPECT_EQ(m.tones()[0].hertz, 440u);
  EXPECT_EQ(m.tones()[0].use, ToneUse::Music);
  EXPECT_EQ(m.elapsed_microseconds(), 1500000u);  // three quarters at the start tempo
}

}  // namespace
}  // namespace qs
