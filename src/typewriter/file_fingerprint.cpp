/*
 * Computes a running length and hash over a file, one chunk at a time, so the whole file need not
 * be in memory.
 */
#include "typewriter/file_fingerprint.h"

#include <vector>

namespace qs::typewriter {

void FileFingerprint::add(std::span<const std::uint8_t> bytes) {
  constexpr std::uint64_t kPrime = 0x100000001b3ull;
  // The state carries over between calls, so the same bytes give the same hash however they are
  // cut into pieces.
  for (std::uint8_t b : bytes) hash = (hash ^ b) * kPrime;
  size += bytes.size();
}

FileFingerprint fingerprint_of(std::span<const std::uint8_t> bytes) {
  FileFingerprint f;
  f.add(bytes);
  return f;
}

bool read_to_end(Disk& disk, FileHandle h, const std::function<void(std::span<const std::uint8_t>)>& take) {
  std::vector<std::uint8_t> chunk(64 * 1024);
  for (;;) {
    std::size_t got = 0;
    if (!disk.read(h, chunk.data(), chunk.size(), got)) return false;
    // Only a successful read of zero bytes is the end; a short read just means another round.
    if (got == 0) return true;
    // The piece points into `chunk`, which the next read overwrites, so `take` must copy what it
    // wants to keep.
    take(std::span<const std::uint8_t>(chunk.data(), got));
  }
}

std::optional<FileFingerprint> read_fingerprint(Disk& disk, std::string_view name) {
  FileHandle h;
  if (!disk.open(name, OpenMode::Read, h)) return std::nullopt;
  FileFingerprint f;
  const bool ok = read_to_end(disk, h, [&f](std::span<const std::uint8_t> piece) { f.add(piece); });
  (void)disk.close(h);  // only read
  if (!ok) return std::nullopt;
  return f;
}

}  // namespace qs::typewriter
