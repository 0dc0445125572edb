#include "platform/terminal_keys.h"

#include "vocabulary/cp437.h"

namespace qs {
namespace {

constexpr char kEsc = '\x1b';

// BIOS scan codes the table needs beyond those the programs name.
constexpr std::uint8_t kShiftF1 = 0x54;  // shift+F1..F10 are 0x54..0x5D
constexpr std::uint8_t kCtlEnd = 0x75;
constexpr std::uint8_t kCtlHome = 0x77;

enum class Mod { None, Shift, Ctl, Alt };

// The xterm modifier parameter: 1 + (shift 1, alt 2, ctrl 4). ALT wins over CTL, as at the PC
// keyboard, where ALT is looked at first.
Mod xterm_mod(int m) {
  int bits = m - 1;
  if (bits & 2) return Mod::Alt;
  if (bits & 4) return Mod::Ctl;
  if (bits & 1) return Mod::Shift;
  return Mod::None;
}

std::uint8_t function_key(int n, Mod mod) {
  switch (mod) {
    case Mod::Shift: return static_cast<std::uint8_t>(kShiftF1 + n - 1);
    case Mod::Ctl: return scan::ctl_f(n);
    case Mod::Alt: return scan::alt_f(n);
    case Mod::None: break;
  }
  return scan::f(n);
}

std::vector<TerminalSequence> build_table() {
  std::vector<TerminalSequence> t;
  auto add = [&](std::string bytes, Key key) { t.push_back({std::move(bytes), key}); };
  auto ext = [](std::uint8_t s) { return Key::extended(s); };
  const std::string csi = "\x1b[";
  const std::string ss3 = "\x1bO";

  // F1-F10. xterm: F1-F4 as SS3 P..S, F5-F10 as CSI n ~; the VT220 family (rxvt, older
  // tmux and screen) sends F1-F4 as CSI 11~..14~; the Linux console F1-F5 as CSI [A..[E.
  const char* ss3_final = "PQRS";
  const int tilde_number[10] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21};
  for (int n = 1; n <= 10; ++n) {
    if (n <= 4) add(ss3 + ss3_final[n - 1], ext(scan::f(n)));
    add(csi + std::to_string(tilde_number[n - 1]) + "~", ext(scan::f(n)));
    if (n <= 5) add(csi + "[" + static_cast<char>('A' + n - 1), ext(scan::f(n)));
    // rxvt: CTL+Fn as CSI n ^ (its ALT+Fn is ESC before the plain key).
    add(csi + std::to_string(tilde_number[n - 1]) + "^", ext(scan::ctl_f(n)));
    for (int m = 2; m <= 8; ++m) {
      std::uint8_t code = function_key(n, xterm_mod(m));
      std::string ms = std::to_string(m);
      if (n <= 4) {
        add(csi + "1;" + ms + ss3_final[n - 1], ext(code));
        add(ss3 + ms + ss3_final[n - 1], ext(code));  // older xterm and some followers
      } else {
        add(csi + std::to_string(tilde_number[n - 1]) + ";" + ms + "~", ext(code));
      }
    }
  }

  // Arrows: normal and application cursor mode; shift gives the plain arrow; CTL+Left/Right.
  struct Arrow {
    char final;
    std::uint8_t code;
    std::optional<std::uint8_t> ctl;
  } arrows[] = {{'A', scan::kUp, {}},
                {'B', scan::kDown, {}},
                {'C', scan::kRight, scan::kCtlRight},
                {'D', scan::kLeft, scan::kCtlLeft}};
  for (const auto& a : arrows) {
    add(csi + a.final, ext(a.code));
    add(ss3 + a.final, ext(a.code));
    add(csi + "1;2" + a.final, ext(a.code));
    // rxvt: shift+arrow CSI a..d, CTL+arrow SS3 a..d.
    add(csi + static_cast<char>(a.final - 'A' + 'a'), ext(a.code));
    if (a.ctl) {
      add(csi + "1;5" + a.final, ext(*a.ctl));
      add(csi + "5" + a.final, ext(*a.ctl));  // older xterm, screen
      add(ss3 + static_cast<char>(a.final - 'A' + 'a'), ext(*a.ctl));
    }
  }

  // Home and End: xterm CSI H/F and SS3 H/F, VT220 and tmux CSI 1~/4~, rxvt CSI 7~/8~.
  struct HomeEnd {
    char final;
    const char* vt220;
    const char* rxvt;
    std::uint8_t code, ctl;
  } home_end[] = {{'H', "1", "7", scan::kHome, kCtlHome}, {'F', "4", "8", scan::kEnd, kCtlEnd}};
  for (const auto& h : home_end) {
    add(csi + h.final, ext(h.code));
    add(ss3 + h.final, ext(h.code));
    add(csi + "1;2" + h.final, ext(h.code));
    add(csi + "1;5" + h.final, ext(h.ctl));
    add(csi + h.vt220 + "~", ext(h.code));
    add(csi + h.rxvt + "~", ext(h.code));
    add(csi + h.rxvt + "^", ext(h.ctl));
  }

  // Ins, Del, PgUp, PgDn; CTL+PgUp and CTL+PgDn in the xterm and rxvt forms.
  add(csi + "2~", ext(scan::kIns));
  add(csi + "3~", ext(scan::kDel));
  add(csi + "5~", ext(scan::kPgUp));
  add(csi + "6~", ext(scan::kPgDn));
  add(csi + "5;5~", ext(scan::kCtlPgUp));
  add(csi + "6;5~", ext(scan::kCtlPgDn));
  add(csi + "5^", ext(scan::kCtlPgUp));
  add(csi + "6^", ext(scan::kCtlPgDn));

  add(csi + "Z", ext(scan::kShiftTab));
  add(ss3 + "M", Key::ordinary(keycode::kEnter));  // keypad ENTER in application mode
  return t;
}

enum class Match { None, Prefix, Full };

Match match_sequence(std::string_view s, Key& key, std::size_t& len) {
  bool prefix = false;
  for (const auto& e : terminal_sequences()) {
    if (s.size() >= e.bytes.size()) {
      if (s.compare(0, e.bytes.size(), e.bytes) == 0) {
        key = e.key;
        len = e.bytes.size();
        return Match::Full;
      }
    } else if (e.bytes.compare(0, s.size(), s) == 0) {
      prefix = true;
    }
  }
  return prefix ? Match::Prefix : Match::None;
}

bool is_plain_function_key(Key k) {
  return k.type == KeyType::Extended && k.code >= scan::kF1 && k.code <= scan::kF10;
}

// The length of a UTF-8 sequence from its lead byte; 0 for a byte that cannot lead one.
std::size_t utf8_length(unsigned char b) {
  if (b >= 0xC2 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  if (b >= 0xF0 && b <= 0xF4) return 4;
  return 0;
}

}  // namespace

const std::vector<TerminalSequence>& terminal_sequences() {
  static const std::vector<TerminalSequence> table = build_table();
  return table;
}

void KeyDecoder::feed(std::string_view bytes, std::uint64_t now_us) {
  if (bytes.empty()) return;
  held_.append(bytes);
  last_byte_us_ = now_us;
  decode(false);
}

void KeyDecoder::settle(std::uint64_t now_us) {
  if (!held_.empty() && now_us >= hold_deadline()) decode(true);
}

std::optional<Key> KeyDecoder::next_key() {
  if (keys_.empty()) return std::nullopt;
  Key k = keys_.front();
  keys_.pop_front();
  return k;
}

std::optional<Key> KeyDecoder::peek_key() const {
  if (keys_.empty()) return std::nullopt;
  return keys_.front();
}

std::size_t KeyDecoder::remove_ordinary(std::uint8_t code) {
  return std::erase_if(keys_, [code](const Key& k) { return k.is_ordinary(code); });
}

void KeyDecoder::prepend(const std::vector<Key>& keys) {
  keys_.insert(keys_.begin(), keys.begin(), keys.end());
  while (keys_.size() > kKeyLimit) {
    keys_.pop_back();
    ++dropped_;
  }
}

std::vector<Key> KeyDecoder::take_keys() {
  std::vector<Key> all(keys_.begin(), keys_.end());
  keys_.clear();
  return all;
}

void KeyDecoder::push(Key k) {
  if (keys_.size() >= kKeyLimit) {
    ++dropped_;
    return;
  }
  keys_.push_back(k);
}

void KeyDecoder::decode(bool timed_out) {
  const Key esc = Key::ordinary(keycode::kEsc);
  std::size_t i = 0;
  while (i < held_.size()) {
    std::string_view rest = std::string_view(held_).substr(i);
    auto b = static_cast<unsigned char>(rest[0]);

    if (b == static_cast<unsigned char>(kEsc)) {
      Key key;
      std::size_t len = 0;
      Match m = match_sequence(rest, key, len);
      if (m == Match::Full) {
        push(key);
        i += len;
        continue;
      }
      if (m == Match::Prefix && !timed_out) break;
      if (rest.size() >= 2 && rest[1] == kEsc) {
        // ESC at once followed by a key: ALT with a function key, else the two keys.
        Match m2 = match_sequence(rest.substr(1), key, len);
        if (m2 == Match::Full) {
          if (is_plain_function_key(key)) {
            push(Key::extended(scan::alt_f(key.code - scan::kF1 + 1)));
          } else {
            push(esc);
            push(key);
          }
          i += 1 + len;
          continue;
        }
        if (m2 == Match::Prefix && !timed_out) break;
      }
      if (rest.size() >= 2 && (rest[1] == '[' || rest[1] == 'O')) {
        // A well-formed control sequence no PC key stands for (a modifier combination the
        // PC lacks, a focus report, ...) is swallowed rather than typed into a field.
        bool csi = rest[1] == '[';
        std::size_t j = 2;
        while (j < rest.size() && rest[j] >= 0x30 && rest[j] <= 0x3F) ++j;
        while (csi && j < rest.size() && rest[j] >= 0x20 && rest[j] <= 0x2F) ++j;
        if (j == rest.size()) {
          if (!timed_out) break;
        } else if (rest[j] >= 0x40 && rest[j] <= 0x7E) {
          i += j + 1;
          continue;
        }
      }
      if (rest.size() == 1 && !timed_out) break;
      push(esc);  // a lone ESC, or ESC followed by an ordinary key
      i += 1;
      continue;
    }

    if (b < 0x80) {
      if (b == 0x7F) push(Key::ordinary(keycode::kBackspace));
      else if (b == '\n') push(Key::ordinary(keycode::kEnter));
      else if (b != 0) push(Key::ordinary(b));
      i += 1;
      continue;
    }

    std::size_t len = utf8_length(b);
    if (len == 0) {
      i += 1;  // not a character: dropped
      continue;
    }
    if (rest.size() < len) {
      if (!timed_out) break;
      i = held_.size();  // a character cut short: dropped
      continue;
    }
    char32_t cp = b & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
    bool valid = true;
    for (std::size_t k = 1; k < len; ++k) {
      auto c = static_cast<unsigned char>(rest[k]);
      if ((c & 0xC0) != 0x80) {
        valid = false;
        len = k;
        break;
      }
      cp = (cp << 6) | (c & 0x3F);
    }
    if (valid) {
      if (auto byte = cp437::typed_byte(cp)) push(Key::ordinary(*byte));
      else ++refused_;
    }
    i += len;
  }
  held_.erase(0, i);
}

std::vector<Key> decode_terminal_bytes(std::string_view bytes) {
  KeyDecoder d;
  d.feed(bytes, 0);
  d.settle(KeyDecoder::kEscapeDelayMicros);
  std::vector<Key> keys;
  while (auto k = d.next_key()) keys.push_back(*k);
  return keys;
}

}  // namespace qs
