#include "writer_case.h"

#include <filesystem>

#include "support/temp_dir.h"

namespace qs::reliability {

Snapshot take_snapshot(const std::string& dir, const WriterCase& c) {
  Snapshot s;
  auto add = [&](const std::string& name) {
    std::string path = dir + "/" + name;
    s[name] = test::file_exists(path) ? std::optional<Bytes>(test::read_file(path)) : std::nullopt;
  };
  for (const auto& n : c.files) add(n);
  if (!c.journal.empty()) add(c.journal);
  return s;
}

void restore_snapshot(const std::string& dir, const Snapshot& s) {
  for (const auto& [name, bytes] : s) {
    std::string path = dir + "/" + name;
    if (bytes) {
      test::write_file(path, *bytes);
    } else {
      std::filesystem::remove(path);
    }
  }
}

std::string describe(const std::optional<Bytes>& b) {
  if (!b) return "missing";
  return std::to_string(b->size()) + " bytes";
}

}  // namespace qs::reliability
