/*
 * Calls each file message with its answer already queued, then checks the return value, the
 * wording and colours on screen, and what is left afterwards. Text that is gone by the time a call
 * returns is read from the snapshot of the answering key.
 */
#include "ui/file_messages.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "ui/snapshot_machine.h"

namespace qs::ui {
namespace {

struct FileMessagesTest : ::testing::Test {
  test::TempDir dir;
  test::SnapshotMachine m{dir.path()};
  Dialogue d{m};
  void SetUp() override { m.set_idle_limit_seconds(600); }
};

// True means abort, so only Esc gives it.
TEST_F(FileMessagesTest, FileNotFoundAsksAgainOrAborts) {
  for (auto [key, escaped] : {std::pair{"x", false}, std::pair{"{ESC}", true}}) {
    m.snapshots.clear();
    m.clear_tones();
    m.type(key);
    EXPECT_EQ(file_not_found(d), escaped) << key;
    EXPECT_EQ(m.count_tones(ToneUse::Alert), 1u);
    const auto& shown = m.at_key(0);
    EXPECT_EQ(shown.text_at(1, 12, 64), "The specified file cannot be found.  PRESS ANY KEY TO RESPECIFY.");
    // Column 55 is 43 characters into the message, the A of "ANY".
    EXPECT_EQ(shown.attr_at(1, 55), 0x02);
    EXPECT_EQ(shown.text_at(2, 12, 22), "OR PRESS ESC TO ABORT.");
    EXPECT_EQ(m.text_at(1, 12, 64), std::string(64, ' '));
  }
}

TEST_F(FileMessagesTest, FileNameInvalidBlinksForAboutFourSeconds) {
  std::uint32_t start = m.ticks();
  file_name_invalid(d);
  // At about 18.2 ticks a second, 72 ticks are just under four seconds.
  EXPECT_GE(m.ticks() - start, 72u);
  EXPECT_LT(m.ticks() - start, 80u);
  EXPECT_EQ(m.text_at(1, 12, 17), std::string(17, ' '));
  m.type("x");
  file_name_invalid(d);
  EXPECT_EQ(m.at_key(0).text_at(1, 12, 17), "FILE NAME INVALID");
  // Bit 0x80 makes the text blink; the rest is colour 2.
  EXPECT_EQ(m.at_key(0).attr_at(1, 12), 0x82);
}

// The name is changed in place for the next try, and only if the user goes on; Esc leaves it as it
// was.
TEST_F(FileMessagesTest, SystemFilesMissingLooksOnDriveAUnlessEsc) {
  std::string name = "DRECFORM.CFS";
  m.type("x");
  EXPECT_FALSE(system_files_missing(d, name));
  EXPECT_EQ(name, "A:DRECFORM.CFS");
  const auto& shown = m.at_key(0);
  EXPECT_EQ(shown.text_at(0, 12, 61), "The default directory does not contain required system files.");
  EXPECT_EQ(shown.text_at(1, 12, 10), "INSERT QUI");  // wrapped from row 0 to column 12 of row 1
  EXPECT_EQ(shown.text_at(2, 12, 22), "OR PRESS ESC TO ABORT.");
  EXPECT_EQ(m.text_at(0, 12, 61), std::string(61, ' '));
  std::string other = "RLDXFORM.CFS";
  m.type("{ESC}");
  EXPECT_TRUE(system_files_missing(d, other));
  EXPECT_EQ(other, "RLDXFORM.CFS");
}

TEST_F(FileMessagesTest, DiskFull) {
  // No key is queued, and the message still stands after the call.
  disk_full(d);
  EXPECT_EQ(m.text_at(1, 12, 42), "DISK FULL: ROOM TO WRITE ONLY PARTIAL FILE");
}

}  // namespace
}  // namespace qs::ui
