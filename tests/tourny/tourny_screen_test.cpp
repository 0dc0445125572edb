// The scheduler's screens: title and banner, instructions, the questions and their checks,
// paging of the schedule on the screen, restarts and the hand-over to "return".
#include <gtest/gtest.h>

#include "tourny_run.h"

namespace qs::tourny::test {
namespace {

TEST_F(TournyRun, TitleScreenBannerAndColours) {
  ASSERT_FALSE(run(""));
  EXPECT_EQ(at(1, 27, 26), "**************************");
  EXPECT_EQ(at(2, 27, 26), "*                        *");
  EXPECT_EQ(at(3, 27, 26), "*      T O U R N Y       *");
  EXPECT_EQ(at(4, 27, 26), "*  --------------------  *");
  EXPECT_EQ(at(10, 27, 26), "**************************");
  EXPECT_EQ(attr(1, 27), 14);
  EXPECT_NE(line(14), "");
  EXPECT_NE(line(16), "");
  EXPECT_EQ(attr(14, 40), 3);
  EXPECT_EQ(line(23), std::string(31, ' ') + "([ESC] to quit)");  // half a column goes left
  EXPECT_EQ(line(22), std::string(23, ' ') + "Do you need instructions? (Y/N)");
  EXPECT_EQ(attr(22, 24), 15);
  EXPECT_EQ(m.video_mode(), video::kText80Colour);
  EXPECT_FALSE(m.screen().cursor_visible());
}

TEST_F(TournyRun, InstructionsThenTitleAgain) {
  ASSERT_FALSE(run("Y"));
  EXPECT_EQ(line(1), std::string(27, ' ') + "Round Robin Instructions");
  EXPECT_EQ(line(2), std::string(78, '-'));
  EXPECT_EQ(line(4), "Round Robin: a tournament in which each contestant is matched against every");
  EXPECT_EQ(line(20), "end entering names.  You can have 1 to 7 sites and 4 to 99 contestants.");
  EXPECT_EQ(line(5), "");
  EXPECT_EQ(attr(4, 1), 14);
  EXPECT_EQ(line(23), std::string(19, ' ') + "[RETURN] to continue, [ESC] to cancel:");
  ASSERT_FALSE(run("Yx{F1}{ENTER}"));  // other keys show the prompt again
  EXPECT_EQ(line(4), "You can print a double round robin-- each contestant playing each other twice");
  EXPECT_EQ(line(20), "create another schedule or quit.");
  ASSERT_FALSE(run("Y{ENTER}{ENTER}"));
  EXPECT_EQ(at(3, 34, 11), "T O U R N Y");
}

TEST_F(TournyRun, EscapeInTheInstructionsRestartsAtTheTitle) {
  ASSERT_FALSE(run("Y{ENTER}{ESC}"));
  EXPECT_EQ(at(3, 34, 11), "T O U R N Y");
}

TEST_F(TournyRun, SiteScreenAndBadSiteCounts) {
  ASSERT_FALSE(run("N"));
  EXPECT_EQ(line(1), std::string(33, ' ') + "Round Robin");
  EXPECT_EQ(at(4, 5, 33), "How many sites will you be using?");
  EXPECT_EQ(line(5), "   (1-7): _");
  EXPECT_EQ(attr(5, 11), 14);
  for (const char* bad : {"0{ENTER}", "8{ENTER}", "9{ENTER}", "x{ENTER}", "{ENTER}", "{ESC}", " {ENTER}"}) {
    SCOPED_TRACE(bad);
    ASSERT_FALSE(run(std::string("N") + bad));
    EXPECT_EQ(line(5), "   (1-7): _");  // the site screen, drawn afresh
    EXPECT_EQ(line(12), "");
  }
  ASSERT_FALSE(run("N7{ENTER}"));
  EXPECT_EQ(line(5), "   (1-7): 7");
  EXPECT_EQ(at(12, 6, 34), "Enter the name of each contestant.");
  EXPECT_EQ(line(16), "    #  1 : _");
}

TEST_F(TournyRun, InputFieldEditing) {
  // Backspace takes characters back; only 25 are taken; keys that send several are ignored.
  ASSERT_FALSE(run("N1{ENTER}Abc{BS}{BS}x{F1}{LEFT}" + std::string(30, 'z')));
  EXPECT_EQ(line(16), "    #  1 : Ax" + std::string(23, 'z') + "_");
  ASSERT_FALSE(run("N1{ENTER}Abc{BS}{BS}{BS}{BS}q{ENTER}"));
  EXPECT_EQ(line(16), "    #  2 : _");
}

TEST_F(TournyRun, TooFewNamesAskForMore) {
  ASSERT_FALSE(run("N1{ENTER}{ENTER}"));
  EXPECT_EQ(line(20), "    Enter at least  4  more name(s).");
  EXPECT_EQ(line(23), std::string(19, ' ') + "[RETURN] to continue, [ESC] to cancel:");
  ASSERT_FALSE(run("N1{ENTER}{ENTER}{ENTER}Ann{ENTER}Bob{ENTER}Cy{ENTER}"));
  EXPECT_EQ(line(20), "");  // blanked while entry resumes
  EXPECT_EQ(line(16), "    #  4 : _");
  ASSERT_FALSE(run("N1{ENTER}{ENTER}{ENTER}Ann{ENTER}Bob{ENTER}Cy{ENTER}{ENTER}"));
  EXPECT_EQ(line(20), "    Enter at least  1  more name(s).");
  ASSERT_FALSE(run("N1{ENTER}{ENTER}{ENTER}Ann{ENTER}Bob{ENTER}Cy{ENTER}{ENTER}{ENTER}Dee{ENTER}{ENTER}"));
  EXPECT_EQ(line(6), "Print a Double Round Robin? (Y/N) _");
  EXPECT_EQ(line(13), "[ENTER] quits without printing.");
}

TEST_F(TournyRun, EscapeAfterTooFewNamesRestarts) {
  ASSERT_FALSE(run("N1{ENTER}Ann{ENTER}{ENTER}{ESC}"));
  EXPECT_EQ(at(3, 34, 11), "T O U R N Y");
}

TEST_F(TournyRun, The99thNameEndsTheListByItself) {
  ASSERT_FALSE(run("N7{ENTER}" + name_keys(99)));
  EXPECT_EQ(line(6), "Print a Double Round Robin? (Y/N) _");
  ASSERT_TRUE(run("N7{ENTER}" + name_keys(99) + "N{ENTER}D{ENTER}NY"));
  auto bytes = qs::test::read_file(dir.file("tourny.sch"));
  std::string text(bytes.begin(), bytes.end());
  EXPECT_NE(text.find("Round 99:"), std::string::npos);
  EXPECT_EQ(text.find("Round 100:"), std::string::npos);
  EXPECT_NE(text.find(" 99-Bye\r\n"), std::string::npos);
  EXPECT_NE(text.find(" 99  - Player 99\r\n"), std::string::npos);
}

TEST_F(TournyRun, PrintQuestionsAskAgainAndEmptySkipsPrinting) {
  const std::string names = "N1{ENTER}" + name_keys(4);
  ASSERT_FALSE(run(names + "x{ENTER}"));
  EXPECT_EQ(line(6), "Print a Double Round Robin? (Y/N) _");
  ASSERT_FALSE(run(names + "y{ENTER}q{ENTER}"));
  EXPECT_EQ(line(11), "Print to screen, printer, or disk (S,P,D)? _");
  // An empty answer to either question skips the output.
  ASSERT_FALSE(run(names + "{ENTER}"));
  EXPECT_EQ(line(11), "    Want to make another schedule? (Y/N)");
  ASSERT_FALSE(run(names + "n{ENTER}{ESC}"));
  EXPECT_EQ(line(11), "    Want to make another schedule? (Y/N)");
  EXPECT_FALSE(qs::test::file_exists(dir.file("tourny.sch")));
  EXPECT_TRUE(m.buffer_printer().bytes().empty());
}

TEST_F(TournyRun, EscapeAtThePrinterPromptRestartsAtTheTitle) {
  ASSERT_FALSE(run(schedule_keys(4, 2, false, 'p')));
  EXPECT_EQ(line(11), std::string(25, ' ') + "Please turn on your printer.");
  ASSERT_FALSE(run(schedule_keys(4, 2, false, 'p') + "{ESC}"));
  EXPECT_EQ(at(3, 34, 11), "T O U R N Y");
  EXPECT_TRUE(m.buffer_printer().bytes().empty());
  // The names are entered again from the first.
  ASSERT_FALSE(run(schedule_keys(4, 2, false, 'p') + "{ESC}N2{ENTER}"));
  EXPECT_EQ(line(16), "    #  1 : _");
}

// Eight contestants on one site: every round takes four lines and an empty one, so the line
// counter reaches 21 at the third line of round 4.
TEST_F(TournyRun, ScreenPagesAt21Lines) {
  const std::string keys = schedule_keys(8, 1, false, 'S');
  ASSERT_FALSE(run(keys));
  EXPECT_EQ(line(25), std::string(26, ' ') + "HIT ANY KEY TO CONTINUE");
  EXPECT_EQ(line(2), "Site #        1");
  EXPECT_EQ(line(3), std::string(78, '-'));
  EXPECT_EQ(line(4), "Round  1:    8- 1");
  EXPECT_EQ(line(19), "Round  4:    8- 4");
  EXPECT_EQ(line(21), "             2- 6");
  EXPECT_EQ(line(22), "");
  EXPECT_EQ(attr(4, 1), 15);

  // The rest of round 4 begins the next page.
  ASSERT_FALSE(run(keys + "x"));
  EXPECT_EQ(line(1), "             1- 7");
  EXPECT_EQ(line(2), "");
  EXPECT_EQ(line(3), "Round  5:    5- 8");  // the fixed slot changes sides after round 4
  // Rounds 5 to 7 fill 14 more lines: the pause before the contestant list.
  EXPECT_EQ(line(16), "             4- 3");
  EXPECT_EQ(line(25), std::string(26, ' ') + "HIT ANY KEY TO CONTINUE");

  // The contestant list on a fresh page, and a pause after it.
  ASSERT_FALSE(run(keys + "xx"));
  EXPECT_EQ(line(3), "Contestants");
  EXPECT_EQ(line(4), "-----------");
  EXPECT_EQ(line(5), "  1  - Ann");
  EXPECT_EQ(line(12), "  8  - Player 8");
  EXPECT_EQ(line(25), std::string(26, ' ') + "HIT ANY KEY TO CONTINUE");

  ASSERT_FALSE(run(keys + "xxx"));
  EXPECT_EQ(line(11), "    Want to make another schedule? (Y/N)");
}

TEST_F(TournyRun, LongContestantListPagesToo) {
  // 30 names: the list's counter starts at 3 and reaches 21 at name 18.
  const std::string keys = schedule_keys(30, 7, false, 'S');
  std::string through_schedule = keys;
  // Pages of the schedule itself: 29 rounds of two lines each.
  ASSERT_FALSE(run(keys));
  int pauses = 0;
  while (line(3) != "Contestants" && pauses < 10) {
    through_schedule += "x";
    ++pauses;
    ASSERT_FALSE(run(through_schedule));
  }
  ASSERT_EQ(line(3), "Contestants");
  EXPECT_EQ(line(22), " 18  - Player 18");
  EXPECT_EQ(line(25), std::string(26, ' ') + "HIT ANY KEY TO CONTINUE");
  ASSERT_FALSE(run(through_schedule + "x"));
  EXPECT_EQ(line(1), " 19  - Player 19");
  EXPECT_EQ(line(12), " 30  - Player 30");
  EXPECT_EQ(line(25), std::string(26, ' ') + "HIT ANY KEY TO CONTINUE");
}

TEST_F(TournyRun, QuitConfirmation) {
  ASSERT_FALSE(run("{ESC}"));
  EXPECT_EQ(line(12), std::string(28, ' ') + "Quit for sure? (Y/N)");
  // A function key is ignored; any other single key restarts at the title.
  ASSERT_FALSE(run("{ESC}{F1}x"));
  EXPECT_EQ(at(3, 34, 11), "T O U R N Y");
  EXPECT_EQ(m.returns_started(), 0);
  ASSERT_TRUE(run("{ESC}y"));
  EXPECT_EQ(m.returns_started(), 1);
  EXPECT_TRUE(m.screen().cursor_visible());
}

TEST_F(TournyRun, AnotherScheduleStartsAfresh) {
  ASSERT_FALSE(run(schedule_keys(4, 1, false, 'D') + "Y"));
  EXPECT_EQ(at(3, 34, 11), "T O U R N Y");
  ASSERT_TRUE(run(schedule_keys(4, 1, false, 'D') + "?Y" + schedule_keys(5, 2, false, 'D') + "NY"));
  auto bytes = qs::test::read_file(dir.file("tourny.sch"));
  EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("5-Bye"), std::string::npos);
}

}  // namespace
}  // namespace qs::tourny::test
