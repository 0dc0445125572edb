// A saving process killed at chosen points: afterwards every card file is whole, either its old
// or its new version, and the replay at the next start brings every pending change in once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>

#include "card_fixtures.h"
#include "cardstore/saving.h"

namespace qs::cardstore {
namespace {

using test::CardSpec;
using test::make_card;

// ref is narrowed to 16 bits, so callers must keep it within 0 to 65535. Fields not set here keep
// CardSpec's defaults, which is why two calls with equal arguments describe the same card.
CardSpec person(const std::string& zip, const std::string& last, int ref) {
  CardSpec s;
  s.zip = zip;
  s.last = last;
  s.ref = static_cast<std::uint16_t>(ref);
  return s;
}

// MASTER FILES 0, 3 and 7 of several blocks, and a holding file of pending changes for them.
void set_up(const std::string& dir) {
  // With 200 cards to a block, 250 cards reach a second block, 450 a third, and 120 stay within
  // one.
  std::vector<CardRecord> f0, f3, f7;
  for (int i = 0; i < 250; ++i) f0.push_back(make_card(person("01000-0000", "Zero", i)));
  for (int i = 0; i < 450; ++i) f3.push_back(make_card(person("30000-0000", "Three", i)));
  for (int i = 0; i < 120; ++i) f7.push_back(make_card(person("70000-0000", "Seven", i)));
  test::write_card_file(dir + "/ZIP0000.CFD", f0, kKindMaster, kStandardSortOrder);
  test::write_card_file(dir + "/ZIP3030.CFD", f3, kKindMaster, kStandardSortOrder);
  test::write_card_file(dir + "/ZIP7070.CFD", f7, kKindMaster, kStandardSortOrder);

  HeadlessMachine m(dir);
  ui::ScreenUnit s(m);
  FileSlotTable slots(m, s);
  auto entry = std::make_unique<BlockBuffer>(), change = std::make_unique<BlockBuffer>(),
       file = std::make_unique<BlockBuffer>();
  HoldingState state;
  // An ASSERT in a helper leaves only the helper, so a failure here is recorded but the calling
  // test still goes on.
  ASSERT_EQ(create_holding_file(slots, {*entry, *change, *file}, {}, state), HoldingStart::Created);
  auto add = [&](CardSpec c, std::uint8_t st) {
    c.card_state = st;
    EXPECT_TRUE(entry->append(make_card(c)));
  };
  add(person("01000-0000", "New zero", 1), CARD_INSERT);
  // This has the zip, name and number of a card already in file 0 and differs only in its
  // comments. The insert must therefore replace that card, not add a second one.
  CardSpec replaced = person("01000-0000", "Zero", 100);
  replaced.comments = "replaced";
  add(replaced, CARD_INSERT);
  // The delete and the insert after it move card 200 to another zip within the same master file.
  add(person("30000-0000", "Three", 200), CARD_DELETE);
  add(person("31000-0000", "Three moved", 200), CARD_INSERT);
  add(person("35000-0000", "New three", 7), CARD_INSERT);
  add(person("70000-0000", "Seven", 5), CARD_DELETE);
  add(person("79999-9999", "Last seven", 1), CARD_INSERT);
  ASSERT_TRUE(holding_file_write(slots, *entry, HoldingImage::EntryBuffer, state));
}

// Whole contents are kept by name, so comparing two maps finds a missing, extra or altered file.
// The prefix test leaves out HOLDFORM.CFD and TEMPFILE.CFD, which may differ between runs.
std::map<std::string, std::vector<std::uint8_t>> card_files(const std::string& dir) {
  std::map<std::string, std::vector<std::uint8_t>> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    std::string n = e.path().filename();
    if (n.rfind("ZIP", 0) == 0) out[n] = qs::test::read_file(e.path());
  }
  return out;
}

// Builds a new machine and slot table over the directory, so the replay can rely only on what the
// files hold, as after a restart.
void replay(const std::string& dir) {
  HeadlessMachine m(dir);
  ui::ScreenUnit s(m);
  FileSlotTable slots(m, s);
  auto entry = std::make_unique<BlockBuffer>(), change = std::make_unique<BlockBuffer>(),
       file = std::make_unique<BlockBuffer>();
  (void)replay_holding_file(slots, {*entry, *change, *file});  // the files on disk are what is checked
}

struct KillPoint {
  const char* what;
  DiskOp op;
  const char* name;
  // Counts from 1, and counts only operations where both op and name match, across all target
  // files of the replay.
  int occurrence;
};

TEST(CrashSafety, KilledWhileSavingEveryFileIsWholeAndTheReplayBringsEachChangeOnce) {
  // An undisturbed run supplies the old and new bytes that every killed run is compared with. This
  // needs set_up to write identical bytes in each directory.
  qs::test::TempDir reference;
  set_up(reference.path());
  const auto old_files = card_files(reference.path());
  replay(reference.path());
  const auto new_files = card_files(reference.path());
  ASSERT_FALSE(qs::test::file_exists(reference.file("HOLDFORM.CFD")));
  // If a file came out unchanged, the later test for old or new version could not tell the two
  // apart.
  for (const auto& [n, bytes] : new_files) ASSERT_NE(bytes, old_files.at(n)) << n;
  // File 0 gains one card and has one replaced: 250 + 1 = 251. File 3 loses one and gains two: 450
  // - 1 + 2 = 451. File 7 loses one and gains one, staying at 120.
  EXPECT_EQ(test::read_card_file(reference.file("ZIP0000.CFD")).size(), 251u);
  EXPECT_EQ(test::read_card_file(reference.file("ZIP3030.CFD")).size(), 451u);
  EXPECT_EQ(test::read_card_file(reference.file("ZIP7070.CFD")).size(), 120u);

  const KillPoint points[] = {
      {"writing the first TEMPFILE.CFD", DiskOp::Write, "TEMPFILE.CFD", 2},
      {"writing the second TEMPFILE.CFD", DiskOp::Write, "TEMPFILE.CFD", 5},
      {"before the new version is flushed", DiskOp::Flush, "TEMPFILE.CFD", 2},
      {"just before the first rename", DiskOp::Rename, "TEMPFILE.CFD", 1},
      {"just after the first rename", DiskOp::Open, "ZIP3030.CFD", 1},
      {"just before the second rename", DiskOp::Rename, "TEMPFILE.CFD", 2},
      {"between the second and the third target", DiskOp::Create, "TEMPFILE.CFD", 3},
      {"just before the last rename", DiskOp::Rename, "TEMPFILE.CFD", 3},
      {"before the holding file is deleted", DiskOp::Remove, "HOLDFORM.CFD", 1},
  };
  for (const auto& p : points) {
    qs::test::TempDir dir;
    set_up(dir.path());
    // The replay runs in a child process so that the kill ends only the child and leaves the test
    // running.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      HeadlessMachine m(dir.path());
      ui::ScreenUnit s(m);
      FileSlotTable slots(m, s);
      auto entry = std::make_unique<BlockBuffer>(), change = std::make_unique<BlockBuffer>(),
           file = std::make_unique<BlockBuffer>();
      int seen = 0;
      m.disk().faults().inject = [&](DiskOp op, const std::string& name) {
        // The count rises only after op and name have matched, because && stops at the first
        // false. SIGKILL cannot be caught, so no destructor or cleanup runs, while data already
        // handed to the kernel stays.
        if (op == p.op && name == p.name && ++seen == p.occurrence) ::raise(SIGKILL);
        return 0;
      };
      (void)replay_holding_file(slots, {*entry, *change, *file});  // the parent checks the files
      // _exit skips destructors, so the child's copy of dir is not torn down, and the child never
      // runs the rest of the test. Its normal exit makes the signal check below report an
      // unreached kill point.
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << p.what << ": the kill point was not reached";

    for (const auto& [n, bytes] : card_files(dir.path())) {
      ASSERT_TRUE(old_files.count(n)) << p.what << ": unexpected " << n;
      EXPECT_TRUE(bytes == old_files.at(n) || bytes == new_files.at(n)) << p.what << ": " << n << " is neither version";
    }
    // The loop above sees only files that exist; the count catches one that has vanished.
    EXPECT_EQ(card_files(dir.path()).size(), old_files.size()) << p.what;
    // Even the last kill point comes before the removal, so the pending changes must still be on
    // disk for the next replay.
    ASSERT_TRUE(qs::test::file_exists(dir.file("HOLDFORM.CFD"))) << p.what;

    replay(dir.path());
    // Files renamed before the kill get their changes a second time here. Byte equality shows that
    // repeating them alters nothing: file 0, for example, stays at 251 cards.
    EXPECT_EQ(card_files(dir.path()), new_files) << p.what;
    EXPECT_FALSE(qs::test::file_exists(dir.file("HOLDFORM.CFD"))) << p.what;
    EXPECT_FALSE(qs::test::file_exists(dir.file("TEMPFILE.CFD"))) << p.what;
  }
}

}  // namespace
}  // namespace qs::cardstore
