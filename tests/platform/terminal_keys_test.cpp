/*
 * Checks that terminal bytes decode into the right keys, both in one go through
 * decode_terminal_bytes and piece by piece through KeyDecoder. Expected keys are mostly written as
 * key scripts, and both sides then pass through show, so a failure prints comparable codes. The
 * KeyDecoder tests hand their own microsecond times to feed and settle, so they wait for nothing
 * and the outcome depends on the times given.
 */
#include "platform/terminal_keys.h"

#include <gtest/gtest.h>

#include "platform/key_script.h"

namespace qs {
namespace {

// The keys a key script names, for readable expectations.
std::vector<Key> keys(std::string_view script) {
  std::vector<Key> out;
  for (const auto& e : parse_key_script(script)) out.push_back(e.key);
  return out;
}

// The letter keeps the two key types apart where their numbers coincide: code 59 shows as x59 for
// an extended key and as o59 for an ordinary one.
std::string show(const std::vector<Key>& ks) {
  std::string s;
  for (Key k : ks) s += (k.type == KeyType::Extended ? "x" : "o") + std::to_string(k.code) + " ";
  return s;
}

// An ESC before an F-key sequence joins it as ALT, but before an arrow or a letter it stays a key
// of its own. An unknown sequence must vanish whole: if only its ESC were dropped, the rest would
// appear as typed characters between a and b.
TEST(TerminalKeys, SequencesOfTheTerminalsInUse) {
  struct Case {
    const char* terminal;
    std::string bytes;
    const char* expected;
  } cases[] = {
      {"xterm", "\x1bOP\x1bOS\x1b[15~\x1b[21~", "{F1}{F4}{F5}{F10}"},
      {"vt220/rxvt", "\x1b[11~\x1b[14~", "{F1}{F4}"},
      {"linux console", "\x1b[[A\x1b[[E\x1b[17~", "{F1}{F5}{F6}"},
      {"xterm ctl", "\x1b[1;5P\x1b[18;5~\x1b[21;5~", "{CTL+F1}{CTL+F7}{CTL+F10}"},
      {"xterm alt", "\x1b[1;3Q\x1b[18;3~\x1b[21;3~", "{ALT+F2}{ALT+F7}{ALT+F10}"},
      {"old xterm modifiers", "\x1bO5P\x1bO3S", "{CTL+F1}{ALT+F4}"},
      {"rxvt ctl", "\x1b[11^\x1b[21^", "{CTL+F1}{CTL+F10}"},
      {"shift+F", "\x1b[1;2P\x1b[21;2~", "{SCAN 84}{SCAN 93}"},
      {"arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", "{UP}{DOWN}{RIGHT}{LEFT}"},
      {"application arrows", "\x1bOA\x1bOD", "{UP}{LEFT}"},
      {"ctl arrows", "\x1b[1;5D\x1b[1;5C\x1b[5D\x1bOd\x1bOc", "{CTL+LEFT}{CTL+RIGHT}{CTL+LEFT}{CTL+LEFT}{CTL+RIGHT}"},
      {"home/end xterm", "\x1b[H\x1b[F\x1bOH\x1bOF", "{HOME}{END}{HOME}{END}"},
      {"home/end tmux", "\x1b[1~\x1b[4~", "{HOME}{END}"},
      {"home/end rxvt", "\x1b[7~\x1b[8~", "{HOME}{END}"},
      {"ins del pgup pgdn", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", "{INS}{DEL}{PGUP}{PGDN}"},
      {"ctl page keys", "\x1b[5;5~\x1b[6;5~\x1b[5^\x1b[6^", "{CTL+PGUP}{CTL+PGDN}{CTL+PGUP}{CTL+PGDN}"},
      {"shift+tab", "\x1b[Z", "{SHIFT+TAB}"},
      {"backspace both ways", "\x08\x7f", "{BS}{BS}"},
      {"enter tab", "\r\n\t", "{ENTER}{ENTER}{TAB}"},
      {"ESC then F-key is ALT", "\x1b\x1bOP\x1b\x1b[18~\x1b\x1b[[E", "{ALT+F1}{ALT+F7}{ALT+F5}"},
      {"ESC then another key is two keys", "\x1b\x1b[A\x1bY", "{ESC}{UP}{ESC}Y"},
      {"lone ESC", "\x1b", "{ESC}"},
      {"two ESC", "\x1b\x1b", "{ESC}{ESC}"},
      {"unknown sequences dropped", "a\x1b[1;5A\x1b[I\x1b[200~b", "ab"},
      {"UTF-8 in code page 437", "\xc3\xa9\xc3\x9c\xc2\xbd", "\xc3\xa9\xc3\x9c\xc2\xbd"},
      {"characters CP437 lacks dropped", "x\xe2\x82\xac\xe2\x98\xbay", "xy"},
      {"broken UTF-8 dropped", "a\xff\xc3z", "az"},
      {"ctrl letters are their codes", "\x01\x1a", "{CHR 1}{CHR 26}"},
  };
  // The expected text is itself read by parse_key_script, so the UTF-8 rows show that both readers
  // agree on a character, not which code it has.
  for (const auto& c : cases) {
    EXPECT_EQ(show(decode_terminal_bytes(c.bytes)), show(keys(c.expected))) << c.terminal;
  }
}

// A complete sequence can be accepted at once only if no longer one begins with the same bytes.
// Comparing addresses skips just the entry itself, so two entries with equal bytes fail too.
TEST(TerminalKeys, NoSequenceIsAPrefixOfAnother) {
  const auto& t = terminal_sequences();
  for (const auto& a : t) {
    for (const auto& b : t) {
      if (&a != &b) {
        EXPECT_FALSE(b.bytes.starts_with(a.bytes)) << a.bytes.substr(1) << " / " << b.bytes.substr(1);
      }
    }
  }
}

TEST(TerminalKeys, ALoneEscWaitsForThePause) {
  KeyDecoder d;
  d.feed("\x1b", 1000);
  // After 10000 microseconds the ESC may still be the start of a sequence, so it is held and not
  // given out.
  d.settle(1000 + 10000);
  EXPECT_FALSE(d.key_ready());
  EXPECT_TRUE(d.holding());
  // The rest of the sequence arrives within the pause: one key.
  d.feed("[18~", 15000);
  ASSERT_TRUE(d.key_ready());
  EXPECT_EQ(*d.next_key(), Key::extended(scan::kF7));
  EXPECT_FALSE(d.holding());

  // Nothing follows: after the pause it is ESC.
  d.feed("\x1b", 100000);
  // The pause runs from the feed that brought the ESC and its end is inclusive: one microsecond
  // earlier there is no key.
  d.settle(100000 + KeyDecoder::kEscapeDelayMicros - 1);
  EXPECT_FALSE(d.key_ready());
  d.settle(100000 + KeyDecoder::kEscapeDelayMicros);
  EXPECT_EQ(d.next_key(), Key::ordinary(keycode::kEsc));
}

TEST(TerminalKeys, SequencesSplitAcrossReads) {
  KeyDecoder d;
  const std::string bytes = "\x1b\x1b[21~\xc3\xa9\x1b[1;5D";
  // The 14 bytes come singly at 0, 100 and so on up to 1300 microseconds, cutting the sequences
  // and the two-byte character at every place.
  for (std::size_t i = 0; i < bytes.size(); ++i) d.feed(bytes.substr(i, 1), i * 100);
  d.settle(1000000);
  std::vector<Key> got;
  while (auto k = d.next_key()) got.push_back(*k);
  EXPECT_EQ(show(got), show(keys("{ALT+F10}\xc3\xa9{CTL+LEFT}")));
}

// Keys kept for the program are bounded (a window too small holds them): past the limit they
// are dropped and counted, oldest kept. Keys handed over from the program before come first.
TEST(TerminalKeys, KeysWaitingAreBoundedAndHandedOverKeysComeFirst) {
  KeyDecoder d;
  // Seven keys too many: six of the a keys and the final b are dropped, so an a at the back proves
  // that the newest keys go.
  d.feed(std::string(KeyDecoder::kKeyLimit + 6, 'a') + "b", 0);
  EXPECT_EQ(d.dropped(), 7u);
  // take_keys also empties the queue; otherwise an a would come out below before z.
  std::vector<Key> kept = d.take_keys();
  ASSERT_EQ(kept.size(), KeyDecoder::kKeyLimit);
  EXPECT_EQ(kept.back(), Key::ordinary('a'));
  d.feed("z", 0);
  d.prepend({Key::extended(scan::kUp), Key::ordinary('x')});
  EXPECT_EQ(d.next_key(), Key::extended(scan::kUp));
  EXPECT_EQ(d.next_key(), Key::ordinary('x'));
  EXPECT_EQ(d.next_key(), Key::ordinary('z'));
}

}  // namespace
}  // namespace qs
