// The command line: help, version, exit codes, files named or the MASTER FILES, stat, and card
// files that are never written in place.
#include <gtest/gtest.h>

#include <filesystem>

#include "cardstore/card_file.h"
#include "cfdtool/commands.h"
#include "cfdtool_fixtures.h"
#include "quillset_version.h"

namespace qs::cfdtool::test {
namespace {

using namespace qs::cardstore;
using qs::test::TempDir;

TEST(Cli, UsageErrorsExitWithTwo) {
  TempDir dir;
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
    EXPECT_EQ(r.code, kExitUsage) << (args.empty() ? "(none)" : args[0]) << " " << r.err;
    EXPECT_NE(r.err.find("Try 'cfdtool --help'"), std::string::npos);
  }
}

TEST(Cli, HelpAndVersion) {
  TempDir dir;
  CfdRun help = cfd(dir.path(), {"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_EQ(help.out.rfind("Usage: cfdtool COMMAND", 0), 0u);
  EXPECT_EQ(cfd(dir.path(), {"dump", "--help"}).code, 0);
  CfdRun v = cfd(dir.path(), {"--version"});
  EXPECT_EQ(v.out, "cfdtool (QUILLSET) " QUILLSET_VERSION "\n");
}

TEST(Cli, MissingFileIsAProblemNotAUsageError) {
  TempDir dir;
  CfdRun r = cfd(dir.path(), {"dump", "NOPE.CFD"});
  EXPECT_EQ(r.code, kExitProblem);
  EXPECT_EQ(r.err, "cfdtool: NOPE.CFD: no such file\n");
  EXPECT_EQ(r.out, "title,last_name,first_name,middle,company,address,city,state,zip,phone,comments,date1,date2,updated,ref_nr\r\n");
}

TEST(Cli, MasterReadsTheTenFilesInOrderAndStatCountsThem) {
  TempDir dir;
  // Written out of order on purpose; names in other letter case are found too.
  qs::test::write_file(dir.file("ZIP7070.CFD"), card_file_bytes({card({.last = "Seven", .zip = "70000"})}, kKindMaster, kStandardSortOrder));
  qs::test::write_file(dir.file("zip0000.cfd"), card_file_bytes({card({.last = "Zero", .zip = "00001"}), card({.last = "Zero2", .zip = "00002"})},
                                                                kKindMaster, kStandardSortOrder));
  CfdRun dump = cfd(dir.path(), {"dump", "--master"});
  ASSERT_EQ(dump.code, 0) << dump.err;
  auto zero = dump.out.find(",Zero,"), seven = dump.out.find(",Seven,");
  ASSERT_NE(zero, std::string::npos);
  ASSERT_NE(seven, std::string::npos);
  EXPECT_LT(zero, seven);
  CfdRun stat = cfd(dir.path(), {"stat", "--master", "."});
  EXPECT_EQ(stat.code, 0);
  EXPECT_EQ(stat.out, "2\tZIP0000.CFD\n1\tZIP7070.CFD\n3\ttotal\n");
  CfdRun missing_dir = cfd(dir.path(), {"stat", "--master", "nowhere"});
  EXPECT_EQ(missing_dir.code, kExitUsage);
}

TEST(Cli, StatNamesADamagedFileAndCountsWhatIsSound) {
  TempDir dir;
  auto b = card_file_bytes({card({}), card({})}, kKindOther, SortDescriptor{});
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
  EXPECT_EQ(names, std::vector<std::string>{"NEW.CFD"});
}

TEST(Cli, VcardOutAndInThroughTheCommands) {
  TempDir dir;
  std::vector<CardRecord> cards = {card({.last = "Lef\x8Avre", .first = "Ren\x82" "e", .phone = "3125551234", .ref = 12}),
                                   card({.last = "Lee", .date2 = 40000})};
  qs::test::write_file(dir.file("A.CFD"), card_file_bytes(cards, kKindOther, SortDescriptor{}));
  CfdRun out = cfd(dir.path(), {"vcard", "out", "A.CFD"});
  ASSERT_EQ(out.code, 0) << out.err;
  EXPECT_NE(out.out.find("N:Lefèvre;Renée;;;"), std::string::npos);
  CfdRun in = cfd(dir.path(), {"vcard", "in", "-", "B.CFD"}, out.out);
  ASSERT_EQ(in.code, 0) << in.err;
  EXPECT_EQ(qs::test::read_file(dir.file("B.CFD")), qs::test::read_file(dir.file("A.CFD")));
}

}  // namespace
}  // namespace qs::cfdtool::test
