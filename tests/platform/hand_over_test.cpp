#include "platform/hand_over.h"

#include <gtest/gtest.h>

namespace qs {
namespace {

TEST(HandOver, RecordComesBackAsItWent) {
  HandOver h{"/home/ann/lists\nwith a newline", "/home/ann", {Key::ordinary('x'), Key::extended(0x48), Key::ordinary(0)}};
  EXPECT_EQ(decode_hand_over(encode_hand_over(h)), h);
  // At most kTypeAheadKeys keys travel; the oldest are kept.
  HandOver many{"/d", "/d", std::vector<Key>(kTypeAheadKeys + 5, Key::ordinary('k'))};
  many.keys.front() = Key::ordinary('f');
  auto back = decode_hand_over(encode_hand_over(many));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->keys.size(), kTypeAheadKeys);
  EXPECT_EQ(back->keys.front(), Key::ordinary('f'));
}

// A damaged record is no hand-over at all: never a directory or keys half read.
TEST(HandOver, DamagedRecordsAreRefused) {
  const std::string good = encode_hand_over({"/a", "/b", {Key::ordinary('q')}});
  const std::string cases[] = {
      "",
      good.substr(0, good.size() - 1),  // cut short
      good + "x",                       // longer than it says
      "QSHO9 2 2 1\n/a/b\x01q",         // another format
      "QSHO1 2 2 99\n/a/b\x01q",        // more keys than may travel
      "QSHO1 2 2 1\n/a/b\x07q",         // a key type that is none
      "QSHO1 -2 2 1\n/a/b\x01q",
  };
  for (const auto& c : cases) EXPECT_FALSE(decode_hand_over(c)) << c;
}

}  // namespace
}  // namespace qs
