// The hand-over between the suite's programs: what passes from one program to the next beside
// the chain code and the data files. The launcher gives each child the current directory it
// starts in, the directory the suite was started in (drive C:) and the keys typed ahead that
// nobody has read yet; when the child ends it gives back its current directory (a change made
// with ALT+F7 holds for every later program) and the keys it read from the terminal but did
// not use, so that keys typed while one program gives way to the next are not lost. At most
// kTypeAheadKeys keys travel; later ones are dropped, as a full keyboard buffer drops them.
//
// The record goes through a socket whose descriptor the child finds in QUILLSET_HANDOVER_FD:
// the launcher writes it before the child starts, the child reads it at its start and writes
// its own back as it ends. A program started by hand has no such descriptor and no hand-over.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vocabulary/key.h"

namespace qs {

inline constexpr std::size_t kTypeAheadKeys = 32;
inline constexpr const char* kHandOverVariable = "QUILLSET_HANDOVER_FD";

struct HandOver {
  std::string directory;        // the current directory (absolute)
  std::string start_directory;  // where the suite was started: drive C:
  std::vector<Key> keys;        // typed ahead, oldest first
  friend bool operator==(const HandOver&, const HandOver&) = default;
};

// The record as bytes; a record that is damaged or too long decodes to nothing.
std::string encode_hand_over(const HandOver& h);
std::optional<HandOver> decode_hand_over(std::string_view bytes);

// The child's side. take_hand_over reads the launcher's record (once, at the start; the
// descriptor is kept for the way back and hidden from the programs this one starts);
// give_hand_back writes this program's record as it ends.
class HandOverChannel {
 public:
  HandOverChannel();  // finds the descriptor, if any
  ~HandOverChannel();
  HandOverChannel(const HandOverChannel&) = delete;
  HandOverChannel& operator=(const HandOverChannel&) = delete;

  bool connected() const { return fd_ >= 0; }
  std::optional<HandOver> take_hand_over();
  void give_hand_back(const HandOver& h);

 private:
  int fd_ = -1;
};

}  // namespace qs
