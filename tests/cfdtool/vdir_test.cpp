// vcard out --vdir and vcard in --vdir: one UID.vcf a card, only changed files rewritten, the
// files of cards no longer there removed (only the ones this tool writes, never through a
// link), and the directory read back into a card file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "cardstore/card_file.h"
#include "cfdtool/card_vcard.h"
#include "cfdtool/commands.h"
#include "cfdtool_fixtures.h"

namespace qs::cfdtool::test {
namespace {

using namespace qs::cardstore;
using qs::test::TempDir;

void write_cards(const TempDir& dir, const std::string& name, const std::vector<CardRecord>& cards) {
  qs::test::write_file(dir.file(name), card_file_bytes(cards, kKindOther, SortDescriptor{}));
}

std::string read_text(const std::string& path) {
  auto bytes = qs::test::read_file(path);
  return std::string(bytes.begin(), bytes.end());
}

ino_t inode(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST(Vdir, OnlyChangedFilesAreWrittenAndOnlyOurFilesOfCardsGoneAreRemoved) {
  TempDir dir;
  const CardRecord ann = card({.last = "Lee", .first = "Ann"}), bob = card({.last = "Bell", .first = "Bob"}),
                   cy = card({.last = "Cole", .first = "Cy"});
  write_cards(dir, "A.CFD", {ann, bob, cy});
  CfdRun first = cfd(dir.path(), {"vcard", "out", "--vdir", "book", "A.CFD"});
  ASSERT_EQ(first.code, 0) << first.err;
  EXPECT_EQ(first.out, "book: 3 written, 0 unchanged, 0 removed\n");
  const std::string ann_file = dir.file("book/" + card_uid(ann) + ".vcf"), bob_file = dir.file("book/" + card_uid(bob) + ".vcf");
  EXPECT_EQ(read_text(ann_file), card_to_vcard(ann));
  // What other programs keep there: a contact of their own, a file of another kind, and a link
  // planted under the name of a card's file, pointing at a file of the user's.
  qs::test::write_file(dir.file("book/0f1e-phone.vcf"), "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Other;Ona;;;\r\nEND:VCARD\r\n");
  qs::test::write_file(dir.file("book/notes.txt"), "mine");
  qs::test::write_file(dir.file("precious.txt"), "precious");
  const CardRecord ann_paid = card({.last = "Lee", .first = "Ann", .comments = "paid"});  // the same card
  const CardRecord dee = card({.last = "Dunn", .first = "Dee"});
  const std::string dee_file = dir.file("book/" + card_uid(dee) + ".vcf");
  ASSERT_EQ(::symlink(dir.file("precious.txt").c_str(), dee_file.c_str()), 0);
  const ino_t bob_before = inode(bob_file);

  write_cards(dir, "A.CFD", {ann_paid, bob, dee});  // Cy gone, Ann's comments changed, Dee new
  CfdRun second = cfd(dir.path(), {"vcard", "out", "--vdir", "book", "A.CFD"});
  ASSERT_EQ(second.code, 0) << second.err;
  EXPECT_EQ(second.out, "book: 2 written, 1 unchanged, 1 removed\n");
  EXPECT_EQ(inode(bob_file), bob_before);  // not touched
  EXPECT_EQ(read_text(ann_file), card_to_vcard(ann_paid));
  EXPECT_EQ(read_text(dir.file("precious.txt")), "precious");  // the link replaced, not followed
  EXPECT_EQ(read_text(dee_file), card_to_vcard(dee));
  EXPECT_FALSE(qs::test::file_exists(dir.file("book/" + card_uid(cy) + ".vcf")));
  const std::vector<std::string> left = {"0f1e-phone.vcf", card_uid(bob) + ".vcf", card_uid(ann) + ".vcf",
                                         card_uid(dee) + ".vcf", "notes.txt"};
  std::vector<std::string> want = left;
  std::sort(want.begin(), want.end());
  EXPECT_EQ(names_in(dir.file("book")), want);

  // Read back: every .vcf file, the other program's contact included.
  CfdRun in = cfd(dir.path(), {"vcard", "in", "--vdir", "book", "BACK.CFD"});
  ASSERT_EQ(in.code, 0) << in.err;
  EXPECT_EQ(cfd(dir.path(), {"stat", "BACK.CFD"}).out, "4\tBACK.CFD\n");
}

// A file another client changed with what a card cannot hold (an e-mail address) keeps it as
// long as the card is the same; a change to the card itself is written over it.
TEST(Vdir, WhatAnotherClientAddedStaysWhileTheCardIsTheSame) {
  TempDir dir;
  const CardRecord ann = card({.last = "Lee", .first = "Ann"});
  write_cards(dir, "A.CFD", {ann});
  ASSERT_EQ(cfd(dir.path(), {"vcard", "out", "--vdir", "book", "A.CFD"}).code, 0);
  const std::string file = dir.file("book/" + card_uid(ann) + ".vcf");
  std::string text = read_text(file);
  text.insert(text.find("END:VCARD"), "EMAIL:ann@example.org\r\n");
  qs::test::write_file(file, text);
  CfdRun same = cfd(dir.path(), {"vcard", "out", "--vdir", "book", "A.CFD"});
  EXPECT_EQ(same.out, "book: 0 written, 1 unchanged, 0 removed\n");
  EXPECT_EQ(read_text(file), text);
  const CardRecord paid = card({.last = "Lee", .first = "Ann", .comments = "paid"});
  write_cards(dir, "A.CFD", {paid});
  CfdRun changed = cfd(dir.path(), {"vcard", "out", "--vdir", "book", "A.CFD"});
  EXPECT_EQ(changed.out, "book: 1 written, 0 unchanged, 0 removed\n");
  EXPECT_EQ(read_text(file), card_to_vcard(paid));
}

// A contact another program wrote that is the same card as one of the list stands for it: the
// shared address book does not get the card twice, and the other program's file stays whole.
TEST(Vdir, AnotherProgramsContactOfTheSameCardStandsForIt) {
  TempDir dir;
  const CardRecord ann = card({.last = "Lee", .first = "Ann", .zip = "62701", .street = "1 Main St", .city = "Springfield",
                               .state = "IL"});
  write_cards(dir, "A.CFD", {ann, card({.last = "Bell", .first = "Bob"})});
  ASSERT_EQ(cfd(dir.path(), {"vcard", "out", "--vdir", "book", "A.CFD"}).code, 0);
  const std::string theirs = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:5d1c-phone\r\nN:Lee;Ann;;;\r\n"
                             "ADR;TYPE=HOME:;;1 Main St;Springfield;IL;62701;\r\nEMAIL:ann@example.org\r\nEND:VCARD\r\n";
  qs::test::write_file(dir.file("book/5d1c-phone.vcf"), theirs);
  CfdRun r = cfd(dir.path(), {"vcard", "out", "--vdir", "book", "A.CFD"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "book: 0 written, 2 unchanged, 1 removed\n");
  EXPECT_EQ(r.err, "cfdtool: book/5d1c-phone.vcf: the same card as " + card_uid(ann) +
                       ".vcf under another program's UID; left as it is, and the card not written beside it\n");
  EXPECT_EQ(read_text(dir.file("book/5d1c-phone.vcf")), theirs);
  EXPECT_FALSE(qs::test::file_exists(dir.file("book/" + card_uid(ann) + ".vcf")));
  EXPECT_EQ(names_in(dir.file("book")).size(), 2u);
}

// A card file that could not be read whole, or no card at all, removes nothing: the cards
// missing from the run are not cards gone.
TEST(Vdir, ARunThatReadsNotEveryCardRemovesNothing) {
  TempDir dir;
  write_cards(dir, "A.CFD", {card({.last = "Lee"}), card({.last = "Bell"})});
  ASSERT_EQ(cfd(dir.path(), {"vcard", "out", "--vdir", "book", "A.CFD"}).code, 0);
  auto bytes = card_file_bytes({card({.last = "Lee"})}, kKindOther, SortDescriptor{});
  bytes.resize(bytes.size() - 10);  // the last card cut short
  qs::test::write_file(dir.file("CUT.CFD"), bytes);
  CfdRun cut = cfd(dir.path(), {"vcard", "out", "--vdir", "book", "CUT.CFD"});
  EXPECT_EQ(cut.code, kExitProblem);
  EXPECT_EQ(cut.out, "");
  EXPECT_NE(cut.err.find("no file removed, since not every card could be read"), std::string::npos) << cut.err;
  EXPECT_EQ(names_in(dir.file("book")).size(), 2u);
  std::filesystem::create_directory(dir.file("empty"));
  CfdRun none = cfd(dir.path(), {"vcard", "out", "--vdir", "book", "--master", "empty"});
  EXPECT_EQ(none.code, 0);
  EXPECT_NE(none.err.find("no card read; no file removed"), std::string::npos) << none.err;
  EXPECT_EQ(names_in(dir.file("book")).size(), 2u);
}

TEST(Vdir, ReadingNamesEachFilesWarningsAndRefusesAnEmptyDirectory) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("book"));
  CfdRun empty = cfd(dir.path(), {"vcard", "in", "--vdir", "book", "X.CFD"});
  EXPECT_EQ(empty.code, kExitProblem);
  EXPECT_EQ(empty.err, "cfdtool: book: no vCard file (.vcf) in it; nothing written\n");
  EXPECT_FALSE(qs::test::file_exists(dir.file("X.CFD")));
  qs::test::write_file(dir.file("book/a.vcf"), "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann;;;\r\nEMAIL:ann@example.org\r\nEND:VCARD\r\n");
  CfdRun one = cfd(dir.path(), {"vcard", "in", "--vdir", "book", "X.CFD"});
  EXPECT_EQ(one.code, 0);
  EXPECT_EQ(one.err, "cfdtool: book/a.vcf: line 4: EMAIL \"ann@example.org\" dropped: a card has no field for it\n");
  CfdRun missing = cfd(dir.path(), {"vcard", "in", "--vdir", "nowhere", "Y.CFD"});
  EXPECT_EQ(missing.code, kExitProblem);
  EXPECT_EQ(missing.err, "cfdtool: nowhere: No such file or directory; nothing written\n");
  EXPECT_EQ(cfd(dir.path(), {"vcard", "in", "--vdir", "book", "-", "Y.CFD"}).code, kExitUsage);
  qs::test::write_file(dir.file("book/b.vcf"), "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Bell;Bob;;;\r\nREV:1/5/1988\r\nEND:VCARD\r\n");
  CfdRun two_ways = cfd(dir.path(), {"vcard", "in", "--vdir", "book", "Z.CFD"});
  EXPECT_EQ(two_ways.code, kExitProblem);
  EXPECT_NE(two_ways.err.find("cfdtool: book/b.vcf: line 4: REV \"1/5/1988\" could be"), std::string::npos) << two_ways.err;
  EXPECT_FALSE(qs::test::file_exists(dir.file("Z.CFD")));
}

}  // namespace
}  // namespace qs::cfdtool::test
