#include "pdfprinter/paper.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <sstream>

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
std::optional<std::string> papersize_file_name(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    const std::string word = lower_trimmed(line);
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

Paper choose_paper(const SettingReader& setting, const SystemFileReader& read_file) {
  for (const char* name : {"QUILLSET_PAPER", "PAPERSIZE"}) {
    if (auto v = setting(name))
      if (auto p = paper_named(*v)) return *p;
  }
  std::string file = kSystemPaperFile;
  if (auto conf = setting("PAPERCONF"); conf && !conf->empty()) file = *conf;
  if (auto text = read_file(file))
    if (auto word = papersize_file_name(*text))
      if (auto p = paper_named(*word)) return *p;
  return letter_paper();
}

std::optional<PrintOffset> parse_print_offset(std::string_view text) {
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  auto one = [](std::string_view part) -> std::optional<double> {
    const std::string s = lower_trimmed(part);
    if (s.empty()) return std::nullopt;
    const char* b = s.data();
    if (*b == '+') ++b;
    double v = 0;
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(b, end, v);
    if (ec != std::errc() || !std::isfinite(v)) return std::nullopt;
    std::string_view unit(p, static_cast<std::size_t>(end - p));
    while (!unit.empty() && unit.front() == ' ') unit.remove_prefix(1);
    double inches = 0;
    if (unit == "mm") inches = v / 25.4;
    else if (unit == "in") inches = v;
    else if (unit.empty() && v == 0) inches = 0;
    else return std::nullopt;
    if (std::abs(inches) > 1.0 + 1e-9) return std::nullopt;
    return inches * kPointsPerInch;
  };
  const auto x = one(text.substr(0, comma)), y = one(text.substr(comma + 1));
  if (!x || !y) return std::nullopt;
  return PrintOffset{*x, *y};
}

PrintOffset choose_print_offset(const SettingReader& setting, std::string* problem) {
  const auto v = setting(kPrintOffsetSetting);
  if (!v || lower_trimmed(*v).empty()) return {};
  if (auto o = parse_print_offset(*v)) return *o;
  if (problem)
    *problem = "pdf printer: " + std::string(kPrintOffsetSetting) + "=" + *v +
               " is no offset (X,Y in mm or in, at most 1in, for example 1.5mm,-0.5mm); printed without one";
  return {};
}

}  // namespace qs::pdf
