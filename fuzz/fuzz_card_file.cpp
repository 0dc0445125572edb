// Fuzzes the card-file reader: any bytes as a card file, read through the file slots (a block per
// read and many blocks per read), and every card taken apart, shown and compared. Nothing may be
// read past a buffer or the file's end, whatever the header, counts and length bytes say.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cardstore/card_compare.h"
#include "cardstore/card_stream.h"
#include "cardstore/file_slot.h"
#include "platform/headless_machine.h"
#include "ui/screen_unit.h"

namespace {

using namespace qs::cardstore;

struct World {
  std::string dir;
  std::unique_ptr<qs::HeadlessMachine> m;
  std::unique_ptr<qs::ui::ScreenUnit> s;
  std::unique_ptr<FileSlotTable> slots;
  BlockBuffer block;
  std::vector<std::uint8_t> ahead = std::vector<std::uint8_t>(4 * kBlockBytes);
  World() {
    char tmpl[] = "/tmp/quillset-fuzz-XXXXXX";
    dir = ::mkdtemp(tmpl);
    m = std::make_unique<qs::HeadlessMachine>(dir, dir);
    s = std::make_unique<qs::ui::ScreenUnit>(*m);
    slots = std::make_unique<FileSlotTable>(*m, *s);
    slots->set_buffer(slot::kCardFile, block);
  }
  ~World() { std::filesystem::remove_all(dir); }
};

void walk(World& w, bool many) {
  if (!w.slots->open(slot::kCardFile)) return;
  if (!w.slots->read_header(slot::kCardFile)) return;
  SortDescriptor from_header = w.slots->header.descriptor();
  const CardOrder orders[] = {CardOrder(kStandardSortOrder), CardOrder(kDuplicateTestOrder), CardOrder(from_header)};
  CardReader r(*w.slots, slot::kCardFile, many ? std::span<std::uint8_t>(w.ahead) : std::span<std::uint8_t>{});
  CardRecord previous = blank_card();
  volatile std::size_t sink = 0;
  while (const CardRecord* c = r.next()) {
    CardText t = unpack_text(*c);
    if (t.packed_size() > kTextAreaSize + kCardFields) std::abort();
    sink = sink + zip_to_text(*c).size() + phone_to_text(*c).size();
    auto known = [](std::uint8_t s) { return s == CARD_STORED || s == CARD_INSERT || s == CARD_DELETE; };
    for (const auto& o : orders) {
      CompareResult ab = compare_cards(*c, previous, o), ba = compare_cards(previous, *c, o);
      // Antisymmetric for the three card states (the tie-break knows no others).
      if (known(c->state()) && known(previous.state()) && static_cast<int>(ab) != -static_cast<int>(ba)) std::abort();
    }
    previous = *c;
  }
  w.slots->close(slot::kCardFile);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World w;
  if (std::FILE* f = std::fopen((w.dir + "/CARDFILE.CFD").c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  walk(w, false);
  walk(w, true);
  return 0;
}
