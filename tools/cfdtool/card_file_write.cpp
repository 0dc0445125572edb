#include "cfdtool/card_file_write.h"

#include <unistd.h>

namespace qs::cfdtool {

using namespace qs::cardstore;

std::string temporary_name_beside(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
  // Hidden, so that the suite's directory listings do not offer it as a file.
  return dir + "." + leaf + ".cfdtool-" + std::to_string(::getpid());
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
