// Keys as the programs see them: the BIOS pair of a type and a code. Type 1 is an ordinary key
// with its code page 437 character, type 0 an extended key with its scan code, type 2 "no key".
// Both machine backends deliver keys in this form; the key-script notation of the headless
// machine and the terminal's escape-sequence table both produce these values.
#pragma once

#include <cstdint>

namespace qs {

enum class KeyType : std::uint8_t { Extended = 0, Ordinary = 1, None = 2 };

struct Key {
  KeyType type = KeyType::None;
  std::uint8_t code = 0;

  static constexpr Key ordinary(std::uint8_t c) { return {KeyType::Ordinary, c}; }
  static constexpr Key extended(std::uint8_t s) { return {KeyType::Extended, s}; }
  constexpr bool is_ordinary(std::uint8_t c) const { return type == KeyType::Ordinary && code == c; }
  constexpr bool is_extended(std::uint8_t s) const { return type == KeyType::Extended && code == s; }
  friend constexpr bool operator==(Key, Key) = default;
};

// Ordinary key codes with a meaning of their own.
namespace keycode {
inline constexpr std::uint8_t kCtlC = 3;  // CTL+C, the break key of a program that only shows
inline constexpr std::uint8_t kBackspace = 8;
inline constexpr std::uint8_t kTab = 9;
inline constexpr std::uint8_t kEnter = 13;
inline constexpr std::uint8_t kEsc = 27;
}  // namespace keycode

// BIOS scan codes of the extended keys.
namespace scan {
inline constexpr std::uint8_t kShiftTab = 0x0F;
inline constexpr std::uint8_t kF1 = 59;  // F1..F10 are 59..68
inline constexpr std::uint8_t kF2 = 60;
inline constexpr std::uint8_t kF3 = 61;
inline constexpr std::uint8_t kF4 = 62;
inline constexpr std::uint8_t kF5 = 63;
inline constexpr std::uint8_t kF6 = 64;
inline constexpr std::uint8_t kF7 = 65;
inline constexpr std::uint8_t kF8 = 66;
inline constexpr std::uint8_t kF9 = 67;
inline constexpr std::uint8_t kF10 = 68;
inline constexpr std::uint8_t kHome = 0x47;
inline constexpr std::uint8_t kUp = 0x48;
inline constexpr std::uint8_t kPgUp = 0x49;
inline constexpr std::uint8_t kLeft = 0x4B;
inline constexpr std::uint8_t kRight = 0x4D;
inline constexpr std::uint8_t kEnd = 0x4F;
inline constexpr std::uint8_t kDown = 0x50;
inline constexpr std::uint8_t kPgDn = 0x51;
inline constexpr std::uint8_t kIns = 0x52;
inline constexpr std::uint8_t kDel = 0x53;
inline constexpr std::uint8_t kCtlF1 = 0x5E;  // CTL+F1..F10 are 0x5E..0x67
inline constexpr std::uint8_t kAltF1 = 0x68;  // ALT+F1..F10 are 0x68..0x71
inline constexpr std::uint8_t kCtlLeft = 0x73;
inline constexpr std::uint8_t kCtlRight = 0x74;
inline constexpr std::uint8_t kCtlPgDn = 0x76;
inline constexpr std::uint8_t kCtlPgUp = 0x84;

constexpr std::uint8_t f(int n) { return static_cast<std::uint8_t>(kF1 + n - 1); }
constexpr std::uint8_t ctl_f(int n) { return static_cast<std::uint8_t>(kCtlF1 + n - 1); }
constexpr std::uint8_t alt_f(int n) { return static_cast<std::uint8_t>(kAltF1 + n - 1); }
}  // namespace scan

// Keyboard flag byte bits (BIOS 0040:0017).
namespace kbflag {
inline constexpr std::uint8_t kNumLock = 0x20;
inline constexpr std::uint8_t kCapsLock = 0x40;
}  // namespace kbflag

}  // namespace qs
