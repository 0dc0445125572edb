// Fuzzes the holding-file replay at the card editor's start: any bytes as HOLDFORM.CFD (its
// header, the name of the file the changes belong to, a card count that does not match the
// file, cards with any state bytes and any contents, data past the one block it holds) beside
// two MASTER FILES of two blocks each, replayed as the card editor does at its start. Nothing
// may be read past a buffer; afterwards every MASTER FILE must be a well-formed card file in the
// standard order holding only cards of its own first ZIP digit (a damaged card whose first digit
// is no digit is left out), and every card the MASTER FILES held that no card of the holding
// file names (the same card) must still be there. Holding files that name a file outside the
// directory are passed over, so that the fuzzer writes nowhere else.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "cardstore/card_compare.h"
#include "cardstore/card_generator.h"
#include "cardstore/card_stream.h"
#include "cardstore/file_slot.h"
#include "cardstore/saving.h"
#include "platform/headless_machine.h"
#include "ui/screen_unit.h"

namespace {

using namespace qs::cardstore;
namespace fs = std::filesystem;

using Bytes = std::vector<std::uint8_t>;

// The cards of a card file as the check sees it: the header, then blocks of 1 to 200 cards, only
// the last short. Nothing when the bytes are not such a file.
std::optional<std::vector<CardRecord>> cards_of(const Bytes& b) {
  if (b.size() < 32 || b[0] != 'C' || b[1] != 'F' || b[2] != 'D') return std::nullopt;
  std::vector<CardRecord> cards;
  std::size_t at = 32;
  bool short_seen = false;
  while (at < b.size()) {
    if (short_seen || b.size() - at < 2) return std::nullopt;
    std::size_t n = b[at] | (b[at + 1] << 8);
    if (n == 0 || n > 200 || b.size() - at - 2 < n * 160) return std::nullopt;
    for (std::size_t i = 0; i < n; ++i) {
      CardRecord c;
      std::memcpy(c.bytes.data(), b.data() + at + 2 + i * 160, 160);
      cards.push_back(c);
    }
    short_seen = n < 200;
    at += 2 + n * 160;
  }
  return cards;
}

struct World {
  std::string dir;
  Bytes master3, master7;
  World() {
    char tmpl[] = "/tmp/quillset-fuzz-replay-XXXXXX";
    dir = ::mkdtemp(tmpl);
    std::string error;
    // The seeds' pending changes (fuzz/make_seeds.cpp) are cards of these MASTER FILES.
    generate_master_files(dir, 7, 2400, error);
    master3 = read(dir + "/ZIP3030.CFD");
    master7 = read(dir + "/ZIP7070.CFD");
  }
  ~World() { fs::remove_all(dir); }
  static Bytes read(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static void write(const std::string& p, const std::uint8_t* d, std::size_t n) {
    std::ofstream(p, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(d), static_cast<long>(n));
  }
};

// Whether a card of the holding file's data area, counted or not, is the same card as `c`.
bool named_by_holding_file(const CardRecord& c, const std::uint8_t* data, std::size_t size) {
  for (std::size_t at = kHoldingHeaderSize + 2; at + kCardSize <= size; at += kCardSize) {
    CardRecord h;
    std::memcpy(h.bytes.data(), data + at, kCardSize);
    if (compare_keys(c, h, CardOrder(kDuplicateTestOrder)) == CompareResult::Equal) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kHoldingHeaderSize + 3 * kBlockBytes) return 0;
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
    // What reaches the disk is read back at once: flushing it would only slow the fuzzer down.
    m.disk().faults().pass_over = [](qs::DiskOp op, const std::string&) {
      return op == qs::DiskOp::Flush || op == qs::DiskOp::SyncDirectory;
    };
    qs::ui::ScreenUnit s(m);
    FileSlotTable slots(m, s);
    auto entry = std::make_unique<BlockBuffer>(), change = std::make_unique<BlockBuffer>(),
         file = std::make_unique<BlockBuffer>();
    (void)replay_holding_file(slots, {*entry, *change, *file});  // the files it leaves are what is checked
  }
  const CardOrder standard(kStandardSortOrder);
  for (int d = 0; d < 10; ++d) {
    std::string p = w.dir + "/" + master_file_name(d);
    if (!fs::exists(p)) continue;
    auto cards = cards_of(World::read(p));
    if (!cards) std::abort();
    for (std::size_t i = 0; i < cards->size(); ++i) {
      if ((*cards)[i].bytes[0] != d) std::abort();  // the whole byte: its ZIP's first digit
      if (i > 0 && compare_keys((*cards)[i - 1], (*cards)[i], standard) == CompareResult::BFirst) std::abort();
    }
  }
  // Nothing the MASTER FILES held is lost but what the holding file names.
  for (const auto& [digit, before] : {std::pair{3, &w.master3}, std::pair{7, &w.master7}}) {
    const auto now = cards_of(World::read(w.dir + "/" + master_file_name(digit)));
    const auto held = cards_of(*before);
    for (const CardRecord& c : *held) {
      if (named_by_holding_file(c, data, size)) continue;
      if (!now || std::find(now->begin(), now->end(), c) == now->end()) std::abort();
    }
  }
  return 0;
}
