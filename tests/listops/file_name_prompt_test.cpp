/*
 * Checks how typed file names are judged, completed and stored. Two table tests call
 * accept_card_file_name and accept_text_file_name directly. The PromptTest cases play keys through
 * file_name_prompt and then look at the slots, the current other-file name and the screen. Calls
 * within one test share the same bench, so a later call starts with the names an earlier one
 * stored.
 */
#include "selection/file_name_prompt.h"

#include <gtest/gtest.h>

#include "list_fixtures.h"

namespace qs::listops {
namespace {

// The stored name is compared only for accepted card files; the text-file table leaves it empty
// because that test checks the answer alone.
struct NameCase {
  const char* typed;
  bool accepted;
  const char* stored;
};

TEST(FileNameRules, CardFileNames) {
  // LIST gains .CFD, while an extension already typed keeps its own case. A name starting with ZIP
  // in any case is refused, but ZI.CFD passes.
  const NameCase cases[] = {
      {"LIST", true, "LIST.CFD"},         {"list.cfd", true, "list.cfd"},   {"List.CfD", true, "List.CfD"},
      {"LIST.TXT", false, ""},            {"LIST.CFS", false, ""},          {"LIST.", false, ""},
      {"LIST.CFDX", false, ""},           {"ZIPCODES", false, ""},          {"zip1010.cfd", false, ""},
      {"ZiP", false, ""},                 {"ZIP.CFD", false, ""},           {"ZI.CFD", true, "ZI.CFD"},
      {"", false, ""},                    {"ABCDEFGHIJKLMNOPQRSTUVWXYZABCD", false, ""},
  };
  for (const NameCase& t : cases) {
    // accept_card_file_name completes the name in place, so it needs a string it can change.
    std::string name = t.typed;
    EXPECT_EQ(accept_card_file_name(name), t.accepted) << t.typed;
    if (t.accepted) {
      EXPECT_EQ(name, t.stored);
    }
  }
}

TEST(FileNameRules, TextFileNames) {
  // Two letters are enough to refuse an extension here: a.Cf fails just as FORM.cfs and LIST.CFD
  // do.
  const NameCase cases[] = {
      {"TEXTFILE", true, ""}, {"letter.txt", true, ""}, {"FORM.cfs", false, ""},
      {"LIST.CFD", false, ""}, {"a.Cf", false, ""},      {"", false, ""},
  };
  for (const NameCase& t : cases) EXPECT_EQ(accept_text_file_name(t.typed), t.accepted) << t.typed;
}

struct PromptTest : ::testing::Test {
  test::SelectionBench b;

  bool prompt(std::uint8_t mode, const std::string& keys) {
    b.m.type(keys);
    // The prompt edits at the cursor, which is why the tests find the name again at row 4, column
    // 26.
    b.d.screen().set_cursor(4, 26);
    return file_name_prompt(b.d, b.slots, b.other_name, mode);
  }
};

// A refused card-file name shows "FILE NAME INVALID" and asks again; the accepted one goes to
// the slot and becomes the current other-file name.
TEST_F(PromptTest, CardFileNameForTheOtherCardFileSlot) {
  // The refusal uses up the second ENTER before "members" is typed.
  EXPECT_TRUE(prompt(prompt_mode::kCardFileSlot | prompt_mode::kCardFileName, "zipper{ENTER}{ENTER}members{ENTER}"));
  EXPECT_EQ(b.slots.at(cardstore::slot::kCardFile).name, "members.CFD");
  EXPECT_EQ(b.other_name, "members.CFD");
  EXPECT_EQ(b.m.text_at(4, 26, 11), "members.CFD");
  EXPECT_EQ(b.m.attr_at(4, 26), 0x06);
}

TEST_F(PromptTest, TextFileNameAndEsc) {
  EXPECT_TRUE(prompt(prompt_mode::kTextFileSlot, "form.cfs{ENTER}{ENTER}letter{ENTER}"));
  EXPECT_EQ(b.slots.at(cardstore::slot::kTextFile).name, "letter");
  EXPECT_EQ(b.other_name, "CARDFILE.CFD");  // a text name is not a card file's
  // "other" is dropped with the ESC, so the slot still holds "letter" from the call above.
  EXPECT_FALSE(prompt(prompt_mode::kTextFileSlot, "other{ESC}"));
  EXPECT_EQ(b.d.screen().escape_flag, 0);  // the ESC is the prompt's answer, nothing left behind
  EXPECT_EQ(b.slots.at(cardstore::slot::kTextFile).name, "letter");
}

// The listing of F9 goes again when the name is taken.
TEST_F(PromptTest, DirectoryListingIsClearedAfterwards) {
  // Puts a file on the disk so that F9 has a name to list.
  qs::test::write_file(b.file("MEMBERS.CFD"), std::string("x"));
  EXPECT_TRUE(prompt(prompt_mode::kTextFileSlot, "{F9}letter{ENTER}"));
  EXPECT_EQ(b.slots.at(cardstore::slot::kTextFile).name, "letter");
  EXPECT_EQ(b.m.text_at(9, 12, 63), std::string(63, ' '));
  EXPECT_EQ(b.m.text_at(24, 12, 63), std::string(63, ' '));
  EXPECT_EQ(b.d.directory_listing_shown, 0);
}

TEST_F(PromptTest, ThirdModeEditsTheCurrentOtherFileName) {
  EXPECT_TRUE(prompt(prompt_mode::kOtherFileName | prompt_mode::kCardFileName, "newlist{ENTER}"));
  EXPECT_EQ(b.other_name, "newlist.CFD");
  EXPECT_EQ(b.slots.at(cardstore::slot::kCardFile).name, "CARDFILE.CFD");  // no slot's name
}

}  // namespace
}  // namespace qs::listops
