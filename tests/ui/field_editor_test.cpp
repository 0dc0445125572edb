/*
 * Drives the field, file name, scrolling and number editors with scripted keys on a headless
 * machine and checks the returned text, the ending, the screen cells and the tones. A script is
 * queued before the editor is called, because the editor takes its keys from the machine while it
 * runs. The machine keeps a snapshot as each key is read, before the editor acts on it, so a
 * snapshot shows the effect of the keys before its own. Snapshots and tones pile up across edits
 * within a test, so loops that look at a key by its number, or count tones, clear them first.
 */
#include "ui/field_editor.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/temp_dir.h"
#include "ui/directory_prompt.h"
#include "ui/snapshot_machine.h"

namespace qs::ui {
namespace {

// Member order matters: members are built in declaration order, and the machine needs the
// directory's path while the dialogue needs the machine.
struct FieldEditorTest : ::testing::Test {
  test::TempDir dir;
  test::SnapshotMachine m{dir.path()};
  Dialogue d{m};
  InputEnd end = InputEnd::Entered;  // how the last edit ended

  void SetUp() override { m.set_idle_limit_seconds(5); }

  // Shows `initial` at (row, col) as a caller does and edits it with the keys.
  std::string edit(const std::string& initial, const std::string& keys, int max_len, std::uint8_t options,
                   int row = 5, int col = 20) {
    // The text is written from the cursor position, and that position is then set again so that
    // editing begins at the field's first cell and not behind the text.
    d.screen().set_cursor(row, col);
    d.screen().write_text_in_area(initial, 0x06);
    d.screen().set_cursor(row, col);
    m.type(keys);
    // The editor changes its text argument in place, so it gets a copy of the initial value and
    // the copy is returned.
    std::string text = initial;
    end = edit_field(d, text, row, col, max_len, 0x06, options);
    return text;
  }
};

// Each row is one complete edit. Moving first matters in many rows: a printable first key would
// clear the old value, so "{RIGHT}{LEFT}" brings the cursor back to the start with "ABC" intact.
// Then x, y and z overwrite it, and w, a fourth character in a field of three, is refused with one
// alert.
TEST_F(FieldEditorTest, KeysAndOptions) {
  struct Case {
    const char* name;
    const char* initial;
    // Braces name a special key and "*3" repeats it: "{RIGHT*3}" on "AB" moves twice, to just
    // behind the B, and the third press alerts.
    const char* keys;
    int max_len;
    std::uint8_t options;
    const char* result;
    const char* screen;  // the field's cells afterwards, from (5, 20)
    std::size_t alerts;
  } cases[] = {
      {"first key replaces", "OLD", "x{ENTER}", 10, 0, "x", "x   ", 0},
      {"Right first edits", "OLD", "{RIGHT}x{ENTER}", 10, 0, "OxD", "OxD ", 0},
      {"Ins first inserts", "OLD", "{INS}x{ENTER}", 10, 0, "xOLD", "xOLD", 0},
      {"keep value", "OLD", "x{ENTER}", 10, field::kKeepValue, "xLD", "xLD ", 0},
      {"Del first clears", "OLD", "{DEL}{ENTER}", 10, 0, "", "    ", 0},
      {"Del with keep deletes one", "OLD", "{DEL}{ENTER}", 10, field::kKeepValue, "LD", "LD  ", 0},
      {"Del at the end alerts", "OLD", "{RIGHT*3}{DEL}{ENTER}", 10, 0, "OLD", "OLD ", 1},
      {"Right at the end alerts", "AB", "{RIGHT*3}{ENTER}", 10, 0, "AB", "AB  ", 1},
      {"Left at the start alerts", "AB", "{LEFT}{ENTER}", 10, 0, "AB", "AB  ", 1},
      {"Del in the middle", "ABCD", "{RIGHT}{DEL}{ENTER}", 10, 0, "ACD", "ACD ", 0},
      {"backspace only moves", "ABC", "{RIGHT}{RIGHT}{BS}x{ENTER}", 10, 0, "AxC", "AxC ", 0},
      {"backspace at the start", "ABC", "{BS}{ENTER}", 10, 0, "ABC", "ABC ", 1},
      {"digits refuse letters and a point", "", "1a.2{ENTER}", 10, field::kDigits, "12", "12  ", 2},
      {"minus as first key", "", "-7{ENTER}", 10, field::kDigits, "-7", "-7  ", 0},
      {"minus after a digit", "", "7-{ENTER}", 10, field::kDigits, "7", "7   ", 1},
      {"plus after Right", "5", "{RIGHT}+{ENTER}", 10, field::kDigits, "5", "5   ", 1},
      {"insert at the maximum refuses", "ABC", "{INS}x{ENTER}", 3, 0, "ABC", "ABC ", 1},
      {"overwrite at the maximum replaces", "ABC", "{RIGHT}{LEFT}xyzw{ENTER}", 3, 0, "xyz", "xyz ", 1},
      {"trailing blanks go", "", "abc  {ENTER}", 10, 0, "abc", "abc  ", 0},
      {"blanks only become empty", "", "   {ENTER}", 10, 0, "", "    ", 0},
      {"control keys alert", "", "a{TAB}{F1}{UP}{HOME}{ENTER}", 10, 0, "a", "a   ", 4},
      {"F7 and F9 alert outside file names", "", "{F7}{F9}{ENTER}", 10, 0, "", "    ", 2},
      {"End refused with 0x40", "", "{END}{PGUP}{PGDN}{ENTER}", 10, field::kNoEndKeys, "", "    ", 3},
      // The PC's letters, typed in UTF-8, are letters of a text (code page 437: é 0x82, á 0xA0,
      // ñ 0xA4, ü 0x81, ß 0xE1); box lines are not typed.
      {"PC letters in a text", "", "Jos\u00e9 Ib\u00e1\u00f1ez{ENTER}", 20, 0, "Jos\x82 Ib\xa0\xa4" "ez",
       "Jos\x82 Ib\xa0\xa4" "ez ", 0},
      {"PC letters before the ending comma", "", "M\u00fcller Stra\u00dfe,", 20, field::kCommaEnds,
       "M\x81ller Stra\xe1" "e", "M\x81ller Stra\xe1" "e ", 0},
      {"a box line is no letter", "", "a{CHR 201}{CHR 219}{ENTER}", 10, 0, "a", "a   ", 2},
      {"no PC letters in digits", "", "1\u00e9{ENTER}", 10, field::kDigits, "1", "1   ", 1},
      // A file name takes the letters the directory listing shows; the disk names it in UTF-8.
      {"PC letters in a file name", "", "M\u00fcller{ENTER}", 10, field::kFileName, "M\x81ller", "M\x81ller ", 0},
  };
  for (const auto& c : cases) {
    // Rows share one machine, so cells and tones left by the row before must go, or they would
    // count against this one.
    m.screen().clear();
    m.clear_tones();
    std::string got = edit(c.initial, c.keys, c.max_len, c.options);
    EXPECT_EQ(got, c.result) << c.name;
    std::string want_screen = c.screen;
    // The length of the expected string sets how many cells are compared. Its trailing blanks are
    // part of the check: "x   " after "OLD" shows that the L and D were erased too.
    EXPECT_EQ(m.text_at(5, 20, static_cast<int>(want_screen.size())), want_screen) << c.name;
    EXPECT_EQ(m.count_tones(ToneUse::Alert), c.alerts) << c.name;
    // The confirmation question sounds a buzz, so zero also shows that the row with kNoEndKeys
    // refused End, PgUp and PgDn without asking.
    EXPECT_EQ(m.count_tones(ToneUse::Buzz), 0u) << c.name;
    EXPECT_EQ(end, InputEnd::Entered) << c.name;
    // Insert mode must not outlast the edit, even in the rows that press Ins and never switch it
    // off.
    EXPECT_EQ(d.insert_flag, 0) << c.name;
    EXPECT_EQ(m.keys_left(), 0u) << c.name;
  }
}

// No Enter is queued for the first edit, so only the comma can have ended it. The comma is
// consumed, but it is neither stored nor shown: the third cell stays blank.
TEST_F(FieldEditorTest, CommaEndsAKind1Field) {
  EXPECT_EQ(edit("", "ab,", 10, field::kCommaEnds), "ab");
  EXPECT_EQ(m.keys_left(), 0u);
  EXPECT_EQ(end, InputEnd::Entered);
  EXPECT_EQ(m.text_at(5, 20, 3), "ab ");
  // With kAnyText the comma is ordinary text and the field needs Enter to end.
  EXPECT_EQ(edit("", "a,b{ENTER}", 10, field::kAnyText), "a,b");
}

// Esc does not bring "OLD" back in a text field: a caller that wants the old value must look at
// the ending and keep its own copy. The number editor differs and leaves its value alone on Esc.
TEST_F(FieldEditorTest, EscKeepsWhatWasTypedAndEndsEscaped) {
  EXPECT_EQ(edit("OLD", "ab{ESC}", 10, 0), "ab");
  EXPECT_EQ(end, InputEnd::Escaped);
}

// Cells 70 to 74 take five letters, and the sixth goes to column 12 of the next row. Columns 75 to
// 79 must stay untouched.
TEST_F(FieldEditorTest, FieldAtColumn70WrapsToColumn12) {
  EXPECT_EQ(edit("", "abcdefghij{ENTER}", 20, 0, 5, 70), "abcdefghij");
  EXPECT_EQ(m.text_at(5, 70, 5), "abcde");
  EXPECT_EQ(m.text_at(6, 12, 5), "fghij");
  EXPECT_EQ(m.text_at(5, 75, 5), "     ");
}

// From column 72 only three cells fit on row 5, so both edits have to carry a character across the
// row break. Inserting x pushes C down to row 6; deleting B pulls D up to column 74 and leaves a
// blank behind the E.
TEST_F(FieldEditorTest, InsertingAndDeletingInAWrappedValue) {
  EXPECT_EQ(edit("ABCDE", "{RIGHT}{INS}x{ENTER}", 20, 0, 5, 72), "AxBCDE");
  EXPECT_EQ(m.text_at(5, 72, 3), "AxB");
  EXPECT_EQ(m.text_at(6, 12, 4), "CDE ");
  m.screen().clear();
  EXPECT_EQ(edit("ABCDE", "{RIGHT}{DEL}{ENTER}", 20, 0, 5, 72), "ACDE");
  EXPECT_EQ(m.text_at(5, 72, 3), "ACD");
  EXPECT_EQ(m.text_at(6, 12, 3), "E  ");
}

// The old value covers three cells on row 5 and four on row 6; replacing it must blank the cells
// on both rows.
TEST_F(FieldEditorTest, FirstKeyClearsAWrappedOldValue) {
  EXPECT_EQ(edit("ABCDEFG", "x{ENTER}", 20, 0, 5, 72), "x");
  EXPECT_EQ(m.text_at(5, 72, 3), "x  ");
  EXPECT_EQ(m.text_at(6, 12, 4), "    ");
}

TEST_F(FieldEditorTest, DeletedCellsOnTheBoxBorderRowsBecomeDoubleLines) {
  // The box's top edge is row 3, the same row as the field, so a cell emptied there has to become
  // border again and not a blank.
  d.box(3, 11, 23, 75, 0x06);
  d.screen().set_cursor(3, 30);
  edit("TITLE", "{DEL}{ENTER}", 10, 0, 3, 30);
  // Character 205 would be negative where char is signed, so the cell is cast to an unsigned byte
  // before it is compared.
  EXPECT_EQ(static_cast<std::uint8_t>(m.text_at(3, 74, 1)[0]), 205);
  EXPECT_EQ(static_cast<std::uint8_t>(m.text_at(3, 30, 1)[0]), 205);
}

// Keys count from 0: Right, End, n, x, Enter. Snapshot 2 is taken as the n is read and so shows
// the question; snapshot 3 shows the field after the refusal, with the cursor still one cell in.
// That is why x replaces the L and gives "OxD".
TEST_F(FieldEditorTest, EndAsksToConfirmAndNoReturnsToTheSamePlace) {
  std::string got = edit("OLD", "{RIGHT}{END}nx{ENTER}", 10, 0);
  EXPECT_EQ(got, "OxD");
  const auto& asked = m.at_key(2);  // the "n"
  EXPECT_EQ(asked.text_at(2, 12, 52), "PLEASE CONFIRM: ARE YOU FINISHED EDITING THIS FILE? ");
  EXPECT_EQ(m.at_key(3).cursor_row, 5);
  EXPECT_EQ(m.at_key(3).cursor_col, 21);
  // Columns 12 to 74 of the question's row are blank again after the answer.
  EXPECT_EQ(m.text_at(2, 12, 63), std::string(63, ' '));
  EXPECT_EQ(end, InputEnd::Entered);
  EXPECT_EQ(m.count_tones(ToneUse::Buzz), 1u);
}

// PgDn and PgUp ask the same question but end differently, so a caller can tell forward from back.
// The answer is taken in either case of the letter.
TEST_F(FieldEditorTest, EndKeysEndTheInputOnceConfirmed) {
  struct Case {
    const char* keys;
    InputEnd end;
    const char* prompt;
  } cases[] = {
      {"{END}y", InputEnd::FileFinished, "PLEASE CONFIRM: ARE YOU FINISHED EDITING THIS FILE? "},
      {"{PGDN}y", InputEnd::CardFinished, "PLEASE CONFIRM: ARE YOU FINISHED EDITING THIS CARD? "},
      {"{PGUP}Y", InputEnd::CardFinishedBack, "PLEASE CONFIRM: ARE YOU FINISHED EDITING THIS CARD? "},
  };
  for (const auto& c : cases) {
    // Key 1 must be this round's answer; without clearing, it would stay the answer of the first
    // round.
    m.snapshots.clear();
    EXPECT_EQ(edit("OLD", c.keys, 10, 0), "OLD") << c.keys;
    EXPECT_EQ(end, c.end) << c.keys;
    EXPECT_EQ(m.at_key(1).text_at(2, 12, 52), std::string(c.prompt).substr(0, 52)) << c.keys;
  }
  // The last round left CardFinishedBack in the ending, so this shows that a plain Enter sets it
  // anew.
  edit("OLD", "{ENTER}", 10, 0);
  EXPECT_EQ(end, InputEnd::Entered);
}

// The plain field editor does not show the directory prompt itself: F7 ends the edit at once, with
// the text as it was, and leaves the prompt to its caller. The next test covers edit_file_name,
// which runs it.
TEST_F(FieldEditorTest, F7InAFileNameFieldAsksForTheDirectory) {
  EXPECT_EQ(edit("NAME", "{F7}", 10, field::kFileName), "NAME");
  EXPECT_EQ(end, InputEnd::ChangeDirectory);
}

// After the prompt, editing starts again at the first cell. Two Rights then lead to the M, and X
// gives "NAXE"; had the cursor stayed behind the N, the same keys would have changed the E.
TEST_F(FieldEditorTest, FileNameFieldRunsTheDirectoryPromptForF7AndGoesOn) {
  d.screen().write_at(5, 20, "NAME", 0x06);
  m.type("{RIGHT}{F7}{ESC}{RIGHT}{RIGHT}X{ENTER}");
  std::string text = "NAME";
  EXPECT_EQ(edit_file_name(d, text, 5, 20, 12, 0x06, 0), InputEnd::Entered);
  EXPECT_EQ(m.at_key(2).text_at(0, 12, 11), "Directory: ");
  EXPECT_EQ(text, "NAXE");
  EXPECT_EQ(m.text_at(0, 12, 63), std::string(63, ' '));
}

// A listing shown before F7 is of the directory being left: it goes when the prompt ends, and
// F9 then lists the directory now current.
TEST_F(FieldEditorTest, AListingShownBeforeF7GoesWithTheOldDirectory) {
  test::write_file(dir.file("LETTER.TXT"), "x");
  std::string sub = dir.path() + "/other";
  // Stops the test here if the directory cannot be made, since the path typed at the prompt has to
  // exist for the rest to mean anything.
  ASSERT_EQ(::mkdir(sub.c_str(), 0755), 0);
  test::write_file(sub + "/MEMO.TXT", "x");
  // With n characters in the path, F9 is key 0, F7 key 1, the path keys 2 to n + 1 and its Enter
  // key n + 2. Key n + 3 is therefore the second F9, read while the old listing should already be
  // gone.
  m.type("{F9}{F7}" + sub + "{ENTER}{F9}{ENTER}");
  std::string text = "NAME";
  edit_file_name(d, text, 5, 20, 12, 0x06, 0);
  const auto& after_prompt = m.at_key(3 + sub.size());  // the first key back in the name field
  EXPECT_EQ(after_prompt.text_at(9, 12, 10), std::string(10, ' '));
  EXPECT_EQ(after_prompt.text_at(24, 12, 20), std::string(20, ' '));
  // The last snapshot belongs to the final Enter, so it shows what the second F9 listed.
  const auto& listed = m.snapshots.back();
  EXPECT_EQ(listed.text_at(9, 12, 8), "MEMO.TXT");
  EXPECT_EQ(m.disk().current_directory(), sub);
}

// A scrolling field keeps to its cells and edits a text longer than them as any field does.
TEST_F(FieldEditorTest, ScrollingFieldEditsTextsLongerThanItsCells) {
  // The digit at index i is i modulo 10, so a view tells which part of the text it shows. In the
  // first case it runs from index 33 to 52: seventeen digits, the inserted A and B, and the digit
  // under the cursor in the last cell.
  std::string digits;
  for (int i = 0; i < 100; ++i) digits += static_cast<char>('0' + i % 10);
  struct Case {
    const char* keys;
    std::string result;
    std::string view;  // the 20 cells from (0, 30) when the last key came: the cursor in view
  } cases[] = {
      {"{RIGHT*50}{INS}AB{ENTER}", digits.substr(0, 50) + "AB" + digits.substr(50), "34567890123456789AB0"},
      {"{RIGHT*50}{DEL}{DEL}{ENTER}", digits.substr(0, 50) + digits.substr(52), "12345678901234567892"},
      {"{RIGHT*99}{LEFT*40}X{ENTER}", digits.substr(0, 59) + "X" + digits.substr(60), "X0123456789012345678"},
      {"xyz{BS}{BS}Q{ENTER}", "xQz", "xQz                 "},
  };
  for (const Case& k : cases) {
    m.snapshots.clear();
    m.type(k.keys);
    std::string text = digits;
    edit_scrolling_field(d, text, 0, 30, 20, 200, 0x06, 0);
    EXPECT_EQ(text, k.result) << k.keys;
    // The view is taken from the snapshot of Enter, because the field goes back to its start when
    // the edit ends.
    EXPECT_EQ(m.snapshots.back().text_at(0, 30, 20), k.view) << k.keys;
    EXPECT_EQ(m.text_at(0, 50, 30), std::string(30, ' ')) << k.keys;  // nothing past its cells
    // The min keeps the unsigned subtraction from wrapping for results longer than 20 characters,
    // which need no padding; "xQz" gets 17 blanks.
    EXPECT_EQ(m.text_at(0, 30, 20), k.result.substr(0, 20) + std::string(20 - std::min<std::size_t>(20, k.result.size()), ' '))
        << k.keys;  // left showing the start
  }
}

TEST_F(FieldEditorTest, F9TwiceShowsAndRemovesTheListing) {
  test::write_file(dir.file("LETTER.TXT"), "x");
  test::write_file(dir.file("ZIP1000.CFD"), "x");
  // A fixed amount of free space makes the listing's last line predictable; " 5000 Bytes free"
  // adds 16 characters to the path.
  m.disk().faults().free_space = 5000;
  std::string got = edit("NAME", "{F9}{F9}{ENTER}", 12, field::kFileName);
  EXPECT_EQ(got, "NAME");
  // Key 1 is the second F9, read while the listing of the first is still up. The cursor must be
  // back in the field by then.
  const auto& shown = m.at_key(1);
  EXPECT_EQ(shown.text_at(9, 12, 10), "LETTER.TXT");
  EXPECT_EQ(shown.text_at(10, 12, 11), "ZIP1000.CFD");
  EXPECT_EQ(shown.text_at(24, 12, static_cast<int>(dir.path().size()) + 16), dir.path() + " 5000 Bytes free");
  EXPECT_EQ(shown.cursor_row, 5);
  EXPECT_EQ(shown.cursor_col, 20);
  EXPECT_EQ(m.text_at(9, 12, 10), std::string(10, ' '));
  EXPECT_EQ(m.text_at(24, 12, 20), std::string(20, ' '));
  EXPECT_EQ(m.count_tones(ToneUse::Alert), 0u);
  EXPECT_EQ(d.directory_listing_shown, 0);
}

// Each press shows in the snapshot of the key after it: the first Ins in snapshot 1, the second in
// snapshot 2.
TEST_F(FieldEditorTest, InsTwiceInAFieldTurnsTheIndicatorOnAndOff) {
  edit("AB", "{INS}{INS}{ENTER}", 10, 0);
  EXPECT_EQ(m.at_key(1).text_at(8, 76, 4), "INS ");
  EXPECT_EQ(m.at_key(2).text_at(8, 76, 4), "    ");
}

TEST_F(FieldEditorTest, EveryInputStartsInOverwriteMode) {
  // Insert mode is switched on beforehand. If the edit kept it, x would give "AxBC" and the
  // indicator would stay lit.
  d.insert_toggle();
  EXPECT_EQ(edit("ABC", "{RIGHT}x{ENTER}", 10, 0), "AxC");
  EXPECT_EQ(m.text_at(8, 76, 4), "    ");
}

// --- the number editor ---------------------------------------------------------------------

struct NumberEditorTest : FieldEditorTest {
  // The value is drawn first, as a caller would do, and then edited in place. The parameter is
  // this helper's own copy, so the return value is the only way to see the result.
  std::int16_t number(std::int16_t value, int min, int max, int width, const std::string& keys) {
    d.number_field_at(value, width, 7, 30, 0x06);
    d.screen().set_cursor(7, 30);
    m.type(keys);
    end = edit_number(d, min, max, width, 7, 30, 0x06, 0, value);
    return value;
  }
};

TEST_F(NumberEditorTest, OutOfRangeAlertsAndKeepsTheTypedText) {
  EXPECT_EQ(number(10, 3, 99, 2, "2{ENTER}25{ENTER}"), 25);
  EXPECT_EQ(m.count_tones(ToneUse::Alert), 1u);
  // Keys 0 and 1 are the refused "2" and its Enter, so key 2 is the first one read after the
  // refusal. The cursor is back at the start by then.
  const auto& again = m.at_key(2);  // the field as it stands after the refusal
  EXPECT_EQ(again.text_at(7, 30, 2), "2 ");
  EXPECT_EQ(again.cursor_row, 7);
  EXPECT_EQ(again.cursor_col, 30);
}

// Esc returns the value given, whatever was typed. An emptied field counts as 0, which is accepted
// when the minimum is 0 and refused when it is 1. A sign takes one of the field's cells.
TEST_F(NumberEditorTest, Cases) {
  struct Case {
    std::int16_t value;
    int min, max, width;
    const char* keys;
    std::int16_t result;
    bool escaped;
    std::size_t alerts;
  } cases[] = {
      {10, 3, 99, 2, "55{ESC}", 10, true, 0},
      {10, 3, 99, 2, "2{ENTER}{ESC}", 10, true, 1},
      {0, -10, 10, 3, "-7{ENTER}", -7, false, 0},
      {0, -10, 10, 3, "7-{ENTER}", 7, false, 1},
      {5, 0, 9, 1, "{DEL}{ENTER}", 0, false, 0},
      {5, 1, 9, 1, "{DEL}{ENTER}3{ENTER}", 3, false, 1},
      {42, 0, 99, 2, "{ENTER}", 42, false, 0},
      {0, -32768, 32767, 5, "99999{ENTER}{ESC}", 0, true, 1},  // beyond 16 bits: out of range
      {-7, -10, 10, 3, "{ENTER}", -7, false, 0},                // a negative value keeps its sign
      {0, 0, 999, 3, "+12{ENTER}", 12, false, 0},
  };
  for (const auto& c : cases) {
    m.clear_tones();
    // For 99999 the range has to be checked before the number is cut to 16 bits: cut first, it
    // would become -31073, lie within the limits and pass without an alert.
    EXPECT_EQ(number(c.value, c.min, c.max, c.width, c.keys), c.result) << c.keys;
    EXPECT_EQ(end == InputEnd::Escaped, c.escaped) << c.keys;
    EXPECT_EQ(m.count_tones(ToneUse::Alert), c.alerts) << c.keys;
    EXPECT_EQ(m.keys_left(), 0u) << c.keys;
  }
}

// The typed 12 is taken over just as with Enter, while the ending still tells the caller that the
// file is finished.
TEST_F(NumberEditorTest, EndIsTreatedLikeEnterAndReturnsItsEnding) {
  EXPECT_EQ(number(1, 0, 99, 2, "12{END}y"), 12);
  EXPECT_EQ(end, InputEnd::FileFinished);
}

}  // namespace
}  // namespace qs::ui
