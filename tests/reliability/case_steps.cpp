/*
 * Sets up card files in a directory and drives the card editor or a list function over them with
 * scripted keys. The layout steps come first, filling the directory from generated MASTER FILES;
 * the run steps then work on a HeadlessMachine. Each run sets the date to kToday and queues all
 * its keys before the program starts, because nothing is typed once it is running.
 */
#include "case_steps.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "card_image.h"
#include "cardeditor/qsetcard.h"
#include "cardstore/card_file.h"
#include "cardstore/card_generator.h"
#include "cardstore/file_slot.h"
#include "vocabulary/chain_exit.h"
#include "support/temp_dir.h"
#include "ui/disk_error_handler.h"

namespace qs::reliability {

namespace {

// Drive A: is the source tree's data/ (the shipped formats), also when the tests run by hand.
const bool system_dir_set = [] { return ::setenv("QUILLSET_SYSDIR", QUILLSET_SOURCE_DIR "/data", 0) == 0; }();

}  // namespace

std::vector<std::string> master_file_names() {
  std::vector<std::string> names;
  for (int d = 0; d < 10; ++d) names.push_back(cardstore::master_file_name(d));
  return names;
}

// The files are generated once per process, from fixed seed 1988, and copied on later calls, so
// every case starts from the same bytes. The target must not yet hold these names: copy_file
// throws rather than overwrite.
void lay_out_master_files(const std::string& dir) {
  static test::TempDir template_dir;
  static const std::string made = [] {
    std::string error;
    if (!cardstore::generate_master_files(template_dir.path(), 1988, 2400, error)) throw std::runtime_error(error);
    return template_dir.path();
  }();
  for (const auto& n : master_file_names())
    if (std::filesystem::exists(made + "/" + n)) std::filesystem::copy_file(made + "/" + n, dir + "/" + n);
}

// With i = 7 the first entry is 1007 and the name Newcomer7, so cards of different i stay
// distinct.
std::string card_keys(int i, const std::string& zip) {
  std::string k = std::to_string(1000 + i) + "{ENTER}";
  k += "Newcomer" + std::to_string(i) + "{ENTER}Pat{ENTER}{ENTER}{ENTER}{ENTER}";
  k += std::to_string(i) + " Elm St{ENTER}{ENTER}{ENTER}" + zip + "{ENTER}";
  k += "{ENTER}{ENTER}{ENTER}{ENTER}{WAIT 60}";
  return k;
}

void run_card_editor(HeadlessMachine& m, std::uint8_t chain_code, const std::string& keys) {
  m.set_setting("QUILLSET_TODAY", kToday);
  m.type(keys);
  cardeditor::run_qsetcard(m, chain_code);
}

void card_editor_next_start(const std::string& dir) {
  HeadlessMachine m(dir);
  m.set_idle_limit_seconds(60);
  // Running out of keys is an accepted end here; any other exception reaches the caller.
  try {
    run_card_editor(m, 0, "{ESC}Y");
  } catch (const KeysExhausted&) {
  }
}

void run_list_function(HeadlessMachine& m, void (*function)(listops::ListContext&), const std::string& keys) {
  m.set_setting("QUILLSET_TODAY", kToday);
  listops::ListContext ctx(m);
  ui::install_disk_error_handler(ctx.d);
  m.type(keys);
  ctx.d.box(3, 11, 23, 75, ui::attr::kNormal);
  function(ctx);
}

// Joins the generated files' cards, in digit order, under the first present file's 32-byte header.
void lay_out_other_file(const std::string& dir, const std::string& name, std::uint64_t seed, int count) {
  test::TempDir made;
  std::string error;
  if (!cardstore::generate_master_files(made.path(), seed, static_cast<std::uint64_t>(count), error))
    throw std::runtime_error(error);
  Bytes out;
  std::vector<std::string> cards;
  for (const auto& n : master_file_names()) {
    std::string p = made.path() + "/" + n;
    if (!test::file_exists(p)) continue;
    Bytes b = test::read_file(p);
    if (out.empty()) out.assign(b.begin(), b.begin() + 32);
    if (auto c = card_image(b)) cards.insert(cards.end(), c->begin(), c->end());
  }
  // Byte 3 of the header is the file kind; the copied one still says MASTER FILE.
  out[3] = cardstore::kKindOther;
  out = card_file_image(out, cards);
  test::write_file(dir + "/" + name, out);
}

bool card_file_well_formed(const std::string&, const Bytes& b) { return card_image(b).has_value(); }


}  // namespace qs::reliability
