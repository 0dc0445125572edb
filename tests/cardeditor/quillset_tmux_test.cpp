// The card editor for real: the quillset launcher in a terminal (tmux on a socket of its own),
// ADD NEW DATA typed through the title screen and the main panel, the cards read back from the
// MASTER FILES, and a card editor killed in the middle of entry whose holding file is saved at
// its next start.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "editor_bench.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace qs::cardeditor::test {
namespace {

// The launcher's walks through the title screen and the main panel, on the shared session.
class Tmux : public qs::test::TmuxSession {
 public:
  Tmux() : TmuxSession("cardeditor-test") {}

  // quillset from the build in `dir`, with today fixed and no bell.
  bool start(const std::string& dir) {
    const std::string exe = std::string(QUILLSET_BIN_DIR) + "/quillset";
    return run(dir, "env QUILLSET_TODAY=1988-01-05 QUILLSET_SOUND=off " + exe);
  }
  // Title screen, then ADD NEW DATA on the panel (the cell above the centre).
  bool to_add_new_data() {
    if (!wait_for("Press a key to start QUILL-SET")) return false;
    keys("Enter");
    if (!wait_for("Select function to be performed")) return false;
    keys("Up");
    keys("Enter");
    return wait_for("ADD NEW DATA TO MASTER FILES");
  }
  // Title screen, then REVIEW/CHANGE FILES (the cell right of the centre) on every card.
  bool to_review() {
    if (!wait_for("Press a key to start QUILL-SET")) return false;
    keys("Enter");
    if (!wait_for("Select function to be performed")) return false;
    keys("Right");
    keys("Enter");
    if (!wait_for("RANGE OF ZIPCODES")) return false;
    keys("Enter");
    keys("Enter");
    if (!wait_for("SELECTION CONTROL")) return false;
    keys("Enter");
    keys("End");
    return wait_for("Card 001 of ");
  }
  bool leave() {
    if (!wait_for("Select function to be performed")) return false;
    keys("Escape");
    if (!wait_for("PLEASE CONFIRM-EXIT QUILLSET?")) return false;
    keys("y");
    return wait_gone();
  }
  // Kills the program the launcher runs now.
  bool kill_child() {
    int launcher = pane_pid();
    if (launcher <= 0) return false;
    std::string child;
    FILE* p = ::popen(("pgrep -P " + std::to_string(launcher)).c_str(), "r");
    if (!p) return false;
    char buf[64] = {};
    if (std::fgets(buf, sizeof buf, p)) child = buf;
    ::pclose(p);
    int pid = std::atoi(child.c_str());
    return pid > 0 && ::kill(pid, SIGKILL) == 0;
  }
  // One card's fields, each ended with ENTER; the key after the last one falls into the storing
  // message's wait, and the next card starts when the message has gone.
  bool card(const std::vector<std::string>& fields) {
    for (const auto& f : fields) {
      if (!f.empty()) text(f);
      keys("Enter");
    }
    if (!wait_for("STORING THIS CARD...CONTINUE TO NEXT CARD")) return false;
    keys("Space");
    return wait_for("STORING THIS CARD", 15, false);
  }
};

// Reference, last, first, middle, title, company, street, city, state, ZIP, telephone, dates,
// comments.
std::vector<std::string> fields(const std::string& ref, const std::string& last, const std::string& city,
                                const std::string& state, const std::string& zip) {
  return {ref, last, "Lee", "", "", "", "1 Main St", city, state, zip, "", "", "", ""};
}

TEST(QuillsetTerminal, TwoCardsIntoTheirMasterFiles) {
  if (!qs::test::have_tmux()) GTEST_SKIP() << "tmux is not installed";
  Bench b;
  Tmux t;
  ASSERT_TRUE(t.start(b.dir.path()));
  ASSERT_TRUE(t.to_add_new_data()) << t.screen();
  ASSERT_TRUE(t.card(fields("1", "Adams", "Atlanta", "GA", "30301"))) << t.screen();
  ASSERT_TRUE(t.card(fields("2", "Nolan", "New York", "NY", "10001"))) << t.screen();
  t.keys("End");
  ASSERT_TRUE(t.wait_for("ARE YOU FINISHED EDITING THIS FILE?")) << t.screen();
  t.keys("y");
  ASSERT_TRUE(t.wait_for("Select function to be performed")) << t.screen();
  t.keys("Escape");
  ASSERT_TRUE(t.wait_for("PLEASE CONFIRM-EXIT QUILLSET?")) << t.screen();
  t.keys("y");
  ASSERT_TRUE(t.wait_gone());

  const std::pair<const char*, const char*> files[] = {{"ZIP3030.CFD", "Adams"}, {"ZIP1010.CFD", "Nolan"}};
  for (auto [name, last] : files) {
    std::vector<std::uint8_t> bytes = qs::test::read_file(b.file(name));
    ASSERT_EQ(bytes.size(), 32u + 2 + 160) << name;
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "CFDM");
    CardFileImage img = read_cards(b.file(name));
    ASSERT_EQ(img.cards.size(), 1u);
    EXPECT_EQ(last_name(img.cards[0]), last);
    EXPECT_EQ(img.cards[0].state(), cardstore::CARD_STORED);
  }
  EXPECT_EQ(cardstore::zip_to_text(read_cards(b.file("ZIP3030.CFD")).cards[0]), "30301-0000");
  EXPECT_EQ(cardstore::zip_to_text(read_cards(b.file("ZIP1010.CFD")).cards[0]), "10001-0000");
  EXPECT_FALSE(b.exists("HOLDFORM.CFD"));
  EXPECT_FALSE(b.exists("TEMPFILE.CFD"));
}

// A name typed in UTF-8 on the terminal, as the directory listing shows it, opens the file of
// that name: the card goes into Müller.CFD, no Mller.CFD appears beside it.
TEST(QuillsetTerminal, AFileNameTypedWithAnAccentOpensThatFile) {
  if (!qs::test::have_tmux()) GTEST_SKIP() << "tmux is not installed";
  Bench b;
  write_card_file(b.file("M\xC3\xBCller.CFD"), {file_card("Adams", "10001")}, 'S', cardstore::kStandardSortOrder);
  Tmux t;
  ASSERT_TRUE(t.start(b.dir.path()));
  ASSERT_TRUE(t.wait_for("Press a key to start QUILL-SET")) << t.screen();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("Select function to be performed")) << t.screen();
  t.keys("Up");
  t.keys("F5");
  ASSERT_TRUE(t.wait_for("NAME OF FILE?")) << t.screen();
  t.keys("F9");
  ASSERT_TRUE(t.wait_for("M\u00fcller.CFD")) << t.screen();
  t.text("M\u00fcller");
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("ADD NEW DATA TO FILE M\u00fcller.CFD")) << t.screen();
  ASSERT_TRUE(t.card(fields("1", "Nolan", "New York", "NY", "10002"))) << t.screen();
  t.keys("End");
  ASSERT_TRUE(t.wait_for("ARE YOU FINISHED EDITING THIS FILE?")) << t.screen();
  t.keys("y");
  ASSERT_TRUE(t.leave()) << t.screen();
  CardFileImage img = read_cards(b.file("M\xC3\xBCller.CFD"));
  ASSERT_EQ(img.cards.size(), 2u);
  EXPECT_EQ(last_name(img.cards[1]), "Nolan");
  EXPECT_FALSE(b.exists("Mller.CFD"));
}

TEST(QuillsetTerminal, AKilledCardEditorLosesNoStoredCard) {
  if (!qs::test::have_tmux()) GTEST_SKIP() << "tmux is not installed";
  Bench b;
  {
    Tmux t;
    ASSERT_TRUE(t.start(b.dir.path()));
    ASSERT_TRUE(t.to_add_new_data()) << t.screen();
    for (int i = 1; i <= 11; ++i) {
      ASSERT_TRUE(t.card(fields(std::to_string(i), "Card" + std::to_string(i), "Atlanta", "GA", "30301")))
          << t.screen();
    }
    t.text("12");
    t.keys("Enter");
    t.text("Card12");
    ASSERT_TRUE(t.wait_for("Card12")) << t.screen();
    // The holding file was written after every stored card; the card editor dies now.
    ASSERT_EQ(qs::test::read_file(b.file("HOLDFORM.CFD")).size(), 64u + 2 + 160 * 11);
    ASSERT_TRUE(t.kill_child());
    EXPECT_TRUE(t.wait_gone()) << t.screen();
  }
  EXPECT_TRUE(master_cards(b).empty());
  // The card editor started again saves the eleven cards before anything else.
  Tmux t;
  ASSERT_TRUE(t.start(b.dir.path()));
  ASSERT_TRUE(t.to_add_new_data()) << t.screen();
  t.keys("End");
  ASSERT_TRUE(t.wait_for("ARE YOU FINISHED EDITING THIS FILE?")) << t.screen();
  t.keys("y");
  ASSERT_TRUE(t.wait_for("Select function to be performed")) << t.screen();
  t.keys("Escape");
  ASSERT_TRUE(t.wait_for("PLEASE CONFIRM-EXIT QUILLSET?")) << t.screen();
  t.keys("y");
  ASSERT_TRUE(t.wait_gone());
  std::vector<cardstore::CardRecord> cards = master_cards(b);
  ASSERT_EQ(cards.size(), 11u);
  // In the MASTER FILES' order: Card1, Card10, Card11, Card2, ...
  std::vector<std::string> got, want;
  for (const auto& c : cards) got.push_back(last_name(c));
  for (int i = 1; i <= 11; ++i) want.push_back("Card" + std::to_string(i));
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
  EXPECT_FALSE(b.exists("HOLDFORM.CFD"));
}

TEST(QuillsetTerminal, ReviewChangesOneCardAndDeletesAnother) {
  if (!qs::test::have_tmux()) GTEST_SKIP() << "tmux is not installed";
  Bench b;
  write_master_files(b, {file_card("Adams", "30301", "old note"), file_card("Baker", "30302"),
                         file_card("Clark", "30303")});
  Tmux t;
  ASSERT_TRUE(t.start(b.dir.path()));
  ASSERT_TRUE(t.to_review()) << t.screen();
  // Adams: the comments changed (every field before them accepted as it is).
  t.keys("F1");
  ASSERT_TRUE(t.wait_for("This field is for the Reference Nr.")) << t.screen();
  ASSERT_TRUE(t.card({"", "", "", "", "", "", "", "", "", "", "", "", "", "new note"})) << t.screen();
  // Baker: deleted.
  ASSERT_TRUE(t.wait_for("Baker, Lee")) << t.screen();
  t.keys("F9");
  ASSERT_TRUE(t.wait_for("Please confirm: Delete this entry?")) << t.screen();
  t.keys("y");
  ASSERT_TRUE(t.wait_for("Deleting this entry.")) << t.screen();
  t.keys("End");
  ASSERT_TRUE(t.wait_for("ARE YOU FINISHED EDITING THIS FILE?")) << t.screen();
  t.keys("y");
  ASSERT_TRUE(t.leave()) << t.screen();

  CardFileImage img = read_cards(b.file("ZIP3030.CFD"));
  ASSERT_EQ(img.cards.size(), 2u);
  EXPECT_EQ(last_name(img.cards[0]), "Adams");
  EXPECT_EQ(cardstore::field_text(img.cards[0], cardstore::CardField::Comments), "new note");
  EXPECT_EQ(last_name(img.cards[1]), "Clark");
  EXPECT_FALSE(b.exists("HOLDFORM.CFD"));
  EXPECT_FALSE(b.exists("TEMPFILE.CFD"));
}

TEST(QuillsetTerminal, AKilledReviewIsReplayedAtTheNextStart) {
  if (!qs::test::have_tmux()) GTEST_SKIP() << "tmux is not installed";
  Bench b;
  write_master_files(b, {file_card("Adams", "30301"), file_card("Baker", "30302")});
  {
    Tmux t;
    ASSERT_TRUE(t.start(b.dir.path()));
    ASSERT_TRUE(t.to_review()) << t.screen();
    t.keys("F9");
    ASSERT_TRUE(t.wait_for("Please confirm: Delete this entry?")) << t.screen();
    t.keys("y");
    ASSERT_TRUE(t.wait_for("Deleting this entry.")) << t.screen();
    t.keys("F5");  // the pending change into the holding file
    for (int i = 0; i < 100 && qs::test::read_file(b.file("HOLDFORM.CFD")).size() < 64u + 2 + 160; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(qs::test::read_file(b.file("HOLDFORM.CFD")).size(), 64u + 2 + 160);
    ASSERT_TRUE(t.kill_child());
    EXPECT_TRUE(t.wait_gone()) << t.screen();
  }
  EXPECT_EQ(read_cards(b.file("ZIP3030.CFD")).cards.size(), 2u);
  // The card editor started again (for a review left at once) saves the deletion first.
  Tmux t;
  ASSERT_TRUE(t.start(b.dir.path()));
  ASSERT_TRUE(t.to_review()) << t.screen();
  t.keys("Escape");
  ASSERT_TRUE(t.wait_for("QUIT WITHOUT SAVING CHANGES?")) << t.screen();
  t.keys("y");
  ASSERT_TRUE(t.leave()) << t.screen();
  CardFileImage img = read_cards(b.file("ZIP3030.CFD"));
  ASSERT_EQ(img.cards.size(), 1u);
  EXPECT_EQ(last_name(img.cards[0]), "Baker");
  EXPECT_FALSE(b.exists("HOLDFORM.CFD"));
}

}  // namespace
}  // namespace qs::cardeditor::test
