// Fuzzes the holding-file replay at the card editor's start: any bytes as HOLDFORM.CFD (its
// header, the name of the file the changes belong to, a card count that does not match the
// file, cards with any state bytes and any contents) beside two small MASTER FILES, replayed as
// the card editor does at its start. Nothing may be read past a buffer, and the MASTER FILES
// must be well-formed card files afterwards. Holding files that name a file outside the
// directory are passed over, so that the fuzzer writes nowhere else. Every MASTER FILE holds only
// cards of its own first ZIP digit: a damaged card whose first digit is no digit is left out.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "cardstore/card_generator.h"
#include "cardstore/card_stream.h"
#include "cardstore/file_slot.h"
#include "cardstore/saving.h"
#include "platform/headless_machine.h"
#include "ui/screen_unit.h"

namespace {

using namespace qs::cardstore;
namespace fs = std::filesystem;

struct World {
  std::string dir;
  std::vector<std::uint8_t> master3, master7;
  World() {
    char tmpl[] = "/tmp/quillset-fuzz-replay-XXXXXX";
    dir = ::mkdtemp(tmpl);
    std::string error;
    generate_master_files(dir, 7, 60, error);
    master3 = read(dir + "/ZIP3030.CFD");
    master7 = read(dir + "/ZIP7070.CFD");
  }
  ~World() { fs::remove_all(dir); }
  static std::vector<std::uint8_t> read(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static void write(const std::string& p, const std::uint8_t* d, std::size_t n) {
    std::ofstream(p, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(d), static_cast<long>(n));
  }
};

// A card file as the check sees it: the header, then blocks of 1 to 200 cards, only the last short.
bool well_formed(const std::vector<std::uint8_t>& b) {
  if (b.size() < 32 || b[0] != 'C' || b[1] != 'F' || b[2] != 'D') return false;
  std::size_t at = 32;
  bool short_seen = false;
  while (at < b.size()) {
    if (short_seen || b.size() - at < 2) return false;
    std::size_t n = b[at] | (b[at + 1] << 8);
    if (n == 0 || n > 200 || b.size() - at - 2 < n * 160) return false;
    short_seen = n < 200;
    at += 2 + n * 160;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kHoldingHeaderSize + kBlockBytes + 64) return 0;
  if (size >= 33) {
    std::string name(reinterpret_cast<const char*>(data + 33), std::min<std::size_t>({data[32], 31, size - 33}));
    if (name.find_first_of("/\\:") != std::string::npos || name.find("..") != std::string::npos) return 0;
  }
  static World w;
  for (const auto& e : fs::directory_iterator(w.dir)) fs::remove(e.path());
  World::write(w.dir + "/ZIP3030.CFD", w.master3.data(), w.master3.size());
  World::write(w.dir + "/ZIP7070.CFD", w.master7.data(), w.master7.size());
  World::write(w.dir + "/HOLDFORM.CFD", data, size);
  {
    qs::HeadlessMachine m(w.dir, w.dir);
    qs::ui::ScreenUnit s(m);
    FileSlotTable slots(m, s);
    auto entry = std::make_unique<BlockBuffer>(), change = std::make_unique<BlockBuffer>(),
         file = std::make_unique<BlockBuffer>();
    (void)replay_holding_file(slots, {*entry, *change, *file});  // the files it leaves are what is checked
  }
  for (int d = 0; d < 10; ++d) {
    std::string p = w.dir + "/" + master_file_name(d);
    if (!fs::exists(p)) continue;
    const std::vector<std::uint8_t> b = World::read(p);
    if (!well_formed(b)) std::abort();
    // Whole blocks only (well_formed says so): the first byte of every card is its ZIP's first.
    for (std::size_t at = 32; at < b.size();) {
      const std::size_t n = b[at] | (b[at + 1] << 8);
      for (std::size_t i = 0; i < n; ++i) {
        if (b[at + 2 + 160 * i] != d) std::abort();
      }
      at += 2 + n * 160;
    }
  }
  return 0;
}
