// Fuzzes the card-file reader: any bytes as a card file, read through the file slots a block per
// read and many blocks per read, and every card taken apart, shown and compared. Nothing may be
// read past a buffer or the file's end, whatever the header, counts and length bytes say; the
// two readings must give the same cards and stop at the same place; and the cards written again
// by the card writer must read back as the same cards. The seeds (fuzz/make_seeds.cpp) reach
// the second and third blocks.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
  BlockBuffer block, out_block;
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

// What a reading gave: the cards, and whether it ended at the file's end or at a fault.
struct Reading {
  bool header = false;
  std::vector<CardRecord> cards;
  bool failed = false;
};

Reading walk(World& w, const std::string& name, bool many) {
  Reading out;
  w.slots->set_name(slot::kCardFile, name);
  if (!w.slots->open(slot::kCardFile)) return out;
  if (!w.slots->read_header(slot::kCardFile)) return out;
  out.header = true;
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
    out.cards.push_back(*c);
  }
  out.failed = !r.status();
  w.slots->close_quietly(slot::kCardFile);  // only read
  return out;
}

bool same_cards(const std::vector<CardRecord>& a, const std::vector<CardRecord>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::memcmp(a[i].bytes.data(), b[i].bytes.data(), kCardSize) != 0) return false;
  return true;
}

// The cards through the card writer into a new file, as saving and sorting write them.
void write_again(World& w, const std::vector<CardRecord>& cards) {
  FileSlotTable& slots = *w.slots;
  slots.set_name(slot::kTemp, "AGAIN.CFD");
  if (!slots.create(slot::kTemp)) std::abort();
  if (!slots.write_header(slot::kTemp, slot::kTemp)) std::abort();
  CardWriter writer(slots, slot::kTemp, w.out_block);
  for (const CardRecord& c : cards)
    if (!writer.put(c)) std::abort();
  if (!writer.finish()) std::abort();
  if (!slots.close(slot::kTemp)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World w;
  if (std::FILE* f = std::fopen((w.dir + "/CARDFILE.CFD").c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  const Reading one = walk(w, "CARDFILE.CFD", false);
  const Reading many = walk(w, "CARDFILE.CFD", true);
  if (one.header != many.header || one.failed != many.failed || !same_cards(one.cards, many.cards)) std::abort();
  if (!one.header) return 0;

  // Written again, the cards read back the same, stored, and without a fault.
  write_again(w, one.cards);
  const Reading back = walk(w, "AGAIN.CFD", true);
  std::vector<CardRecord> stored = one.cards;
  for (CardRecord& c : stored) c.set_state(CARD_STORED);
  if (!back.header || back.failed || !same_cards(back.cards, stored)) std::abort();
  return 0;
}
