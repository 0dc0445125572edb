#include "cfdtool/card_file_write.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace qs::cfdtool {

using namespace qs::cardstore;

std::string scratch_leaf() { return ".cfdtool-" + std::to_string(::getpid()) + ".CFD"; }

std::string temporary_name_beside(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return (slash == std::string::npos ? "" : path.substr(0, slash + 1)) + scratch_leaf();
}

namespace {

// The process a scratch file name stands for, or 0 when the name is no cfdtool scratch file.
pid_t scratch_owner(const std::string& leaf) {
  std::string_view digits;
  std::string_view l(leaf);
  if (l.starts_with(".cfdtool-") && l.ends_with(".CFD")) {
    digits = l.substr(9, l.size() - 13);
  } else if (auto at = l.rfind(".cfdtool-"); l.starts_with(".") && at != std::string_view::npos && at > 0) {
    digits = l.substr(at + 9);
  }
  if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos) return 0;
  return static_cast<pid_t>(std::stol(std::string(digits)));
}

bool process_alive(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

}  // namespace

void remove_stale_scratch_files(const std::string& dir) {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir.empty() ? "." : dir, ec)) {
    std::string leaf = e.path().filename().string();
    pid_t pid = scratch_owner(leaf);
    if (pid <= 0 || pid == ::getpid() || process_alive(pid)) continue;
    std::error_code rm;
    if (e.is_regular_file(rm)) std::filesystem::remove(e.path(), rm);
  }
}

bool write_card_file(Disk& disk, const std::string& path, const CardFileHeader& header,
                     const std::vector<CardRecord>& cards, std::string& error) {
  std::vector<std::uint8_t> bytes(header.bytes.begin(), header.bytes.end());
  bytes.reserve(kHeaderSize + cards.size() * kCardSize + (cards.size() / kCardsPerBlock + 1) * 2);
  for (std::size_t i = 0; i < cards.size(); i += kCardsPerBlock) {
    std::size_t n = std::min<std::size_t>(kCardsPerBlock, cards.size() - i);
    bytes.push_back(static_cast<std::uint8_t>(n & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(n >> 8));
    for (std::size_t k = 0; k < n; ++k) {
      CardRecord c = cards[i + k];
      c.set_state(CARD_STORED);
      bytes.insert(bytes.end(), c.bytes.begin(), c.bytes.end());
    }
  }

  std::string temp = temporary_name_beside(path);
  std::size_t slash = path.find_last_of('/');
  remove_stale_scratch_files(slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash));
  FileHandle h = -1;
  DosStatus st = disk.create(temp, h);
  if (!st) {
    error = "cannot create the new file beside it (DOS error " + std::to_string(st.code) + ")";
    return false;
  }
  std::size_t written = 0;
  st = disk.write(h, bytes.data(), bytes.size(), written);
  if (st && written < bytes.size()) {
    error = "the disk is full: " + std::to_string(written) + " of " + std::to_string(bytes.size()) + " bytes written";
  } else if (!st) {
    error = "write error (DOS error " + std::to_string(st.code) + ")";
  } else if (DosStatus f = disk.flush(h); !f) {
    error = "flush failed (DOS error " + std::to_string(f.code) + ")";
  }
  DosStatus c = disk.close(h);
  if (error.empty() && !c) error = "close failed (DOS error " + std::to_string(c.code) + ")";
  if (error.empty()) {
    if (DosStatus r = disk.replace(temp, path); !r) error = "cannot put the new file in place (DOS error " + std::to_string(r.code) + ")";
  }
  if (!error.empty()) {
    disk.remove(temp);
    return false;
  }
  return true;
}

}  // namespace qs::cfdtool
