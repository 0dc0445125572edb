#include "bench_data.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "cardstore/card_file.h"
#include "cardstore/card_generator.h"
#include "cardstore/card_record.h"
#include "cardstore/file_slot.h"

namespace qs::bench {

namespace fs = std::filesystem;

std::uint64_t bench_cards() {
  const char* s = std::getenv("QUILLSET_BENCH_CARDS");
  return s ? std::strtoull(s, nullptr, 10) : 1000000;
}

fs::path data_dir() {
  if (const char* s = std::getenv("QUILLSET_BENCH_DIR")) return fs::absolute(s);
  return fs::temp_directory_path() / "quillset-bench" / std::to_string(bench_cards());
}

namespace {

// Calls f for every card of the ten MASTER FILES in dir, file by file.
template <typename F>
void for_each_master_card(const fs::path& dir, F f) {
  for (int digit = 0; digit <= 9; ++digit) {
    std::ifstream in(dir / cardstore::master_file_name(digit), std::ios::binary);
    in.seekg(cardstore::kHeaderSize);
    for (;;) {
      unsigned char count[2];
      if (!in.read(reinterpret_cast<char*>(count), 2)) break;
      const int n = count[0] | (count[1] << 8);
      for (int i = 0; i < n; ++i) {
        cardstore::CardRecord c;
        if (!in.read(reinterpret_cast<char*>(c.bytes.data()), cardstore::kCardSize)) return;
        f(c);
      }
    }
  }
}

bool write_lines(const fs::path& dir) {
  std::ofstream out(dir / "LINES.TXT.part", std::ios::binary);
  std::string line;
  for_each_master_card(dir / "master", [&](const cardstore::CardRecord& c) {
    const cardstore::CardText t = cardstore::unpack_text(c);
    line.clear();
    for (const std::string& f : t.fields) line += f + ' ';
    line += cardstore::zip_to_text(c) + ' ' + cardstore::phone_to_text(c) + '\n';
    out << line;
  });
  out.close();
  if (!out) return false;
  fs::rename(dir / "LINES.TXT.part", dir / "LINES.TXT");
  return true;
}

}  // namespace

bool prepare_data(const fs::path& dir, std::uint64_t cards, std::string& error) {
  std::error_code ec;
  fs::create_directories(dir / "copies", ec);
  const fs::path master = dir / "master";
  const fs::path done = master / ".complete";
  if (!fs::exists(done)) {
    fs::remove_all(master, ec);
    fs::create_directories(master, ec);
    if (!cardstore::generate_master_files(master.string(), kMasterSeed, cards, error)) return false;
    std::ofstream(done) << cards << '\n';
    fs::remove(dir / "LINES.TXT", ec);
  }
  if (!fs::exists(dir / "LINES.TXT") && !write_lines(dir)) {
    error = "cannot write " + (dir / "LINES.TXT").string();
    return false;
  }
  relink_save_dir(dir);
  return true;
}

const fs::path& prepared_dir() {
  static const fs::path dir = [] {
    fs::path d = data_dir();
    std::string error;
    if (!prepare_data(d, bench_cards(), error)) {
      std::fprintf(stderr, "bench: %s\n", error.c_str());
      std::exit(1);
    }
    return d;
  }();
  return dir;
}

void relink_save_dir(const fs::path& dir) {
  const fs::path save = dir / "save";
  fs::remove_all(save);
  fs::create_directories(save);
  for (int digit = 0; digit <= 9; ++digit) {
    const std::string name = cardstore::master_file_name(digit);
    fs::create_hard_link(dir / "master" / name, save / name);
  }
}

}  // namespace qs::bench
