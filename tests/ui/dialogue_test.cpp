/*
 * Checks a Dialogue by queuing keys on a scripted machine, calling the Dialogue so that it takes
 * them, and reading text, attributes, cursor and tones back. Where a prompt is erased before the
 * call returns, at_key(n) gives the screen as it stood when key n, counted from 0, was taken. One
 * Dialogue and one machine serve a whole test, so loops over cases clear the tones or snapshots
 * they count.
 */
#include "ui/dialogue.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "ui/snapshot_machine.h"

namespace qs::ui {
namespace {

// A program's help table: message 5 draws a legend, 6 and 30 only text.
void test_help(Dialogue& d, int n) {
  // Numbers on both sides of 22 are needed, as show_help clears the old legend below it and keeps
  // it from there on; 5 is the one that draws a legend of its own.
  switch (n) {
    case 5:
      d.help_text("Message five ");
      d.help_key("F5");
      d.legend_line(4, "ENTER", "-Five");
      break;
    case 6: d.help_text("Message six"); break;
    case 30: d.help_text("Message thirty"); break;
    default: break;
  }
}

struct DialogueTest : ::testing::Test {
  test::TempDir dir;
  test::SnapshotMachine m{dir.path()};
  Dialogue d{m, test_help};

  void SetUp() override { m.set_idle_limit_seconds(5); }
  bool help_lines_blank() {
    return m.text_at(1, 11, 69) == std::string(69, ' ') && m.text_at(2, 11, 69) == std::string(69, ' ');
  }
  bool legend_blank() {
    for (int r = 0; r < 25; ++r)
      if (m.text_at(r, 0, 11) != std::string(11, ' ')) return false;
    return true;
  }
};

TEST_F(DialogueTest, F8HidesAndRestoresTheMessageAndItsLegend) {
  d.show_help(5);
  EXPECT_EQ(m.text_at(1, 12, 15), "Message five F5");
  EXPECT_EQ(m.attr_at(1, 12), 0x0E);
  // The key name follows the text directly: 12 plus the 13 characters of "Message five " is column
  // 25.
  EXPECT_EQ(m.attr_at(1, 25), 0x02);  // key name, highlight on colour
  EXPECT_EQ(m.text_at(4, 0, 10), "ENTER-Five");
  m.type("{F8}");
  // read_key acts on F8 itself and still returns it, so the caller sees the key too.
  EXPECT_TRUE(d.read_key().is_extended(scan::kF8));
  EXPECT_TRUE(help_lines_blank());
  EXPECT_TRUE(legend_blank());
  m.type("{F8}");
  d.read_key();
  EXPECT_EQ(m.text_at(1, 12, 15), "Message five F5");
  EXPECT_EQ(m.text_at(4, 0, 10), "ENTER-Five");
}

TEST_F(DialogueTest, MessageAskedForWhileHiddenIsTheOneF8ShowsLater) {
  d.show_help(5);
  m.type("{F8}");
  d.read_key();
  // Draws nothing now but replaces the remembered message 5.
  d.show_help(6);
  EXPECT_TRUE(help_lines_blank());
  m.type("{F8}");
  d.read_key();
  EXPECT_EQ(m.text_at(1, 12, 11), "Message six");
  EXPECT_TRUE(legend_blank());  // message 6 below 22 clears the legend of message 5
}

TEST_F(DialogueTest, MessagesFrom22OnKeepTheLegend) {
  d.show_help(5);
  d.show_help(30);
  EXPECT_EQ(m.text_at(1, 12, 14), "Message thirty");
  EXPECT_EQ(m.text_at(4, 0, 10), "ENTER-Five");
}

TEST_F(DialogueTest, InsTwiceTurnsTheIndicatorOnAndOff) {
  d.screen().set_cursor(7, 30);
  m.type("{INS}{INS}");
  d.read_key();
  EXPECT_EQ(m.text_at(8, 76, 4), "INS ");
  EXPECT_EQ(d.insert_flag, 1);
  EXPECT_EQ(m.screen().cursor_row(), 7);
  EXPECT_EQ(m.screen().cursor_col(), 30);
  d.read_key();
  EXPECT_EQ(m.text_at(8, 76, 4), "    ");
  EXPECT_EQ(d.insert_flag, 0);
}

TEST_F(DialogueTest, LockIndicatorsFollowTheKeyboardFlags) {
  // Two reads take the whole script, since the lock keys end no read and the letters do. The first
  // ends at a with CAPS on; the second sees CAPS go off and NUM come on before b.
  m.type("{CAPS}{WAIT 1}a{CAPS}{NUM}{WAIT 1}b");
  d.read_key();
  EXPECT_EQ(m.text_at(9, 76, 4), "CAPS");
  EXPECT_EQ(m.text_at(6, 76, 3), "   ");
  d.read_key();
  EXPECT_EQ(m.text_at(9, 76, 4), "    ");
  EXPECT_EQ(m.text_at(6, 76, 3), "NUM");
}

TEST_F(DialogueTest, EditableAnswerKeys) {
  // A letter answers at once, while an arrow flips the choice that ENTER then takes: two arrows
  // from NO end at NO. ESC leaves the answer as it came in, even after an arrow. Refused keys, INS
  // among them, sound an alert and change nothing, hence 2 for x and F1.
  struct Case {
    const char* keys;
    bool before;
    bool after;
    bool escaped;
    std::size_t alerts;
  } cases[] = {
      {"y", false, true, false, 0},         {"Y", false, true, false, 0},
      {"n", true, false, false, 0},         {"N", true, false, false, 0},
      {"{ENTER}", false, false, false, 0},  {"{ENTER}", true, true, false, 0},
      {"{LEFT}{ENTER}", false, true, false, 0}, {"{RIGHT}{RIGHT}{ENTER}", false, false, false, 0},
      {"{ESC}", true, true, true, 0},       {"{LEFT}{ESC}", false, false, true, 0},
      {"x{F1}y", false, true, false, 2},    {"{INS}n", true, false, false, 1},
  };
  for (const auto& c : cases) {
    m.clear_tones();
    m.type(c.keys);
    d.screen().set_cursor(10, 20);
    bool ans = c.before;
    const InputEnd end = d.answer(true, ans);
    EXPECT_EQ(ans, c.after) << c.keys;
    EXPECT_EQ(end == InputEnd::Escaped, c.escaped) << c.keys;
    EXPECT_EQ(m.count_tones(ToneUse::Alert), c.alerts) << c.keys;
    EXPECT_EQ(m.text_at(10, 20, 3), c.after ? "YES" : "NO ") << c.keys;
    EXPECT_EQ(d.insert_flag, 0) << c.keys;
  }
}

TEST_F(DialogueTest, ArrowsOnlyFlipTheHighlightedLetter) {
  m.type("{LEFT}{ENTER}");
  d.screen().set_cursor(10, 20);
  bool ans = false;
  d.answer(true, ans);
  const auto& before = m.at_key(0);  // NO chosen: N highlighted
  EXPECT_EQ(before.text_at(10, 20, 3), "Y/N");
  EXPECT_EQ(before.attr_at(10, 20), 0x06);
  EXPECT_EQ(before.attr_at(10, 22), 0x02);
  // Key 1 is ENTER, so this snapshot shows what LEFT did: the letters stay and their attributes
  // change places.
  const auto& flipped = m.at_key(1);
  EXPECT_EQ(flipped.attr_at(10, 20), 0x02);
  EXPECT_EQ(flipped.attr_at(10, 22), 0x06);
  EXPECT_TRUE(ans);
}

TEST_F(DialogueTest, NotEditableAnswerOnlyWrites) {
  d.screen().set_cursor(3, 40);
  bool ans = true;
  d.answer(false, ans);
  EXPECT_EQ(m.text_at(3, 40, 3), "YES");
  ans = false;
  // Back over the YES just checked; without the trailing blank "NOS" would stand there.
  d.screen().set_cursor(3, 40);
  d.answer(false, ans);
  EXPECT_EQ(m.text_at(3, 40, 3), "NO ");
}

TEST_F(DialogueTest, ConfirmationCannotBeLeftWithEsc) {
  struct Case {
    ConfirmKind kind;
    const char* prompt;
  } cases[] = {
      {ConfirmKind::FinishedFile, "PLEASE CONFIRM: ARE YOU FINISHED EDITING THIS FILE? "},
      {ConfirmKind::FinishedCard, "PLEASE CONFIRM: ARE YOU FINISHED EDITING THIS CARD? "},
      {ConfirmKind::QuitWithoutSaving, "PLEASE CONFIRM: QUIT WITHOUT SAVING CHANGES? "},
  };
  for (const auto& c : cases) {
    m.clear_tones();
    m.snapshots.clear();
    d.screen().set_cursor(12, 30);
    // Both ESC are refused with an alert and the question stays, so y is key 2. The buzz sounds
    // once for the whole confirmation, not again after a refused key.
    m.type("{ESC}{ESC}y");
    EXPECT_TRUE(d.confirm(c.kind));
    EXPECT_EQ(m.count_tones(ToneUse::Buzz), 1u);
    EXPECT_EQ(m.count_tones(ToneUse::Alert), 2u);
    std::string p = c.prompt;
    const auto& asked_again = m.at_key(2);
    EXPECT_EQ(asked_again.text_at(2, 12, static_cast<int>(p.size())), p);
    EXPECT_EQ(asked_again.text_at(2, 12 + static_cast<int>(p.size()), 3), "Y/N");
    EXPECT_EQ(m.text_at(2, 12, 63), std::string(63, ' '));
    EXPECT_EQ(m.screen().cursor_row(), 12);
    EXPECT_EQ(m.screen().cursor_col(), 30);
  }
}

TEST_F(DialogueTest, NumberFieldIsZeroFilledAndDropsHigherDigits) {
  struct Case {
    long value;
    int width;
    const char* text;
  } cases[] = {{7, 3, "007"}, {1234, 2, "34"}, {0, 4, "0000"}, {99, 2, "99"}, {-7, 3, "-07"}};
  for (const auto& c : cases) {
    int row = 6, col = 30;
    d.number_field(c.value, c.width, row, col, 0x06);
    // Digits are dropped from the left, so 1234 in two columns is 34; a minus sign takes a column
    // of its own, so -7 in three is -07.
    EXPECT_EQ(m.text_at(6, 30, c.width), c.text);
    EXPECT_EQ(col, 30 + c.width);
  }
}

TEST_F(DialogueTest, BoxAndLines) {
  d.box(3, 11, 6, 20, 0x06);
  // These are the double-line characters of code page 437. The cast is needed because char may be
  // signed, and 201 would then compare as -55.
  EXPECT_EQ(static_cast<std::uint8_t>(m.text_at(3, 11, 1)[0]), 201);
  EXPECT_EQ(static_cast<std::uint8_t>(m.text_at(3, 15, 1)[0]), 205);
  EXPECT_EQ(static_cast<std::uint8_t>(m.text_at(3, 20, 1)[0]), 187);
  EXPECT_EQ(static_cast<std::uint8_t>(m.text_at(4, 11, 1)[0]), 186);
  EXPECT_EQ(static_cast<std::uint8_t>(m.text_at(5, 20, 1)[0]), 186);
  EXPECT_EQ(static_cast<std::uint8_t>(m.text_at(6, 11, 1)[0]), 200);
  EXPECT_EQ(static_cast<std::uint8_t>(m.text_at(6, 20, 1)[0]), 188);
  EXPECT_EQ(m.text_at(4, 12, 8), std::string(8, ' '));
  d.press_any_key_line();
  EXPECT_EQ(m.text_at(24, 12, 28), "PRESS ANY KEY TO CONTINUE...");
  EXPECT_EQ(m.attr_at(24, 12), 0x0A);
  d.busy_on();
  EXPECT_EQ(m.text_at(11, 76, 4), "BUSY");
  d.busy_off();
  EXPECT_EQ(m.text_at(11, 76, 4), "    ");
}

TEST_F(DialogueTest, SharedLegends) {
  d.files_legend();
  EXPECT_EQ(m.text_at(4, 0, 8), "ENTER-to");
  EXPECT_EQ(m.attr_at(4, 0), 0x02);
  EXPECT_EQ(m.attr_at(4, 5), 0x0E);
  EXPECT_EQ(m.text_at(5, 0, 10), "use MASTER");
  EXPECT_EQ(m.text_at(9, 0, 11), "OTHER FILES");
  // Without clearing, lines of the old legend would stay wherever the new one writes nothing.
  d.clear_legend_column();
  d.choice_legend();
  EXPECT_EQ(m.text_at(11, 0, 9), "END-When ");
  EXPECT_EQ(m.text_at(16, 0, 8), "choices.");
  d.clear_legend_column();
  d.directory_legend();
  EXPECT_EQ(m.text_at(3, 0, 7), "F9-List");
  EXPECT_EQ(m.text_at(6, 0, 9), "F7-Change");
}

}  // namespace
}  // namespace qs::ui
