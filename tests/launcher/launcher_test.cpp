#include "launcher/launcher.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>

#include "platform/headless_machine.h"
#include "support/temp_dir.h"

namespace qs::launcher {
namespace {

const char* const kAllPrograms[] = {"qsetcard", "qsettype", "qsetlist", "qsettitl", "qsetmenu"};

// The launcher on a headless screen, with real child processes: the stand-in program linked
// into a program directory under the suite's names, each following its plan.
struct Suite {
  test::TempDir data;
  test::TempDir programs;
  HeadlessMachine m{data.path()};

  Suite() { m.set_program_directory(programs.path()); }

  void install(std::initializer_list<const char*> names) {
    for (const char* n : names) {
      ASSERT_EQ(::symlink(QUILLSET_TEST_BIN_DIR "/qs_test_chain_child", programs.file(n).c_str()), 0) << n;
    }
  }
  void install_all() {
    for (const char* n : kAllPrograms) install({n});
  }
  // Plans: program name -> its exit codes (and actions), one run per line.
  void plan(const std::map<std::string, std::string>& plans) {
    for (const auto& [name, lines] : plans) test::write_file(data.file(name + ".plan"), lines + "\n");
  }
  // What ran, with the chain code each program was given: "qsettitl 0|qsetmenu 0|...".
  std::string runs() {
    std::ifstream in(data.file("runs.log"));
    std::string all, line;
    while (std::getline(in, line)) all += (all.empty() ? "" : "|") + line;
    return all;
  }
};

struct LauncherTest : ::testing::Test, Suite {};

TEST_F(LauncherTest, DispatchesEachRequestAndHandsTheFlagOn) {
  struct Case {
    const char* title_code;
    const char* panel_codes;
    std::map<std::string, std::string> others;
    const char* expected_runs;
  } cases[] = {
      // The title's codes 0 to 6 all lead to the main panel with code 0.
      {"0", "7", {}, "qsettitl 0|qsetmenu 0"},
      {"3", "7", {}, "qsettitl 0|qsetmenu 0"},
      {"6", "7", {}, "qsettitl 0|qsetmenu 0"},
      // Above 6 the title's code is dispatched as it is.
      {"19", "7", {{"qsetlist", "7"}}, "qsettitl 0|qsetlist 19"},
      // The other-files flag is handed on with the request.
      {"0", "16\n7", {}, "qsettitl 0|qsetmenu 0|qsetmenu 16"},
      {"0", "19", {{"qsetlist", "7"}}, "qsettitl 0|qsetmenu 0|qsetlist 19"},
      {"0", "17", {{"qsetcard", "22"}}, "qsettitl 0|qsetmenu 0|qsetcard 17|qsetcard 22"},
      {"0", "2", {{"qsetlist", "5\n3"}}, "qsettitl 0|qsetmenu 0|qsetlist 2|qsetlist 5|qsetlist 3"},
      {"0", "4", {{"qsettype", "0"}}, "qsettitl 0|qsetmenu 0|qsettype 4|qsetmenu 0"},
      {"0", "6", {{"qsetcard", "4"}, {"qsettype", "7"}}, "qsettitl 0|qsetmenu 0|qsetcard 6|qsettype 4"},
  };
  for (const auto& c : cases) {
    Suite s;
    s.install_all();
    s.plan({{"qsettitl", c.title_code}, {"qsetmenu", c.panel_codes}});
    s.plan(c.others);
    EXPECT_EQ(run_quillset(s.m), 0) << c.expected_runs;
    EXPECT_EQ(s.runs(), c.expected_runs);
    EXPECT_TRUE(s.m.tones().empty()) << c.expected_runs;
  }
}

// A program's directory change holds for every later program, and keys typed ahead that one
// program read but did not use reach the next.
TEST_F(LauncherTest, DirectoryAndTypedAheadKeysPassFromProgramToProgram) {
  install_all();
  const std::string other = data.file("other");
  ASSERT_EQ(::mkdir(other.c_str(), 0755), 0);
  plan({{"qsettitl", "0 eat=1"}, {"qsetmenu", "1 cd=" + other}});
  test::write_file(other + "/qsetcard.plan", "7 hand\n");
  m.type("x{UP}");
  EXPECT_EQ(run_quillset(m), 0);
  EXPECT_EQ(runs(), "qsettitl 0|qsetmenu 0");
  auto log = [](const std::string& path) {
    auto b = test::read_file(path);
    return std::string(b.begin(), b.end());
  };
  EXPECT_EQ(log(other + "/runs.log"), "qsetcard 1\n");
  EXPECT_EQ(log(data.file("handed.log")), "qsettitl dir=" + data.path() + " start=" + data.path() + " keys=o120,x72,\n" +
                                              "qsetmenu dir=" + data.path() + " start=" + data.path() + " keys=x72,\n");
  EXPECT_EQ(log(other + "/handed.log"), "qsetcard dir=" + other + " start=" + data.path() + " keys=x72,\n");
  EXPECT_EQ(m.disk().current_directory(), other);
}

TEST_F(LauncherTest, FaultCodesEndTheSuiteWithTheFaultMessage) {
  struct Case {
    const char* panel_code;
    int row, col;
    const char* message;
  } cases[] = {
      {"9", 0, 0, "MEMORY OR DISK FAULT-CANNOT OPERATE QUILLSET"},
      {"12", 0, 0, "MEMORY OR DISK FAULT-CANNOT OPERATE QUILLSET"},
      {"27", 0, 0, "MEMORY OR DISK FAULT-CANNOT OPERATE QUILLSET"},
      {"0 crash", 0, 0, "MEMORY OR DISK FAULT-CANNOT OPERATE QUILLSET"},
      {"8", 0, 12, "NOT ENOUGH MEMORY TO OPERATE QUILLSET"},
      {"24", 0, 12, "NOT ENOUGH MEMORY TO OPERATE QUILLSET"},
  };
  for (const auto& c : cases) {
    Suite s;
    s.install_all();
    s.plan({{"qsettitl", "0"}, {"qsetmenu", std::string(c.panel_code) + "\n99"}});
    HeadlessMachine& hm = s.m;
    hm.screen().put(5, 5, Cell{'X', 0x06});
    EXPECT_EQ(run_quillset(hm), 1) << c.panel_code;
    std::string msg = c.message;
    EXPECT_EQ(hm.text_at(c.row, c.col, static_cast<int>(msg.size())), msg) << c.panel_code;
    EXPECT_EQ(hm.attr_at(c.row, c.col), 0x02) << c.panel_code;  // 0x60 on a colour screen
    EXPECT_EQ(hm.text_at(5, 5, 1), " ") << "the whole screen is cleared";
    EXPECT_EQ(hm.count_tones(ToneUse::Alert), 1u);
    EXPECT_EQ(hm.parting_message(), "quillset: " + msg);
    // Nothing runs after the fault, and no key was waited for.
    EXPECT_EQ(s.runs(), "qsettitl 0|qsetmenu 0") << c.panel_code;
    EXPECT_LT(hm.elapsed_microseconds(), 1000000u);
  }
}

TEST_F(LauncherTest, MissingProgramMessageThenThePanelWithCodeZero) {
  install_all();
  // 0x1A: request 10 with the flag, which is dropped.
  plan({{"qsettitl", "0"}, {"qsetmenu", "26\n7"}});
  std::uint32_t t0 = m.ticks();
  EXPECT_EQ(run_quillset(m), 0);
  EXPECT_EQ(runs(), "qsettitl 0|qsetmenu 0|qsetmenu 0");
  EXPECT_EQ(m.text_at(1, 12, 60), "CANNOT FIND REQUESTED PROGRAM-REPLACE SYSTEM DISK-TRY AGAIN.");
  EXPECT_EQ(m.attr_at(1, 12), 0x02);
  EXPECT_EQ(m.count_tones(ToneUse::Alert), 1u);
  // The message stands for about seven seconds (126 ticks) when no key is pressed.
  EXPECT_GE(m.ticks() - t0, 126u);
  EXPECT_LE(m.ticks() - t0, 135u);
}

TEST_F(LauncherTest, MissingProgramMessageEndsAtAKey) {
  install_all();
  plan({{"qsettitl", "0"}, {"qsetmenu", "10\n7"}});
  m.type("x");
  std::uint32_t t0 = m.ticks();
  EXPECT_EQ(run_quillset(m), 0);
  EXPECT_LE(m.ticks() - t0, 5u);
  EXPECT_EQ(runs(), "qsettitl 0|qsetmenu 0|qsetmenu 0");
}

TEST_F(LauncherTest, AProgramFileRemovedWhileTheSuiteRuns) {
  install_all();
  // The panel removes the list operations' file and then asks for SORTING.
  plan({{"qsettitl", "0"}, {"qsetmenu", "2 rm=qsetlist\n7"}});
  EXPECT_EQ(run_quillset(m), 0);
  EXPECT_EQ(runs(), "qsettitl 0|qsetmenu 0|qsetmenu 0");
  EXPECT_EQ(m.text_at(1, 12, 60), "CANNOT FIND REQUESTED PROGRAM-REPLACE SYSTEM DISK-TRY AGAIN.");
}

TEST_F(LauncherTest, MissingTitleLeadsToTheMessageAndThePanel) {
  install({"qsetcard", "qsettype", "qsetlist", "qsetmenu"});
  plan({{"qsetmenu", "7"}});
  EXPECT_EQ(run_quillset(m), 0);
  EXPECT_EQ(runs(), "qsetmenu 0");
  EXPECT_EQ(m.text_at(1, 12, 12), "CANNOT FIND ");
}

TEST_F(LauncherTest, MissingMainPanelShowsTheMessageAndEnds) {
  install({"qsetcard", "qsettype", "qsetlist", "qsettitl"});
  plan({{"qsettitl", "0"}});
  EXPECT_EQ(run_quillset(m), 1);
  EXPECT_EQ(runs(), "qsettitl 0");
  EXPECT_EQ(m.text_at(1, 12, 60), "CANNOT FIND REQUESTED PROGRAM-REPLACE SYSTEM DISK-TRY AGAIN.");
  EXPECT_NE(m.parting_message().find(programs.file("qsetmenu")), std::string::npos);
}

TEST_F(LauncherTest, StartDirectoryWithoutTheCardEditor) {
  install({"qsettype", "qsetlist", "qsettitl", "qsetmenu"});
  std::uint32_t t0 = m.ticks();
  EXPECT_EQ(run_quillset(m), 0);
  EXPECT_EQ(runs(), "") << "no program is started";
  EXPECT_EQ(m.row(0).substr(0, 64), "QUILLSET must be started up from the active drive and directory.");
  EXPECT_EQ(m.row(1).substr(0, 67), "After QUILLSET loads, you may change the active drive or directory.");
  EXPECT_EQ(m.attr_at(0, 0), 0x0E);
  EXPECT_EQ(m.attr_at(1, 0), 0x0E);
  EXPECT_GE(m.ticks() - t0, 108u);
  EXPECT_LE(m.ticks() - t0, 115u);
}

TEST_F(LauncherTest, StartDirectoryMessageEndsAtAKeyAndOnMonochrome) {
  m.set_video_mode(video::kText80Mono);
  m.type("{ESC}");
  std::uint32_t t0 = m.ticks();
  EXPECT_EQ(run_quillset(m), 0);
  EXPECT_LE(m.ticks() - t0, 2u);
  EXPECT_EQ(m.attr_at(0, 0), 0x0F);
}

TEST(LauncherPaths, RealPathsNeverCut) {
  std::string deep = "/" + std::string(120, 'd') + "/lists";
  EXPECT_EQ(program_path(deep, SuiteProgram::Title), deep + "/qsettitl");
  EXPECT_EQ(program_path("/", SuiteProgram::CardEditor), "/qsetcard");
  EXPECT_EQ(program_path("/opt/qs/", SuiteProgram::MainPanel), "/opt/qs/qsetmenu");
}

}  // namespace
}  // namespace qs::launcher
