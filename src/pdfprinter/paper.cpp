/*
 * Settles the sheet size by trying sources in order of precedence and taking the first that names
 * a known paper. An unknown name is passed over like a missing one, and Letter is the last resort,
 * so a caller gets a usable size in every case. Settings come through a callable, which lets the
 * environment be replaced.
 */
#include "pdfprinter/paper.h"

#include <cctype>
#include <cstdlib>
#include <fstream>

namespace qs::pdf {
namespace {

std::string lower_trimmed(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  std::string out;
  for (std::size_t i = b; i < e; ++i) out += static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
  return out;
}

// The paper name of a papersize file: the first word that is not in a comment, as libpaper reads it.
std::optional<std::string> papersize_file_name(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    const std::string word = lower_trimmed(line);
    // Only the first word counts, even if it names no known paper: "A4 extra # office" gives "a4".
    if (!word.empty()) return word.substr(0, word.find_first_of(" \t"));
  }
  return std::nullopt;
}

}  // namespace

Paper letter_paper() { return {"letter", 612.0, 792.0}; }
// Millimetres to points: 210 / 25.4 * 72 is about 595.28 and 297 / 25.4 * 72 about 841.89.
Paper a4_paper() { return {"a4", 210.0 / 25.4 * kPointsPerInch, 297.0 / 25.4 * kPointsPerInch}; }

std::optional<Paper> paper_named(std::string_view name) {
  const std::string n = lower_trimmed(name);
  if (n == "letter") return letter_paper();
  if (n == "a4") return a4_paper();
  return std::nullopt;
}

Paper choose_paper(const SettingReader& setting, const std::string& papersize_file) {
  for (const char* name : {"QUILLSET_PAPER", "PAPERSIZE"}) {
    if (auto v = setting(name))
      if (auto p = paper_named(*v)) return *p;
  }
  std::string file = papersize_file;
  // An empty PAPERCONF keeps the default path.
  if (auto conf = setting("PAPERCONF"); conf && !conf->empty()) file = *conf;
  if (auto word = papersize_file_name(file))
    if (auto p = paper_named(*word)) return *p;
  return letter_paper();
}

SettingReader environment_settings() {
  return [](std::string_view name) -> std::optional<std::string> {
    // getenv needs a terminated string, which a string_view does not promise, hence the copy.
    const char* v = std::getenv(std::string(name).c_str());
    if (!v) return std::nullopt;
    return std::string(v);
  };
}

}  // namespace qs::pdf
