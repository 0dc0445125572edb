// Terminal key decoding: the bytes a terminal sends for a key press, turned into the BIOS pairs
// the programs read. The terminal backend feeds it the raw bytes it reads from the terminal; it
// has no other input, so the whole table can be proven without a terminal.
//
// One table holds the sequences of the terminals in use (xterm and its followers, tmux and
// screen, rxvt, the Linux console): F1-F10 with and without CTL, ALT and shift, the cursor and
// page keys, CTL+Left/Right, CTL+PgUp/PgDn, shift+Tab. ESC followed at once by a function key is
// ALT with that key (the usual terminal way to send ALT, for desktops that keep ALT+F-keys for
// themselves). A lone ESC is told from the start of a sequence by a short pause: bytes that
// might still grow into a sequence are held until `kEscapeDelayMicros` have passed with nothing
// more arriving. Typed characters arrive as UTF-8 and become their code page 437 byte; those
// code page 437 lacks are refused (counted, for the bell), and sequences no key of the PC has
// are dropped.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vocabulary/key.h"

namespace qs {

// One row of the table: the bytes a terminal sends and the BIOS key they stand for.
struct TerminalSequence {
  std::string bytes;
  Key key;
};

// Every sequence the decoder knows. No entry is a prefix of another.
const std::vector<TerminalSequence>& terminal_sequences();

class KeyDecoder {
 public:
  static constexpr std::uint64_t kEscapeDelayMicros = 25000;
  // The most keys kept waiting for the program (while the enlarge notice stands, say); more
  // are dropped, as the PC's full keyboard buffer dropped them, and counted in dropped(). The
  // terminal backend reads no more bytes than room() allows, so that keys typed or pasted
  // faster than the program takes them wait in the terminal instead of being lost.
  static constexpr std::size_t kKeyLimit = 64;

  // Bytes as they were read, at the given time (microseconds on any steady clock).
  void feed(std::string_view bytes, std::uint64_t now_us);
  // Lets the decoder resolve held bytes once the pause has passed; call it when no more bytes
  // are to be had.
  void settle(std::uint64_t now_us);
  // Whether bytes are held waiting for the rest of a sequence, and until when.
  bool holding() const { return !held_.empty(); }
  std::uint64_t hold_deadline() const { return last_byte_us_ + kEscapeDelayMicros; }

  bool key_ready() const { return !keys_.empty(); }
  // How many more bytes can be fed without a key being dropped: every byte held or fed makes
  // at most one key.
  std::size_t room() const {
    std::size_t used = keys_.size() + held_.size();
    return used >= kKeyLimit ? 0 : kKeyLimit - used;
  }
  std::optional<Key> next_key();
  // The key at the head of the queue, left there.
  std::optional<Key> peek_key() const;
  // Takes every ordinary key `code` out of the queue, wherever it stands; how many there were.
  std::size_t remove_ordinary(std::uint8_t code);
  // Keys typed before these bytes (handed over from the program before): they come first.
  void prepend(const std::vector<Key>& keys);
  // Every decoded key, taken out of the queue (to hand over to the next program).
  std::vector<Key> take_keys();
  std::size_t dropped() const { return dropped_; }
  // Typed characters refused so far: code page 437 lacks them (the terminal rings for each).
  std::size_t refused() const { return refused_; }

 private:
  // Decodes from the held bytes what can be decided now; `timed_out` decides what can only
  // be told by the pause.
  void decode(bool timed_out);
  void push(Key k);

  std::string held_;
  std::deque<Key> keys_;
  std::uint64_t last_byte_us_ = 0;
  std::size_t dropped_ = 0;
  std::size_t refused_ = 0;
};

// Decodes a whole burst of bytes as if a pause followed it (for tests and one-shot use).
std::vector<Key> decode_terminal_bytes(std::string_view bytes);

}  // namespace qs
