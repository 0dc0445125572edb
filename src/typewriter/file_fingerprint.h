// What a document file held when the typewriter last read or wrote it: its length and a 64-bit
// hash (FNV-1a) of all its bytes. SAVE compares it with the file as it is now, so that a file
// someone else changed since (another typewriter in another window, an editor) is not replaced
// without a question. GET and SAVE record it; nothing of it is stored on disk.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "platform/disk.h"

namespace qs::typewriter {

struct FileFingerprint {
  std::uint64_t size = 0;
  std::uint64_t hash = 0xcbf29ce484222325ull;  // FNV-1a of nothing

  // Takes the next bytes of the file.
  void add(std::span<const std::uint8_t> bytes);
  bool operator==(const FileFingerprint&) const = default;
};

FileFingerprint fingerprint_of(std::span<const std::uint8_t> bytes);

// Reads an open file to its end, handing `take` one piece after the other; false when a read
// failed. GET keeps the first pieces as the document and fingerprints them all.
bool read_to_end(Disk& disk, FileHandle h, const std::function<void(std::span<const std::uint8_t>)>& take);

// Reads the whole file; nothing when it cannot be opened or read.
std::optional<FileFingerprint> read_fingerprint(Disk& disk, std::string_view name);

}  // namespace qs::typewriter
