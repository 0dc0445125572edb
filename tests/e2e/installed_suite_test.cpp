// The suite as a user installs it: cmake --install into a temporary prefix, then the installed
// quillset started in a real terminal from an empty data directory, with no system directory
// named. The suite starts, takes a card, and a TELEPHONE LIST whose format file the data
// directory lacks prints from the format in share/quillset of that prefix, drive A:, without
// asking for the system diskette.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "e2e/card_lists.h"
#include "e2e/print_rules.h"
#include "e2e/suite_run.h"

namespace qs::e2e {
namespace {

TEST(InstalledSuite, StartsFromAnEmptyDataDirectoryAndFindsAListFormatOnDriveA) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  qs::test::TempDir prefix;
  // cmake --install writes install_manifest.txt into the build tree, which another test installs
  // at the same time: one at a time, under the same lock as that test.
  const std::string install = "flock " + shell_quoted(std::string(QUILLSET_BUILD_DIR) + "/.install.lock") + " " +
                              shell_quoted(QUILLSET_CMAKE_COMMAND) + " --install " + shell_quoted(QUILLSET_BUILD_DIR) +
                              " --prefix " + shell_quoted(prefix.path()) + " > " + shell_quoted(prefix.file("install.log")) +
                              " 2>&1";
  ASSERT_EQ(std::system(install.c_str()), 0) << "cmake --install failed, see " << prefix.file("install.log");
  const std::string share = prefix.file("share/quillset");
  const auto shipped = qs::test::read_file(share + "/FONEFORM.CFS");
  ASSERT_FALSE(shipped.empty());
  // The installed format gets a line of its own, so that only it can have printed it, not the
  // build tree's data/.
  std::string format(shipped.begin(), shipped.end());
  const auto end_mark = format.find('\x1A');
  ASSERT_NE(end_mark, std::string::npos);
  format = format.substr(0, end_mark) + "from share/quillset [City]\r\n\x1A";
  qs::test::write_file(share + "/FONEFORM.CFS", format);

  SuiteRun s("installed");
  auto& t = s.term;
  // No QUILLSET_SYSDIR: drive A: is found from where the programs are installed.
  ASSERT_TRUE(s.start({{"QUILLSET_SYSDIR", ""}}, prefix.file("bin/quillset")));
  ASSERT_TRUE(s.to_panel()) << t.dump();

  // ADD NEW DATA: one card (Reference Nr, last, first, middle, title, company, address, city,
  // state, ZIP, telephone, the dates and the comments).
  s.choose(kToAddNewData);
  ASSERT_TRUE(t.wait_for("ADD NEW DATA TO MASTER FILES")) << t.dump();
  for (const char* field : {"7", "Lee", "Ann", "B", "Dr.", "", "1 Main St", "Austin", "TX", "78701", "5125550123",
                            "", "", ""}) {
    if (*field) t.text(field);
    t.keys("Enter");
  }
  ASSERT_TRUE(t.wait_for("STORING THIS CARD...CONTINUE TO NEXT CARD")) << t.dump();
  t.keys("Space");
  ASSERT_TRUE(t.wait_for("STORING THIS CARD", 15, false)) << t.dump();
  t.keys("End");
  ASSERT_TRUE(t.wait_for("ARE YOU FINISHED EDITING THIS FILE?")) << t.dump();
  t.keys("y");
  ASSERT_TRUE(t.wait_for(kPanelPrompt)) << t.dump();
  const CardFile master = read_card_file(s.dir.file("ZIP7070.CFD"));
  ASSERT_TRUE(master.ok);
  ASSERT_EQ(master.cards.size(), 1u);
  const Card card = card_fields(master.cards[0]);
  EXPECT_EQ(card.last, "Lee");
  EXPECT_EQ(card.phone, "5125550123");

  // PRINTING, LISTS, TELEPHONE LIST: FONEFORM.CFS is not in the data directory.
  ASSERT_FALSE(qs::test::file_exists(s.dir.file("FONEFORM.CFS")));
  s.choose(kToPrinting);
  ASSERT_TRUE(t.wait_for("ZIP REPORT")) << t.dump();
  t.keys("Down Down Enter");
  ASSERT_TRUE(t.wait_for("TELEPHONE LIST")) << t.dump();
  t.keys("Down Enter");
  ASSERT_TRUE(t.wait_for("RANGE OF ZIPCODES")) << t.dump();
  t.keys("Enter Enter");
  ASSERT_TRUE(t.wait_for("SELECTION CONTROL")) << t.dump();
  t.keys("Enter End");
  ASSERT_TRUE(t.wait_for("LEFT MARGIN                 10")) << t.dump();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("NR LINES PER PAGE")) << t.dump();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("PRINTER OPTION COMMANDS?")) << t.dump();
  t.keys("n");
  ASSERT_TRUE(t.wait_for("PRINT CONTROL")) << t.dump();
  t.keys("Down Enter");
  ASSERT_TRUE(s.leave()) << t.dump();

  std::string line = format.substr(0, format.size() - 1);
  const std::string tel = "(" + card.phone.substr(0, 3) + ") " + card.phone.substr(3, 3) + "-" + card.phone.substr(6);
  const std::pair<std::string, std::string> codes[] = {
      {"[LEFT MARGIN=10]", ""}, {"[PAGE=66]", ""},        {"[(AAA) EEE-NNNN]", tel}, {"[Lastname]", card.last},
      {"[Firstname]", card.first}, {"[Middle]", card.middle}, {"[City]", card.city},
  };
  for (const auto& [code, text] : codes) line = replace_all(line, code, text);
  ASSERT_EQ(line.find('['), std::string::npos) << "a merge code of the format left unexpanded: " << line;
  DocumentPrinter list(10, 66);
  list.print(line);
  // A list has no closing form feed of its own.
  const std::string expected = list.finish();
  EXPECT_EQ(s.printed(), expected.substr(0, expected.size() - 1));
  EXPECT_EQ(s.printed(), "          (512) 555-0123   Lee, Ann B\r\n          from share/quillset Austin\r\n\r");
}

}  // namespace
}  // namespace qs::e2e
