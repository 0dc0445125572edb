// The schedule as it reaches the disk and the printer, checked byte for byte against golden
// files worked out by hand, and its layout rules checked over many counts.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "tourny/schedule_layout.h"
#include "tourny_run.h"

namespace qs::tourny::test {
namespace {

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string fixture(const std::string& name) {
  return read_text(std::string(QUILLSET_SOURCE_DIR) + "/tests/tourny/fixtures/" + name);
}

// The schedule's text with LF line ends, as a channel that only collects.
struct TextChannel : ScheduleChannel {
  std::string text;
  void write(std::string_view t) override { text.append(t); }
  void end_line() override { text.push_back('\n'); }
};

std::vector<std::string> schedule_lines(int n, int sites, bool dbl) {
  NameTable names;
  for (int k = 1; k <= n; ++k) names[static_cast<std::size_t>(k)] = contestant_name(k);
  TextChannel ch;
  write_schedule({n, sites, dbl}, names, ch);
  std::vector<std::string> lines;
  std::istringstream in(ch.text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

TEST_F(TournyRun, DiskScheduleMatchesGoldenFiles) {
  struct Case {
    int n, sites;
    bool dbl;
    const char* golden;
  } cases[] = {{4, 1, false, "n4_s1_single.sch"},
               {5, 2, false, "n5_s2_single.sch"},
               {4, 3, true, "n4_s3_double.sch"},
               {5, 1, false, "n5_s1_single.sch"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    // A schedule written before is replaced, not extended.
    qs::test::write_file(dir.file("tourny.sch"), std::string(5000, 'x'));
    ASSERT_TRUE(run(schedule_keys(c.n, c.sites, c.dbl, 'D') + "NY"));
    EXPECT_EQ(read_text(dir.file("tourny.sch")), fixture(c.golden));
  }
  EXPECT_EQ(m.returns_started(), 4);
}

TEST_F(TournyRun, PrinterGetsTheScheduleAndAFormFeed) {
  ASSERT_TRUE(run(schedule_keys(5, 2, false, 'P') + "{ENTER}NY"));
  EXPECT_EQ(m.buffer_printer().text(), fixture("n5_s2_single.sch") + "\f");
  EXPECT_FALSE(qs::test::file_exists(dir.file("tourny.sch")));
}

TEST_F(TournyRun, PrinterFailureIsReported) {
  m.buffer_printer().set_status(prnstatus::kIoError);
  ASSERT_FALSE(run(schedule_keys(4, 1, false, 'P') + "{ENTER}"));
  EXPECT_NE(line(11).find("PRINTER ERROR: the schedule was not printed in full."), std::string::npos);
  // Enter goes on to the next schedule's question.
  ASSERT_FALSE(run(schedule_keys(4, 1, false, 'P') + "{ENTER}{ENTER}"));
  EXPECT_EQ(at(11, 5, 37), "Want to make another schedule? (Y/N) ");
}

TEST_F(TournyRun, DiskFailureIsReported) {
  m.disk().faults().inject = [](DiskOp op, const std::string&) { return op == DiskOp::Create ? EACCES : 0; };
  ASSERT_FALSE(run(schedule_keys(4, 1, false, 'D')));
  EXPECT_NE(line(11).find("DISK ERROR: tourny.sch could not be written."), std::string::npos);
}

// A tourny.sch this user may not write stays as it was; one through a link is written there, with
// its permission bits, and the link stays a link.
TEST_F(TournyRun, TheScheduleFileIsReplacedOnlyWhereItMayBe) {
  const std::string old(300, 'o');
  qs::test::write_file(dir.file("tourny.sch"), old);
  m.disk().faults().fail(DiskOp::Open, 1, EACCES, "tourny.sch");
  ASSERT_FALSE(run(schedule_keys(4, 1, false, 'D')));
  EXPECT_NE(line(11).find("DISK ERROR: tourny.sch could not be written."), std::string::npos);
  EXPECT_EQ(read_text(dir.file("tourny.sch")), old);

  qs::test::TempDir shared;
  std::filesystem::remove(dir.file("tourny.sch"));
  qs::test::write_file(shared.file("club.sch"), old);
  ::chmod(shared.file("club.sch").c_str(), 0640);
  ASSERT_EQ(::symlink(shared.file("club.sch").c_str(), dir.file("tourny.sch").c_str()), 0);
  HeadlessMachine fresh(dir.path());
  fresh.type(schedule_keys(5, 2, false, 'D') + "NY");
  run_tourny(fresh, 0);
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("tourny.sch")));
  EXPECT_EQ(read_text(shared.file("club.sch")), fixture("n5_s2_single.sch"));
  struct stat st {};
  ASSERT_EQ(::stat(shared.file("club.sch").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// With one site every pair stands on a line of its own; with an odd count the bye closes the
// round's last line, once per round.
TEST(ScheduleLayout, OneSiteAndByes) {
  for (int n : {8, 9, 12, 13}) {
    SCOPED_TRACE(n);
    const auto lines = schedule_lines(n, 1, false);
    int rounds = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].rfind("Round ", 0) != 0) continue;
      ++rounds;
      // The round's lines: the label line and n/2 - 1 continuation lines.
      for (int j = 0; j < n / 2; ++j) {
        const std::string& l = lines[i + static_cast<std::size_t>(j)];
        EXPECT_EQ(l.substr(0, 9), j == 0 ? "Round " + number_field(rounds, 2) + ":" : std::string(9, ' '));
        EXPECT_EQ(l[14], '-') << l;
        const bool last = j == n / 2 - 1;
        EXPECT_EQ(l.size(), n % 2 && last ? 26u : 17u) << l;
        EXPECT_EQ(l.find("-Bye") != std::string::npos, n % 2 && last) << l;
      }
      EXPECT_EQ(lines[i + static_cast<std::size_t>(n / 2)], "");
    }
    EXPECT_EQ(rounds, n % 2 ? n : n - 1);
  }
}

TEST(ScheduleLayout, MoreSitesThanPairsKeepTheFullHeader) {
  const auto lines = schedule_lines(6, 7, false);
  EXPECT_EQ(lines[1], "Site #        1       2       3       4       5       6       7");
  EXPECT_EQ(lines[3], "Round  1:    6- 1    5- 2    4- 3");
}

TEST(ScheduleLayout, ExactMultipleOfSitesEndsWithoutAContinuation) {
  // Seven contestants on three sites: three pairs fill one line and the bye follows on it.
  const auto lines = schedule_lines(7, 3, false);
  EXPECT_EQ(lines[3], "Round  1:    7- 2    6- 3    5- 4    1-Bye");
  EXPECT_EQ(lines[4], "");
  // Eight on two sites: four pairs make exactly two lines.
  const auto even = schedule_lines(8, 2, false);
  EXPECT_EQ(even[3], "Round  1:    8- 1    7- 2");
  EXPECT_EQ(even[4], "             6- 3    5- 4");
  EXPECT_EQ(even[5], "");
}

TEST(ScheduleLayout, RoundsAbove99WidenTheirLabel) {
  const auto lines = schedule_lines(51, 7, true);
  int rule_lines = 0;
  bool saw99 = false, saw100 = false, saw102 = false;
  for (const auto& l : lines) {
    rule_lines += l == std::string(78, '-');
    saw99 |= l.rfind("Round 99:", 0) == 0;
    saw100 |= l.rfind("Round 100:", 0) == 0;
    saw102 |= l.rfind("Round 102:", 0) == 0;
  }
  EXPECT_EQ(rule_lines, 2);
  EXPECT_TRUE(saw99 && saw100 && saw102);
}

}  // namespace
}  // namespace qs::tourny::test
