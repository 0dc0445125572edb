// Faults the harnesses found, each kept as a test of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "cardeditor/qsetcard.h"
#include "cardstore/card_generator.h"
#include "cardstore/file_slot.h"
#include "vocabulary/le_bytes.h"
#include "cardstore/printer_parameters.h"
#include "cardstore/saving.h"
#include "card_image.h"
#include "listops/extract_combine.h"
#include "listops/import_export.h"
#include "listops/list_context.h"
#include "printing/print_settings.h"
#include "listops/qsetlist.h"
#include "listops/sorting.h"
#include "vocabulary/chain_exit.h"
#include "ui/screen_unit.h"
#include "lfswitch/line_feed_switch.h"
#include "platform/headless_machine.h"
#include "support/temp_dir.h"

namespace qs::reliability {
namespace {

// The line feed switch emptied PRNPARAM.CFS before writing it again: a full disk (or a crash in
// between) cost the user's print settings. The new block now replaces the file in one step.
TEST(Findings, LineFeedSwitchOnAFullDiskKeepsThePrintSettingsOnFile) {
  test::TempDir dir;
  auto p = cardstore::PrinterParameters::defaults();
  auto labels = p.entry(0);
  labels.labels_across = 3;
  p.set_entry(0, labels);
  const std::vector<std::uint8_t> before(p.bytes().begin(), p.bytes().end());
  test::write_file(dir.file("PRNPARAM.CFS"), before);
  for (std::int64_t budget : {0, 97, 194}) {
    HeadlessMachine m(dir.path());
    m.disk().faults().write_budget = budget;
    lfswitch::run_qsetnolf(m, 0);
    EXPECT_EQ(m.text_at(1, 12, 42), "DISK FULL: ROOM TO WRITE ONLY PARTIAL FILE") << budget;
    EXPECT_EQ(test::read_file(dir.file("PRNPARAM.CFS")), before) << budget;
    EXPECT_FALSE(test::file_exists(dir.file("PRNPARAM.$$$"))) << budget;
  }
  HeadlessMachine m(dir.path());
  lfswitch::run_qsetnolf(m, 0);
  EXPECT_EQ(test::read_file(dir.file("PRNPARAM.CFS"))[193], 1);
  EXPECT_EQ(test::read_file(dir.file("PRNPARAM.CFS"))[2], 3);
}

std::string new_card(int i) {
  return std::to_string(i) + "{ENTER}Newcomer" + std::to_string(i) +
         "{ENTER}Pat{ENTER}{ENTER}{ENTER}{ENTER}1 Elm St{ENTER}{ENTER}{ENTER}30301{ENTER}"
         "{ENTER}{ENTER}{ENTER}{ENTER}{WAIT 60}";
}

std::size_t held_cards(const test::TempDir& dir) {
  auto cards = card_image(test::read_file(dir.file("HOLDFORM.CFD")), 64);
  return cards ? cards->size() : 0;
}

// The holding file was written only after every tenth card: a save that stopped after some of
// the MASTER FILES lost the cards typed since, and in a review a card moved to another file
// could vanish from both. Every pending change is now in the holding file before the save.
TEST(Findings, EndPutsEveryCardIntoTheHoldingFileBeforeTheSave) {
  test::TempDir dir;
  HeadlessMachine m(dir.path());
  m.set_setting("QUILLSET_TODAY", "1988-01-05");
  m.set_idle_limit_seconds(60);
  // The save cannot make TEMPFILE.CFD: it stops, and the holding file stays for the next start.
  m.disk().faults().inject = [](DiskOp op, const std::string& name) {
    return op == DiskOp::Create && name == "TEMPFILE.CFD" ? EACCES : 0;
  };
  m.type(new_card(1) + new_card(2) + new_card(3) + "{END}Y{ESC}Y");
  try {
    cardeditor::run_qsetcard(m, 1);
  } catch (const KeysExhausted&) {
  }
  EXPECT_EQ(held_cards(dir), 3u);
}

// The holding file was rewritten in place: a write cut short left part of the new changes over
// part of the old (a changed card's new version without its deletion copy). A write that does
// not finish now leaves the last version whole.
TEST(Findings, AHoldingFileWriteOnAFullDiskLeavesTheLastVersion) {
  test::TempDir dir;
  HeadlessMachine m(dir.path());
  m.set_setting("QUILLSET_TODAY", "1988-01-05");
  m.set_idle_limit_seconds(60);
  std::string keys;
  for (int i = 1; i <= 2; ++i) keys += new_card(i);
  m.type(keys);
  // The disk fills in the middle of the second holding-file write (after the second card).
  int writes = 0;
  std::vector<std::uint8_t> last_version;
  m.disk().faults().inject = [&](DiskOp op, const std::string& name) {
    if (op == DiskOp::Create && name == "HOLDFORM.$$$" && ++writes == 2) {
      last_version = test::read_file(dir.file("HOLDFORM.CFD"));
      m.disk().faults().write_budget = 64 + 2 + 80;
    }
    return 0;
  };
  try {
    cardeditor::run_qsetcard(m, 1);
  } catch (const KeysExhausted&) {
  }
  ASSERT_EQ(writes, 2);
  EXPECT_EQ(last_version.size(), 64u + 2 + 1 * 160);
  EXPECT_EQ(test::read_file(dir.file("HOLDFORM.CFD")), last_version);
  EXPECT_FALSE(test::file_exists(dir.file("HOLDFORM.$$$")));
}

// The print settings were saved by emptying PRNPARAM.CFS first: a full disk cost them.
TEST(Findings, PrintSettingsOnAFullDiskStayAsTheyWere) {
  test::TempDir dir;
  auto p = cardstore::PrinterParameters::defaults();
  auto e = p.entry(1);
  e.left_margin = 15;
  p.set_entry(1, e);
  const std::vector<std::uint8_t> before(p.bytes().begin(), p.bytes().end());
  test::write_file(dir.file("PRNPARAM.CFS"), before);
  HeadlessMachine m(dir.path());
  m.disk().faults().write_budget = 100;
  ui::ScreenUnit s(m);
  cardstore::FileSlotTable slots(m, s);
  EXPECT_FALSE(listops::save_printer_parameters(slots, cardstore::PrinterParameters::defaults()));
  EXPECT_EQ(m.text_at(1, 12, 42), "DISK FULL: ROOM TO WRITE ONLY PARTIAL FILE");
  EXPECT_EQ(test::read_file(dir.file("PRNPARAM.CFS")), before);
  EXPECT_FALSE(test::file_exists(dir.file("PRNPARAM.$$$")));
}

const std::string kDiskFull = "DISK FULL: ROOM TO WRITE ONLY PARTIAL FILE";

// A headless machine that measures how long, in its own time, a text stood on the help lines
// while the program waited for keys: a message the next step paints over at once stands 0.
class MessageClock : public HeadlessMachine {
 public:
  MessageClock(const std::string& dir, std::string text) : HeadlessMachine(dir), text_(std::move(text)) {
    set_idle_limit_seconds(60);
    set_setting("QUILLSET_TODAY", "1988-01-05");
  }
  std::optional<Key> poll_key() override {
    note();
    return HeadlessMachine::poll_key();
  }
  bool key_waiting() override {
    note();
    return HeadlessMachine::key_waiting();
  }
  double seconds_shown() const { return shown_ ? static_cast<double>(last_ - first_) / 1e6 : 0.0; }

 private:
  void note() {
    if ((row(1) + row(2)).find(text_) == std::string::npos) return;
    if (!shown_) first_ = elapsed_microseconds();
    shown_ = true;
    last_ = elapsed_microseconds();
  }
  std::string text_;
  bool shown_ = false;
  std::uint64_t first_ = 0, last_ = 0;
};

// The timed wait of the full-disk message: count 16, about eight seconds.
constexpr double kFullDiskWaitSeconds = 7.5;

// A list function of QSETLIST as its dispatcher runs it; false when it was left waiting.
bool run_list_function(HeadlessMachine& m, void (*function)(listops::ListContext&), const std::string& keys) {
  listops::ListContext ctx(m);
  m.type(keys);
  ctx.d.box(3, 11, 23, 75, ui::attr::kNormal);
  try {
    function(ctx);
    return true;
  } catch (const KeysExhausted&) {
    return false;
  }
}

void generate(const std::string& path, std::uint64_t seed, int cards) {
  std::string error;
  ASSERT_TRUE(cardstore::generate_card_file(path, seed, static_cast<std::uint64_t>(cards), error)) << error;
}

std::size_t cards_in(const std::string& path) {
  auto cards = card_image(test::read_file(path));
  return cards ? cards->size() : 0;
}

bool has_scratch_files(const test::TempDir& dir) {
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    std::string n = e.path().filename().string();
    if (n == "TEMPFILE.CFD" || n.ends_with(".$$$")) return true;
  }
  return false;
}

// The import text: 450 records of three lines (a name line, a street, a city line with ZIP).
struct ImportFixture {
  test::TempDir dir;
  ImportFixture() {
    test::write_file(dir.file("FORMAT.TXT"),
                     std::string("REC=3\r\n1:V[Nameline]|\r\n2:V[Address]|\r\n3:V[City],V[State] V[ZZZZZ]|\r\n"));
    std::string text;
    for (int i = 0; i < 450; ++i) {
      text += "Mr. Card" + std::to_string(i) + " Person\r\n" + std::to_string(i + 1) + " Main St\r\nAustin, TX " +
              std::to_string(10000 + i) + "\r\n";
    }
    test::write_file(dir.file("LIST.TXT"), text + "\x1a");
    generate(dir.file("MEMBERS.CFD"), 11, 300);
  }
  static std::string keys(const std::string& destination) {
    // MEMBERS.CFD is there: replacing it is asked first.
    return "{ENTER}FORMAT.TXT{ENTER}LIST.TXT{ENTER}" + destination + "{ENTER}" + (destination == "MEMBERS" ? "Y" : "");
  }
};

struct Killed {};

// The import created its destination (emptying one that was there) and wrote into it: a crash
// left a torn card file, and the cards of an existing one were gone from the first moment. The
// cards now go into TEMPFILE.CFD, which takes the destination's name at the end.
TEST(Findings, AnImportCutShortLeavesTheDestinationAsItWas) {
  // The import's writes: the header and three blocks. It stops before one of them, or in the
  // middle of it.
  for (const char* destination : {"MEMBERS", "BACK"}) {
    for (int stop_at = 1; stop_at <= 4; ++stop_at) {
      for (bool torn : {false, true}) {
        ImportFixture f;
        const auto members = test::read_file(f.dir.file("MEMBERS.CFD"));
        HeadlessMachine m(f.dir.path());
        m.set_idle_limit_seconds(30);
        auto& faults = m.disk().faults();
        int writes = 0;
        bool stopping = false, stopped = false;
        // The program stops by an exception; what its unwinding closes changes nothing on disk.
        auto stop = [&] {
          stopped = true;
          throw Killed{};
        };
        faults.inject = [&](DiskOp op, const std::string&) {
          if (stopped) return 0;
          if (stopping) stop();
          if (op == DiskOp::Write && ++writes == stop_at) {
            if (!torn) stop();
            faults.write_budget = 80;  // part of this write lands, then the program stops
            stopping = true;
          }
          return 0;
        };
        EXPECT_THROW(run_list_function(m, listops::import_export, ImportFixture::keys(destination)), Killed);
        faults.inject = nullptr;
        const std::string where = std::string(destination) + " at write " + std::to_string(stop_at) + (torn ? " torn" : "");
        EXPECT_EQ(test::read_file(f.dir.file("MEMBERS.CFD")), members) << where;
        EXPECT_FALSE(test::file_exists(f.dir.file("BACK.CFD"))) << where;
      }
    }
  }
  // Run to the end, the destination holds the imported cards and no scratch file is left.
  ImportFixture f;
  HeadlessMachine m(f.dir.path());
  m.set_idle_limit_seconds(30);
  ASSERT_TRUE(run_list_function(m, listops::import_export, ImportFixture::keys("MEMBERS")));
  EXPECT_EQ(cards_in(f.dir.file("MEMBERS.CFD")), 450u);
  EXPECT_FALSE(has_scratch_files(f.dir));
}

// On a full disk an existing destination is kept whole (the cards that fitted are no reason to
// give it up); a new one is left as the cards that fitted, well formed, as the rescue makes it.
// Either way the full-disk message stands for its wait.
TEST(Findings, AnImportOnAFullDiskKeepsAnExistingDestination) {
  struct Case {
    const char* destination;
    std::int64_t budget;
    std::optional<std::size_t> back_cards;  // what BACK.CFD holds afterwards; nullopt: not there
  };
  const std::int64_t header = 32, block = 32002;
  const Case cases[] = {
      {"MEMBERS", 0, std::nullopt},
      {"MEMBERS", header + block / 2, std::nullopt},
      {"MEMBERS", header + block + block / 2, std::nullopt},
      {"BACK", 10, std::nullopt},  // not even the header
      {"BACK", header + block + block / 2, 200},
  };
  for (const Case& c : cases) {
    ImportFixture f;
    const auto members = test::read_file(f.dir.file("MEMBERS.CFD"));
    MessageClock m(f.dir.path(), kDiskFull);
    m.disk().faults().write_budget = c.budget;
    run_list_function(m, listops::import_export, ImportFixture::keys(c.destination));
    const std::string where = std::string(c.destination) + " with room for " + std::to_string(c.budget);
    EXPECT_GE(m.seconds_shown(), kFullDiskWaitSeconds) << where;
    EXPECT_EQ(test::read_file(f.dir.file("MEMBERS.CFD")), members) << where;
    EXPECT_EQ(test::file_exists(f.dir.file("BACK.CFD")), c.back_cards.has_value()) << where;
    if (c.back_cards) {
      EXPECT_EQ(cards_in(f.dir.file("BACK.CFD")), *c.back_cards) << where;
    }
    EXPECT_FALSE(has_scratch_files(f.dir)) << where;
  }
}

// A sort that ran out of room kept the file as it was but showed a message that hid the cause.
// The full-disk message now stands for its wait; the file is unchanged and no scratch file stays.
TEST(Findings, ASortOnAFullDiskSaysSoAndKeepsTheFile) {
  for (bool through_scratch_files : {false, true}) {
    for (std::int64_t budget : {0, 40000, 90000}) {
      test::TempDir dir;
      generate(dir.file("LIST.CFD"), 41, 600);
      const auto before = test::read_file(dir.file("LIST.CFD"));
      MessageClock m(dir.path(), kDiskFull);
      if (through_scratch_files) m.set_setting("QUILLSET_SORT_MEMORY", "20000");
      m.disk().faults().write_budget = budget;
      EXPECT_TRUE(run_list_function(m, listops::sorting, "LIST{ENTER}Y"));
      const std::string where = (through_scratch_files ? "through scratch files, room " : "in memory, room ") +
                                std::to_string(budget);
      EXPECT_GE(m.seconds_shown(), kFullDiskWaitSeconds) << where;
      EXPECT_EQ(test::read_file(dir.file("LIST.CFD")), before) << where;
      EXPECT_FALSE(has_scratch_files(dir)) << where;
    }
  }
}

// EXTRACT on a disk without room for TEMPFILE.CFD's header showed "DISK FULL" and painted
// "FILE NAME INVALID" over it at once. The full-disk message now stands for its wait.
TEST(Findings, AnExtractWithoutRoomForItsHeaderLetsTheMessageStand) {
  test::TempDir dir;
  std::string error;
  ASSERT_TRUE(cardstore::generate_master_files(dir.path(), 1988, 300, error)) << error;
  MessageClock m(dir.path(), kDiskFull);
  m.disk().faults().write_budget = 0;
  // The header is written as soon as the question is answered, before the selection is asked.
  EXPECT_TRUE(run_list_function(m, listops::extract_combine, "{DOWN}{ENTER}OUT{ENTER}Y"));
  EXPECT_GE(m.seconds_shown(), kFullDiskWaitSeconds);
  EXPECT_FALSE(test::file_exists(dir.file("OUT.CFD")));
  EXPECT_FALSE(has_scratch_files(dir));
}

// The ZIP counts of a label run were written by emptying Zipcount.cfs first: a crash or a full
// disk left a torn table (or none). The new table now takes the file's place in one step.
TEST(Findings, ZipCountsOnAFullDiskLeaveTheLastTableWhole) {
  const Bytes earlier = {0x01, 0x00, 0x01, 2, 0, 0x01, 0x00, 0x02, 1, 0};
  // The run writes PRNPARAM.CFS (195 bytes) before the table: room for none of the table, or half.
  for (std::int64_t room : {0, 200}) {
    test::TempDir dir;
    std::string error;
    ASSERT_TRUE(cardstore::generate_master_files(dir.path(), 1988, 300, error)) << error;
    test::write_file(dir.file("Zipcount.cfs"), earlier);
    MessageClock m(dir.path(), kDiskFull);
    m.disk().faults().write_budget = 195 + room;
    // LABELS over every card, 3-ACROSS, no option commands, ALL SELECTED; QSETLIST is left
    // waiting at its panel.
    m.type("{ENTER}{ENTER}{ENTER}{ENTER}{END}{DOWN}{DOWN}{ENTER}N{DOWN}{ENTER}");
    EXPECT_THROW(listops::run_qsetlist(m, 3), KeysExhausted);
    EXPECT_FALSE(m.buffer_printer().bytes().empty());
    EXPECT_GE(m.seconds_shown(), kFullDiskWaitSeconds) << room;
    EXPECT_EQ(test::read_file(dir.file("Zipcount.cfs")), earlier) << room;
    EXPECT_FALSE(has_scratch_files(dir)) << room;
  }
}

// A holding file of three new cards for the other card file `target`.
std::vector<std::uint8_t> holding_file_for(const std::string& target) {
  auto header = cardstore::CardFileHeader::make(cardstore::kKindOther, cardstore::kStandardSortOrder);
  std::vector<std::uint8_t> b(header.bytes.begin(), header.bytes.end());
  std::vector<std::uint8_t> name(32, 0);
  name[0] = static_cast<std::uint8_t>(target.size());
  std::copy(target.begin(), target.end(), name.begin() + 1);
  b.insert(b.end(), name.begin(), name.end());
  b.push_back(3);
  b.push_back(0);
  cardstore::CardGenerator g(5);
  for (int i = 0; i < 3; ++i) {
    cardstore::CardRecord c = g.next();
    c.set_state(cardstore::CARD_INSERT);
    b.insert(b.end(), c.bytes.begin(), c.bytes.end());
  }
  return b;
}

// The replay at the card editor's start wrote wherever the holding file's target name pointed:
// a damaged or foreign HOLDFORM.CFD could have it write outside the data directory. Such a name
// is refused; the holding file stays as it was, and the user is told.
TEST(Findings, TheReplayRefusesATargetOutsideTheDataDirectory) {
  test::TempDir root;
  const std::string data = root.file("data"), system = root.file("system");
  std::filesystem::create_directories(data + "/SUB");
  std::filesystem::create_directories(system);
  std::vector<std::string> targets = {"../E.CFD", "..\\E.CFD", "SUB/E.CFD", "SUB\\E.CFD", "A:E.CFD", "C:E.CFD",
                                      "C:..\\E.CFD"};
  // An absolute name, where the test directory's is short enough for the holding file.
  if (cardstore::HoldingName::fits(root.file("E.CFD"))) targets.push_back(root.file("E.CFD"));
  for (const std::string& target : targets) {
    const auto holding = holding_file_for(target);
    test::write_file(data + "/HOLDFORM.CFD", holding);
    HeadlessMachine m(data, system);
    ui::ScreenUnit s(m);
    cardstore::FileSlotTable slots(m, s);
    auto entry = std::make_unique<cardstore::BlockBuffer>();
    auto change = std::make_unique<cardstore::BlockBuffer>();
    auto file = std::make_unique<cardstore::BlockBuffer>();
    const auto r = cardstore::replay_holding_file(slots, cardstore::ChangeBuffers{*entry, *change, *file});
    EXPECT_FALSE(r.complete) << target;
    EXPECT_EQ(m.text_at(1, 12, 58), "SAVE INCOMPLETE-CHANGES NOT SAVED ARE KEPT IN HOLDFORM.CFD") << target;
    EXPECT_EQ(test::read_file(data + "/HOLDFORM.CFD"), holding) << target;
    for (const std::string& where : {root.path(), data, data + "/SUB", system}) {
      EXPECT_FALSE(test::file_exists(where + "/E.CFD")) << target << " in " << where;
      std::filesystem::remove(where + "/E.CFD");
    }
  }
  // A plain name of the data directory is replayed as before.
  generate(data + "/LIST.CFD", 3, 10);
  test::write_file(data + "/HOLDFORM.CFD", holding_file_for("LIST.CFD"));
  HeadlessMachine m(data, system);
  ui::ScreenUnit s(m);
  cardstore::FileSlotTable slots(m, s);
  auto entry = std::make_unique<cardstore::BlockBuffer>();
  auto change = std::make_unique<cardstore::BlockBuffer>();
  auto file = std::make_unique<cardstore::BlockBuffer>();
  EXPECT_TRUE(cardstore::replay_holding_file(slots, cardstore::ChangeBuffers{*entry, *change, *file}).complete);
  EXPECT_EQ(cards_in(data + "/LIST.CFD"), 13u);
  EXPECT_FALSE(test::file_exists(data + "/HOLDFORM.CFD"));
}

}  // namespace
}  // namespace qs::reliability
