#include "cardstore/card_file_name.h"

#include <gtest/gtest.h>

namespace qs::cardstore {
namespace {

// One rule for both prompts; where the two keepers differ, the table says so.
TEST(CardFileName, OneRuleForTheSlotsAndTheHoldingFile) {
  struct Case {
    const char* typed;
    const char* slot;     // what a list operation's slot takes, or nullptr
    const char* holding;  // what the card editor takes, or nullptr
  };
  const std::string name31 = std::string(27, 'N');  // 31 characters with .CFD
  const std::string name32 = std::string(28, 'N');  // 32 with .CFD: a slot's name, not the holding file's
  const Case cases[] = {
      {"club", "club.CFD", "club.CFD"},
      {"Club.cFd", "Club.cFd", "Club.cFd"},
      {"A.B.CFD", nullptr, nullptr},  // the extension is what follows the first period
      {"A.CFD.TXT", nullptr, nullptr},
      {"LIST.CFDX", nullptr, nullptr},
      {"zipper", nullptr, nullptr},
      {"ZI", "ZI.CFD", "ZI.CFD"},
      {"", nullptr, nullptr},
      {"B:CLUB.CFD", "B:CLUB.CFD", nullptr},
      {"lists/club", "lists/club.CFD", nullptr},
      {"..\\club", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    const auto slot = card_file_name(c.typed, CardFileNameKeeper::Slot);
    const auto holding = card_file_name(c.typed, CardFileNameKeeper::HoldingFile);
    EXPECT_EQ(slot.value_or("(refused)"), c.slot ? c.slot : "(refused)") << c.typed;
    EXPECT_EQ(holding.value_or("(refused)"), c.holding ? c.holding : "(refused)") << c.typed;
  }
  EXPECT_EQ(card_file_name(name31, CardFileNameKeeper::HoldingFile), name31 + ".CFD");
  EXPECT_EQ(card_file_name(name32, CardFileNameKeeper::Slot), name32 + ".CFD");
  EXPECT_FALSE(card_file_name(name32, CardFileNameKeeper::HoldingFile));
  EXPECT_FALSE(card_file_name(name32 + "N", CardFileNameKeeper::Slot));
}

}  // namespace
}  // namespace qs::cardstore
