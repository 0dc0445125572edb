// The command line: help, version, exit codes, files named or the MASTER FILES, stat, and card
// files that are never written in place.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "cardstore/card_file.h"
#include "cardstore/card_generator.h"
#include "cardstore/data_lock.h"
#include "platform/headless_machine.h"
#include "ui/screen_unit.h"
#include "cfdtool/commands.h"
#include "cfdtool_fixtures.h"
#include "quillset_version.h"

namespace qs::cfdtool::test {
namespace {

using namespace qs::cardstore;
using qs::test::TempDir;

// A.CFD and a.csv are never created here, so exit code 2 also shows that the command line is
// judged before a file is looked for. A name that is merely missing gives kExitProblem instead, as
// MissingFileIsAProblemNotAUsageError expects.
TEST(Cli, UsageErrorsExitWithTwo) {
  TempDir dir;
  // Among the less obvious rows: --master takes at most one directory, import cannot write its
  // card file to standard output, sort needs to be told an order, and a key given twice is refused
  // even in another letter case.
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"frobnicate"},
      {"dump"},
      {"dump", "--bogus", "A.CFD"},
      {"dump", "--master", "a", "b"},
      {"import", "only-one"},
      {"import", "a.csv", "-"},
      {"vcard"},
      {"vcard", "sideways"},
      {"sort", "A.CFD"},
      {"sort", "A.CFD", "--keys", "zipcode,shoe-size"},
      {"sort", "A.CFD", "--keys", "city,CITY"},
  };
  for (const auto& args : bad) {
    CfdRun r = cfd(dir.path(), args);
    // The first case has no arguments at all, so args[0] may be read only after the test for
    // empty.
    EXPECT_EQ(r.code, kExitUsage) << (args.empty() ? "(none)" : args[0]) << " " << r.err;
    EXPECT_NE(r.err.find("Try 'cfdtool --help'"), std::string::npos);
  }
}

TEST(Cli, HelpAndVersion) {
  TempDir dir;
  CfdRun help = cfd(dir.path(), {"--help"});
  EXPECT_EQ(help.code, 0);
  // rfind with position 0 can match only at the start, so this asks whether the text begins with
  // the usage line.
  EXPECT_EQ(help.out.rfind("Usage: cfdtool COMMAND", 0), 0u);
  // Without --help, dump with no file is a usage error; the option has to win over the missing
  // name.
  EXPECT_EQ(cfd(dir.path(), {"dump", "--help"}).code, 0);
  CfdRun v = cfd(dir.path(), {"--version"});
  EXPECT_EQ(v.out, "cfdtool (QUILLSET) " QUILLSET_VERSION "\n");
}

// A file that cannot be read is a problem with the input (exit 1), told in the system's words
// with its name; the command writes nothing to standard output, not even a header row.
TEST(Cli, AFileThatCannotBeReadIsNamedInTheSystemsWordsAndNothingGoesOut) {
  TempDir dir;
  qs::test::write_file(dir.file("LOCKED.CFD"), card_file_bytes({card({})}, kKindOther, SortDescriptor{}));
  ::chmod(dir.file("LOCKED.CFD").c_str(), 0);
  const bool root = ::geteuid() == 0;  // root reads any file
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"dump", "NOPE.CFD"}, "cfdtool: NOPE.CFD: No such file or directory\n"},
      {{"vcard", "out", "NOPE.CFD"}, "cfdtool: NOPE.CFD: No such file or directory\n"},
      {{"import", "NOPE.csv", "A.CFD"}, "cfdtool: NOPE.csv: No such file or directory\n"},
      {{"dump", "LOCKED.CFD"}, "cfdtool: LOCKED.CFD: Permission denied\n"},
      {{"vcard", "in", "LOCKED.CFD", "A.CFD"}, "cfdtool: LOCKED.CFD: Permission denied\n"},
  };
  for (const Case& k : cases) {
    if (root && k.err.find("Permission") != std::string::npos) continue;
    CfdRun r = cfd(dir.path(), k.args);
    EXPECT_EQ(r.code, kExitProblem) << k.args[0] << " " << k.args[1];
    EXPECT_EQ(r.err, k.err);
    EXPECT_EQ(r.out, "") << k.args[0] << " " << k.args[1];
  }
  EXPECT_FALSE(qs::test::file_exists(dir.file("A.CFD")));
}

// "--" ends the options: a name that begins with "-" is a name after it.
TEST(Cli, DoubleDashEndsTheOptions) {
  TempDir dir;
  qs::test::write_file(dir.file("-odd.CFD"), card_file_bytes({card({})}, kKindOther, SortDescriptor{}));
  qs::test::write_file(dir.file("-in.csv"), "last_name,zip\nLee,60606\n");
  CfdRun dump = cfd(dir.path(), {"dump", "--", "-odd.CFD"});
  EXPECT_EQ(dump.code, 0) << dump.err;
  EXPECT_NE(dump.out.find(",Smith,Ann,"), std::string::npos);
  EXPECT_EQ(cfd(dir.path(), {"dump", "-odd.CFD"}).code, kExitUsage);
  CfdRun imp = cfd(dir.path(), {"import", "--", "-in.csv", "IN.CFD"});
  EXPECT_EQ(imp.code, 0) << imp.err;
  CfdRun vc = cfd(dir.path(), {"vcard", "out", "--", "-odd.CFD"});
  EXPECT_EQ(vc.code, 0) << vc.err;
  EXPECT_NE(vc.out.find("N:Smith;Ann;;;"), std::string::npos);
  CfdRun found = cfd(dir.path(), {"find", "--ref", "0", "--format", "line", "--", "-odd.CFD"});
  EXPECT_EQ(found.code, 0) << found.err;
  EXPECT_NE(found.out.find("Ann Smith"), std::string::npos) << found.out;
  CfdRun sorted = cfd(dir.path(), {"sort", "--standard", "--", "-odd.CFD"});
  EXPECT_EQ(sorted.code, 0) << sorted.err;
  CfdRun saved = cfd(dir.path(), {"salvage", "--", "-odd.CFD", "SAVED.CFD"});
  EXPECT_EQ(saved.code, 0) << saved.err;
  CfdRun help = cfd(dir.path(), {"dump", "--", "--help"});  // a file named --help, not the help
  EXPECT_EQ(help.code, kExitProblem);
  EXPECT_EQ(help.err, "cfdtool: --help: No such file or directory\n");
}

TEST(Cli, MasterReadsTheTenFilesInOrderAndStatCountsThem) {
  TempDir dir;
  // Written out of order on purpose; names in other letter case are found too.
  qs::test::write_file(dir.file("ZIP7070.CFD"), card_file_bytes({card({.last = "Seven", .zip = "70000"})}, kKindMaster, kStandardSortOrder));
  // Found under its lower-case name, this file is still listed by stat below as ZIP0000.CFD.
  qs::test::write_file(dir.file("zip0000.cfd"), card_file_bytes({card({.last = "Zero", .zip = "00001"}), card({.last = "Zero2", .zip = "00002"})},
                                                                kKindMaster, kStandardSortOrder));
  CfdRun dump = cfd(dir.path(), {"dump", "--master"});
  ASSERT_EQ(dump.code, 0) << dump.err;
  // The commas on both sides keep the search for Zero from matching Zero2.
  auto zero = dump.out.find(",Zero,"), seven = dump.out.find(",Seven,");
  ASSERT_NE(zero, std::string::npos);
  // npos is the largest value of its type, so without this assertion a missing Seven would satisfy
  // the comparison below.
  ASSERT_NE(seven, std::string::npos);
  EXPECT_LT(zero, seven);
  CfdRun stat = cfd(dir.path(), {"stat", "--master", "."});
  EXPECT_EQ(stat.code, 0);
  // Only the MASTER FILES that exist get a line; the other eight are passed over, and the total is
  // 2 + 1 = 3.
  EXPECT_EQ(stat.out, "2\tZIP0000.CFD\n1\tZIP7070.CFD\n3\ttotal\n");
  CfdRun missing_dir = cfd(dir.path(), {"stat", "--master", "nowhere"});
  EXPECT_EQ(missing_dir.code, kExitProblem);
}

TEST(Cli, StatNamesADamagedFileAndCountsWhatIsSound) {
  TempDir dir;
  auto b = card_file_bytes({card({}), card({})}, kKindOther, SortDescriptor{});
  // Two cards need a block of 2 + 2 * 160 = 322 bytes and 312 are left. The first card is
  // complete, yet the expected count is 0: a truncated block counts for nothing.
  b.resize(b.size() - 10);
  qs::test::write_file(dir.file("CUT.CFD"), b);
  CfdRun r = cfd(dir.path(), {"stat", "CUT.CFD"});
  EXPECT_EQ(r.code, kExitProblem);
  EXPECT_EQ(r.out, "0\tCUT.CFD\n");
  EXPECT_NE(r.err.find("CUT.CFD: block 1 at offset 32: truncated"), std::string::npos);
}

TEST(Cli, StatPrintsNoCountForAFileItCouldNotRead) {
  TempDir dir;
  qs::test::write_file(dir.file("ZIP1010.CFD"), card_file_bytes({card({.zip = "10000"})}, kKindMaster, kStandardSortOrder));
  qs::test::write_file(dir.file("ZIP5050.CFD"), std::string("CF"));     // too short for a header
  qs::test::write_file(dir.file("ZIP6060.CFD"), std::string(40, 'x'));  // no "CFD"
  CfdRun r = cfd(dir.path(), {"stat", "--master", "."});
  EXPECT_EQ(r.code, kExitProblem);
  // Unlike the file with a damaged block, which is listed with 0, a file whose header cannot be
  // read gets no line and adds nothing to the total.
  EXPECT_EQ(r.out, "1\tZIP1010.CFD\n1\ttotal\n");
  for (const char* name : {"ZIP5050.CFD: not a card file", "ZIP6060.CFD: not a card file"}) {
    EXPECT_NE(r.err.find(name), std::string::npos) << name << "\n" << r.err;
  }
  CfdRun missing = cfd(dir.path(), {"stat", "NOPE.CFD"});
  EXPECT_EQ(missing.code, kExitProblem);
  EXPECT_EQ(missing.out, "");
}

TEST(Cli, ImportRefusesMasterFileNamesAndLeavesNoTemporaryFile) {
  TempDir dir;
  CfdRun r = cfd(dir.path(), {"import", "-", "zip3030.cfd"}, "last_name\nLee\n");
  EXPECT_EQ(r.code, kExitProblem);
  EXPECT_FALSE(qs::test::file_exists(dir.file("zip3030.cfd")));
  ASSERT_EQ(cfd(dir.path(), {"import", "-", "sub/../NEW.CFD"}, "last_name\nLee\n").code, kExitProblem);  // no sub/
  ASSERT_EQ(cfd(dir.path(), {"import", "-", "NEW.CFD"}, "last_name\nLee\n").code, 0);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  // The lock file stays, as the suite's programs leave it: the next one opens the same file.
  EXPECT_EQ(names, (std::vector<std::string>{"NEW.CFD", "QUILLSET.LCK"}));
}

TEST(Cli, VcardOutAndInThroughTheCommands) {
  TempDir dir;
  // The literal is split after \x82 because a hexadecimal escape takes every hex digit that
  // follows, and the e of the name would become part of it.
  std::vector<CardRecord> cards = {card({.last = "Lef\x8Avre", .first = "Ren\x82" "e", .phone = "3125551234", .ref = 12}),
                                   card({.last = "Lee", .date2 = 40000})};
  // The kind and the empty descriptor must be those that the import writes, or the two files could
  // not be equal byte for byte.
  qs::test::write_file(dir.file("A.CFD"), card_file_bytes(cards, kKindOther, SortDescriptor{}));
  CfdRun out = cfd(dir.path(), {"vcard", "out", "A.CFD"});
  ASSERT_EQ(out.code, 0) << out.err;
  EXPECT_NE(out.out.find("N:Lefèvre;Renée;;;"), std::string::npos);
  CfdRun in = cfd(dir.path(), {"vcard", "in", "-", "B.CFD"}, out.out);
  ASSERT_EQ(in.code, 0) << in.err;
  // Equal bytes mean that the accents, the telephone number, the reference and the dates all
  // survive, including a date2 of 40000, which would not fit a signed 16-bit number.
  EXPECT_EQ(qs::test::read_file(dir.file("B.CFD")), qs::test::read_file(dir.file("A.CFD")));
}

TEST(Cli, StandardInputStandsForAnyInputFile) {
  TempDir dir, tmp;
  ::setenv("TMPDIR", tmp.path().c_str(), 1);  // where the copy of standard input would lie
  auto bytes = card_file_bytes({card({.last = "Lee"}), card({.last = "Kim", .phone = "3125551234"})}, kKindOther,
                               SortDescriptor{});
  qs::test::write_file(dir.file("A.CFD"), bytes);
  const std::string input(bytes.begin(), bytes.end());
  struct Case {
    std::vector<std::string> args;  // "-" read from standard input; the same with A.CFD named
    std::string out;                // what "-" writes instead of A.CFD, where it differs
  };
  // An empty out means that the piped run must print just what the run on A.CFD prints. check and
  // stat name their input, so they have their own text with stdin in place of the file name.
  const Case cases[] = {
      {{"dump", "-"}, ""},
      {{"vcard", "out", "-"}, ""},
      {{"check", "-"}, "stdin: ok, 2 cards in 1 block, unsorted\n"},
      {{"stat", "-"}, "2\tstdin\n"},
  };
  for (const Case& k : cases) {
    CfdRun piped = cfd(dir.path(), k.args, input);
    std::vector<std::string> named = k.args;
    // The dash is the last argument in each case, so replacing the last one gives the same command
    // on the named file.
    named.back() = "A.CFD";
    CfdRun file = cfd(dir.path(), named);
    EXPECT_EQ(piped.code, 0) << k.args[0] << piped.err;
    EXPECT_EQ(piped.out, k.out.empty() ? file.out : k.out) << k.args[0];
    // Two runs that both printed nothing would pass the comparison above; this rules that out.
    EXPECT_NE(piped.out, "") << k.args[0];
  }
  CfdRun damaged = cfd(dir.path(), {"check", "-"}, input.substr(0, input.size() - 10));
  EXPECT_EQ(damaged.code, kExitProblem);
  EXPECT_EQ(damaged.err.rfind("cfdtool: stdin: block 1 at offset 32: truncated", 0), 0u) << damaged.err;
  ::unsetenv("TMPDIR");
  // The damaged input has been read by now as well, so neither success nor failure may leave a
  // copy behind.
  EXPECT_EQ(names_in(tmp.path()), std::vector<std::string>{});
}

TEST(Cli, ExitCodesSayWhetherTheCommandOrTheInputWasAtFault) {
  TempDir dir;
  struct Case {
    std::vector<std::string> args;
    std::string input;
    int code;
    std::string err;  // the first line of standard error begins with it
  };
  const Case cases[] = {
      {{"dump", "--master", "/nonexistent/lists"}, "", kExitProblem,
       "cfdtool: dump: --master: '/nonexistent/lists' is not a directory"},
      {{"check", "--master", "nowhere"}, "", kExitProblem, "cfdtool: check: --master: 'nowhere' is not a directory"},
      {{"vcard", "out", "--master", "nowhere"}, "", kExitProblem, "cfdtool: vcard out: --master:"},
      {{"import", "-", "A.CFD"}, "last_name,zip\r\n", kExitProblem, "cfdtool: stdin: no card in the input below the header row"},
      {{"import", "-", "A.CFD"}, "last_name,zip\r\rLee,\r", kExitOk, ""},
      {{"vcard", "in", "-", "A.CFD"}, "N:Lee;Ann\r\n", kExitProblem, "cfdtool: stdin: no vCard"},
      {{"import", "-", "A.CFD"}, "last_name,zip,date1\nLee,,1/5/1988\n", kExitProblem,
       "cfdtool: stdin: line 2: date1 \"1/5/1988\" could be"},
      {{"import", "--dates", "mdy", "-", "A.CFD"}, "last_name,zip,date1\nLee,,1/5/1988\n", kExitOk, ""},
      {{"vcard", "in", "--dates=dmy", "-", "A.CFD"}, "BEGIN:VCARD\nN:Lee\nREV:1/5/1988\nEND:VCARD\n", kExitOk, ""},
      {{"import", "--dates=ydm", "-", "A.CFD"}, "last_name\nLee\n", kExitUsage,
       "cfdtool: import: --dates takes dmy, mdy or ymd, not 'ydm'"},
      {{"import", "--dates"}, "", kExitUsage, "cfdtool: import: --dates needs a value"},
      {{"import", "--charset", "no-such-set", "-", "A.CFD"}, "last_name\nLee\n", kExitUsage,
       "cfdtool: import: unknown character set 'no-such-set'"},
      {{"import", "--charset=latin1", "-", "A.CFD"}, "last_name,zip\nM\xFCller,\n", kExitOk, ""},
      {{"sort", "-", "--standard"}, "", kExitUsage, "cfdtool: sort: a card file is sorted where it lies"},
  };
  for (const Case& k : cases) {
    CfdRun r = cfd(dir.path(), k.args, k.input);
    EXPECT_EQ(r.code, k.code) << k.args[0] << " " << k.args[1] << ": " << r.err;
    EXPECT_EQ(r.err.substr(0, k.err.size()), k.err) << r.err;
    if (k.code == kExitOk) {
      EXPECT_EQ(r.err, "");
    }
    EXPECT_EQ(qs::test::file_exists(dir.file("A.CFD")), k.code == kExitOk && k.args[0] != "sort") << k.args[1];
    std::filesystem::remove(dir.file("A.CFD"));
  }
}

TEST(Cli, ImportMakesOnlyNamesTheSuitesPromptsTake) {
  TempDir dir;
  struct Case {
    std::string name;
    bool taken;
  };
  const Case cases[] = {
      {std::string(27, 'N') + ".CFD", true},   // 31 characters: the holding file records them
      {std::string(28, 'N') + ".CFD", false},  // 32
      {"new.cfd", true},
      {"NEW", false},
      {"NEW.TXT", false},
      {"Zip1.cfd", false},
      {"Müller.CFD", false},
      {"A\\B.CFD", false},
      {".CFD", false},    // no name: a hidden file the suite never lists
      {".X.CFD", false},
  };
  for (const Case& k : cases) {
    CfdRun r = cfd(dir.path(), {"import", "-", k.name}, "last_name\nLee\n");
    EXPECT_EQ(r.code, k.taken ? kExitOk : kExitProblem) << k.name << ": " << r.err;
    EXPECT_EQ(qs::test::file_exists(dir.file(k.name)), k.taken) << k.name;
  }
}

// A run killed while it writes (SIGKILL leaves no chance to clean up) leaves its scratch file;
// the next import or sort in that directory removes those of processes that are gone.
TEST(Cli, ScratchFilesOfKilledRunsAreRemovedByTheNextRun) {
  pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  const std::string dead = std::to_string(child), live = std::to_string(::getppid());
  TempDir dir;
  auto litter = [&] {
    for (const std::string& n : {".cfdtool-" + dead + ".CFD", ".LIST.CFD.cfdtool-" + dead}) {
      qs::test::write_file(dir.file(n), std::string());
    }
  };
  litter();
  qs::test::write_file(dir.file(".cfdtool-" + live + ".CFD"), std::string());  // a run still going
  qs::test::write_file(dir.file(".cfdtool-notes.CFD"), std::string("kept"));    // not a scratch file
  ASSERT_EQ(cfd(dir.path(), {"import", "-", "LIST.CFD"}, "last_name\nLee\n").code, 0);
  const std::vector<std::string> after = {".cfdtool-" + live + ".CFD", ".cfdtool-notes.CFD", "LIST.CFD", "QUILLSET.LCK"};
  EXPECT_EQ(names_in(dir.path()), after);
  litter();
  ASSERT_EQ(cfd(dir.path(), {"sort", "LIST.CFD", "--keys", "last-name"}).code, 0);
  EXPECT_EQ(names_in(dir.path()), after);
}

// While a program of the suite holds the directory, a command that writes a card file there waits
// the time --wait says, telling so, and fails with nothing written; one that reads goes on.
TEST(Cli, WritersWaitForTheDirectorysLockAndThenFailReadersDoNot) {
  TempDir dir;
  ASSERT_EQ(cfd(dir.path(), {"import", "-", "LIST.CFD"}, "last_name\nLee\nAdams\n").code, 0);
  const auto before = qs::test::read_file(dir.file("LIST.CFD"));
  {
    HeadlessMachine m(dir.path());
    ui::ScreenUnit s(m);
    cardstore::DataLock held(m.disk(), s);
    ASSERT_TRUE(held.held());
    CfdRun r = cfd(dir.path(), {"sort", "LIST.CFD", "--wait", "0", "--standard"});
    EXPECT_EQ(r.code, kExitProblem);
    EXPECT_NE(r.err.find("in use by another program; waiting up to 0 seconds"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("nothing written (--wait SECONDS waits longer)"), std::string::npos) << r.err;
    EXPECT_EQ(cfd(dir.path(), {"import", "--wait=0", "-", "NEW.CFD"}, "last_name\nLee\n").code, kExitProblem);
    EXPECT_FALSE(qs::test::file_exists(dir.file("NEW.CFD")));
    EXPECT_EQ(cfd(dir.path(), {"dump", "LIST.CFD"}).code, kExitOk) << "reading needs no lock";
    EXPECT_EQ(cfd(dir.path(), {"sort", "LIST.CFD", "--wait", "soon", "--standard"}).code, kExitUsage);
  }
  EXPECT_EQ(qs::test::read_file(dir.file("LIST.CFD")), before);
  CfdRun r = cfd(dir.path(), {"sort", "LIST.CFD", "--keys", "last-name"});
  EXPECT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(r.err, "");
}


// SIGTERM, SIGHUP and SIGINT while a sort writes its new version: the run removes its scratch
// file on the way out, and the card file is as it was.
TEST(Cli, ASignalledRunLeavesNoScratchFile) {
  const std::string cfdtool = std::string(QUILLSET_BIN_DIR) + "/cfdtool";
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
    TempDir dir;
    std::string error;
    ASSERT_TRUE(cardstore::generate_card_file(dir.file("BIG.CFD"), 7, 60000, error)) << error;
    const auto before = qs::test::read_file(dir.file("BIG.CFD"));
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::setenv("QUILLSET_SORT_MEMORY", "1000000", 1);
      ::execl(cfdtool.c_str(), cfdtool.c_str(), "sort", dir.file("BIG.CFD").c_str(), "--keys", "city",
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Signalled once its scratch file is there (the sort's runs have no name to look for).
    bool seen = false;
    for (int i = 0; i < 20000 && !seen; ++i) {
      for (const std::string& n : names_in(dir.path())) seen = seen || n.rfind(".cfdtool-", 0) == 0;
      if (!seen) ::usleep(500);
    }
    ::kill(child, sig);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (!seen || !WIFSIGNALED(status)) continue;  // done before the signal came: nothing to show
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"BIG.CFD", "QUILLSET.LCK"})) << "signal " << sig;
    EXPECT_EQ(qs::test::read_file(dir.file("BIG.CFD")), before);
  }
}

// A command that makes a card file leaves one already there as it was, link or file, unless
// --force says to replace it.
TEST(Cli, ImportAndVcardInLeaveAnExistingFileUnlessForced) {
  const std::string csv = "last_name\nLee\n", vcf = "BEGIN:VCARD\nVERSION:4.0\nN:Lee;;;;\nEND:VCARD\n";
  struct Case {
    std::vector<std::string> args;
    std::string input;
    bool link;
  };
  const Case cases[] = {
      {{"import", "-", "OUT.CFD"}, csv, false},
      {{"vcard", "in", "-", "OUT.CFD"}, vcf, false},
      {{"import", "-", "OUT.CFD"}, csv, true},
  };
  for (const Case& k : cases) {
    TempDir dir;
    const auto old = card_file_bytes({card({}), card({.last = "Board"})}, kKindOther, SortDescriptor{});
    qs::test::write_file(dir.file(k.link ? "REAL.CFD" : "OUT.CFD"), old);
    if (k.link) std::filesystem::create_symlink("REAL.CFD", dir.file("OUT.CFD"));
    CfdRun r = cfd(dir.path(), k.args, k.input);
    EXPECT_EQ(r.code, kExitProblem) << k.args[0];
    EXPECT_NE(r.err.find("OUT.CFD: already exists; nothing written (--force replaces it)"), std::string::npos) << r.err;
    EXPECT_EQ(qs::test::read_file(dir.file("OUT.CFD")), old);
    std::vector<std::string> forced = k.args;
    forced.insert(forced.end() - 2, "--force");
    r = cfd(dir.path(), forced, k.input);
    EXPECT_EQ(r.code, kExitOk) << r.err;
    EXPECT_EQ(qs::test::read_file(dir.file("OUT.CFD")).size(), 32u + 2u + 160u);  // the one new card
  }
}

// Every reader names the damaged cards it meets, with the file and the card's number, and fails;
// dump and vcard out write the card as it reads, find leaves it out as the suite's selection does.
TEST(Cli, EveryReaderNamesADamagedCard) {
  TempDir dir;
  CardRecord damaged = card({.last = "Damaged"});
  damaged.phone()[1] = 0xCC;
  qs::test::write_file(dir.file("LIST.CFD"), card_file_bytes({card({}), damaged, card({.last = "Lee"})}, kKindOther, SortDescriptor{}));
  struct Case {
    std::vector<std::string> args;
    std::string said;
    std::size_t cards;  // how many come out
    std::string card_starts;
  };
  const Case cases[] = {
      {{"dump", "LIST.CFD"}, "cfdtool: LIST.CFD: card 2 (block 1, card 2): the telephone's packed digits are damaged; written as it reads\n", 3, "\r\n"},
      {{"vcard", "out", "LIST.CFD"}, "cfdtool: LIST.CFD: card 2 (block 1, card 2): the telephone's packed digits are damaged; written as it reads\n", 3, "BEGIN:VCARD"},
      {{"find", "--zip", "1", "LIST.CFD", "--format", "line"}, "cfdtool: LIST.CFD: card 2: the telephone's packed digits are damaged; left out\n", 2, "\n"},
  };
  for (const Case& k : cases) {
    CfdRun r = cfd(dir.path(), k.args);
    EXPECT_EQ(r.code, kExitProblem) << k.args[0];
    EXPECT_EQ(r.err, k.said) << k.args[0];
    std::size_t n = 0;
    for (std::size_t at = r.out.find(k.card_starts); at != std::string::npos; at = r.out.find(k.card_starts, at + 1)) ++n;
    EXPECT_EQ(n, k.args[0] == "dump" ? k.cards + 1 : k.cards) << k.args[0] << ": " << r.out;  // dump: and its header row
  }
}


// A sort through scratch files removes the named runs (SORTnnnn.$$$) earlier versions left
// behind, this user's own only; its own runs have no name and leave nothing.
TEST(Cli, ASortRemovesTheRunsKilledSortsLeftOfThisUsersOwn) {
  TempDir dir, outside;
  std::string error;
  ASSERT_TRUE(cardstore::generate_card_file(dir.file("BIG.CFD"), 3, 3000, error)) << error;
  qs::test::write_file(dir.file("SORT0001.$$$"), std::string(100, 'x'));
  qs::test::write_file(outside.file("f"), "keep");
  ASSERT_EQ(::symlink(outside.file("f").c_str(), dir.file("SORT0002.$$$").c_str()), 0);
  const bool superuser = ::geteuid() == 0;
  if (superuser) {
    qs::test::write_file(dir.file("SORT0003.$$$"), "a colleague's");
    ASSERT_EQ(::chown(dir.file("SORT0003.$$$").c_str(), 65534, 65534), 0);
  }
  ::setenv("QUILLSET_SORT_MEMORY", "100000", 1);
  CfdRun r = cfd(dir.path(), {"sort", "BIG.CFD", "--keys", "city"});
  ::unsetenv("QUILLSET_SORT_MEMORY");
  ASSERT_EQ(r.code, kExitOk) << r.err;
  std::vector<std::string> want = {"BIG.CFD", "QUILLSET.LCK", "SORT0002.$$$"};
  if (superuser) want.push_back("SORT0003.$$$");
  EXPECT_EQ(names_in(dir.path()), want);
  EXPECT_EQ(qs::test::read_file(outside.file("f")), (std::vector<std::uint8_t>{'k', 'e', 'e', 'p'}));
}

}  // namespace
}  // namespace qs::cfdtool::test
