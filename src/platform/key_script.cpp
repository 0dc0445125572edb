/*
 * Turns a key script into a flat list of events in one pass from left to right. A run of plain
 * text goes through the code page 437 typing rules, giving one press or refusal per element; a
 * braced item is split into its body and repeat count, then tried as WAIT, CHR, SCAN and the lock
 * names before the table of named keys. Malformed items throw std::invalid_argument, and since the
 * list is local until the end, a caller gets no events from a script that fails partway.
 */
#include "platform/key_script.h"

#include <charconv>
#include <map>
#include <stdexcept>
#include <string>

#include "vocabulary/cp437.h"

namespace qs {
namespace {

// Built on the first call and shared afterwards. Lookup is exact, so names must be in upper case.
const std::map<std::string, Key>& named_keys() {
  static const std::map<std::string, Key> names = [] {
    std::map<std::string, Key> m{
        {"ENTER", Key::ordinary(keycode::kEnter)},  {"ESC", Key::ordinary(keycode::kEsc)},
        {"TAB", Key::ordinary(keycode::kTab)},      {"BS", Key::ordinary(keycode::kBackspace)},
        {"SPACE", Key::ordinary(' ')},              {"LBRACE", Key::ordinary('{')},
        {"RBRACE", Key::ordinary('}')},             {"HOME", Key::extended(scan::kHome)},
        {"END", Key::extended(scan::kEnd)},         {"UP", Key::extended(scan::kUp)},
        {"DOWN", Key::extended(scan::kDown)},       {"LEFT", Key::extended(scan::kLeft)},
        {"RIGHT", Key::extended(scan::kRight)},     {"PGUP", Key::extended(scan::kPgUp)},
        {"PGDN", Key::extended(scan::kPgDn)},       {"INS", Key::extended(scan::kIns)},
        {"DEL", Key::extended(scan::kDel)},         {"CTL+LEFT", Key::extended(scan::kCtlLeft)},
        {"CTL+RIGHT", Key::extended(scan::kCtlRight)}, {"CTL+PGUP", Key::extended(scan::kCtlPgUp)},
        {"CTL+PGDN", Key::extended(scan::kCtlPgDn)}, {"SHIFT+TAB", Key::extended(scan::kShiftTab)},
    };
    for (int n = 1; n <= 10; ++n) {
      const std::string number = std::to_string(n);
      m["F" + number] = Key::extended(scan::f(n));
      m["CTL+F" + number] = Key::extended(scan::ctl_f(n));
      m["ALT+F" + number] = Key::extended(scan::alt_f(n));
    }
    return m;
  }();
  return names;
}

// The whole of s must be digits: empty text, a sign, a blank or a value too big for unsigned
// throws, and the end pointer check catches a tail as in "3x". The other argument only words the
// message.
unsigned parse_number(std::string_view s, std::string_view what) {
  unsigned v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) {
    throw std::invalid_argument("key script: bad number in {" + std::string(what) + "}");
  }
  return v;
}

}  // namespace

std::vector<KeyEvent> parse_key_script(std::string_view script) {
  std::vector<KeyEvent> events;
  std::size_t i = 0;
  while (i < script.size()) {
    if (script[i] != '{') {
      std::size_t j = script.find('{', i);
      if (j == std::string_view::npos) j = script.size();
      // As the terminal types them: a character code page 437 lacks is refused.
      for (auto c : cp437::typed_characters(script.substr(i, j - i))) {
        if (c) events.push_back({KeyEvent::Kind::Press, Key::ordinary(*c)});
        else events.push_back({KeyEvent::Kind::Refused, {}});
      }
      // j is past i here, at the next brace or the end, so the loop always moves on.
      i = j;
      continue;
    }
    std::size_t close = script.find('}', i);
    if (close == std::string_view::npos) throw std::invalid_argument("key script: unclosed {");
    std::string body(script.substr(i + 1, close - i - 1));
    i = close + 1;
    unsigned repeat = 1;
    // The count comes off before the name is matched: "DOWN*3" gives repeat 3 and body "DOWN".
    if (auto star = body.find('*'); star != std::string::npos) {
      repeat = parse_number(std::string_view(body).substr(star + 1), body);
      body = body.substr(0, star);
    }
    KeyEvent ev;
    // The offsets 5 and 4 below are the prefix lengths, blank included.
    if (body.rfind("WAIT ", 0) == 0) {
      ev.kind = KeyEvent::Kind::Wait;
      ev.ticks = parse_number(std::string_view(body).substr(5), body);
    } else if (body.rfind("CHR ", 0) == 0) {
      ev.key = Key::ordinary(static_cast<std::uint8_t>(parse_number(std::string_view(body).substr(4), body)));
    } else if (body.rfind("SCAN ", 0) == 0) {
      ev.key = Key::extended(static_cast<std::uint8_t>(parse_number(std::string_view(body).substr(5), body)));
    } else if (body == "CAPS" || body == "NUM") {
      ev.kind = KeyEvent::Kind::ToggleFlags;
      ev.flags = body == "CAPS" ? kbflag::kCapsLock : kbflag::kNumLock;
    } else {
      auto it = named_keys().find(body);
      if (it == named_keys().end()) throw std::invalid_argument("key script: unknown key {" + body + "}");
      ev.key = it->second;
    }
    // A count of 0 adds nothing; {WAIT 9*2} adds two waits of 9 ticks, served one after the other.
    for (unsigned r = 0; r < repeat; ++r) events.push_back(ev);
  }
  return events;
}

}  // namespace qs
