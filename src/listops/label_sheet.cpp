/*
 * Reads a label sheet table whole into memory, turns each usable line into a LabelSheet with its
 * lengths in inches, and picks one by name. A line is split into words, each word is converted and
 * checked, and the first check that fails drops the line while the reading goes on. A table that
 * cannot be opened or read counts as empty, so the search simply moves on to the next one.
 */
#include "listops/label_sheet.h"

#include <cctype>
#include <charconv>
#include <sstream>

#include "platform/disk.h"

namespace qs::listops {
namespace {

// At most this many bytes of a table are asked for; sheets beyond them are not seen.
constexpr std::size_t kTableMax = 64 * 1024;

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The casts matter: tolower is undefined for a negative char, which a letter above 0x7F can be.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// "2.625in", "33.9mm" or "0" in inches.
std::optional<double> length(const std::string& word) {
  double v = 0;
  const char* end = word.data() + word.size();
  auto [p, ec] = std::from_chars(word.data(), end, v);
  if (ec != std::errc() || v < 0) return std::nullopt;
  // What follows the number is the unit, so "33.9mm" gives 33.9 / 25.4, about 1.335 inches. A bare
  // "5" is refused because its unit is unknown; only zero needs none.
  const std::string_view unit(p, static_cast<std::size_t>(end - p));
  if (unit == "in") return v;
  if (unit == "mm") return v / 25.4;
  if (unit.empty() && v == 0) return 0.0;
  return std::nullopt;
}

std::optional<int> count(const std::string& word) {
  int v = 0;
  auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  // The whole word must be digits: "3x" stops the conversion early and is refused.
  if (ec != std::errc() || p != word.data() + word.size() || v < 1 || v > 99) return std::nullopt;
  return v;
}

std::string read_table(Disk& disk, std::string_view name) {
  FileHandle h{};
  if (!disk.open(name, OpenMode::Read, h)) return "";
  std::string text(kTableMax, '\0');
  std::size_t got = 0;
  if (!disk.read(h, text.data(), text.size(), got)) got = 0;
  (void)disk.close(h);  // only read
  text.resize(got);
  return text;
}

}  // namespace

std::vector<LabelSheet> parse_label_sheets(std::string_view text, std::vector<std::string>* errors) {
  std::vector<LabelSheet> sheets;
  std::istringstream in{std::string(text)};
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& why) {
    if (errors) errors->push_back("line " + std::to_string(number) + ": " + why);
  };
  while (std::getline(in, line)) {
    // Blank and comment lines are counted too, so the number in an error matches the file.
    ++number;
    if (const std::size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty()) continue;
    // This check also makes the fixed indexes w[0] to w[9] below valid. A sheet's name cannot hold
    // a blank, as it would add a column.
    if (w.size() != 10) {
      fail("needs 10 columns, has " + std::to_string(w.size()));
      continue;
    }
    LabelSheet s;
    s.name = w[0];
    const auto paper = pdf::paper_named(w[1]);
    const auto across = count(w[2]), down = count(w[3]);
    std::optional<double> len[6];
    for (int i = 0; i < 6; ++i) len[i] = length(w[4 + static_cast<std::size_t>(i)]);
    if (!paper) {
      fail("paper '" + w[1] + "' is not letter or a4");
      continue;
    }
    if (!across || !down) {
      fail("labels across and down must be 1 to 99");
      continue;
    }
    bool lengths_ok = true;
    for (const auto& l : len) lengths_ok = lengths_ok && l.has_value();
    // Width and height must be above zero, while margins and steps may be zero. The test of
    // lengths_ok comes first, so no empty optional is read.
    if (!lengths_ok || *len[0] <= 0 || *len[1] <= 0) {
      fail("sizes need a unit, in or mm (for example 2.625in or 33.9mm)");
      continue;
    }
    s.paper = *paper;
    s.across = *across;
    s.down = *down;
    s.width = *len[0];
    s.height = *len[1];
    s.left = *len[2];
    s.top = *len[3];
    s.column_step = *len[4];
    s.row_step = *len[5];
    // The last cell must lie on the paper (a little slack for rounded millimetres).
    constexpr double kSlack = 0.02;
    // Only the steps before the last column count: left 0.19, 3 across, step 2.75 and width 2.625
    // end at 0.19 + 5.5 + 2.625 = 8.315 inches, which fits a paper of 612 points (8.5 inches).
    const double right = s.left + (s.across - 1) * s.column_step + s.width;
    const double bottom = s.top + (s.down - 1) * s.row_step + s.height;
    if (right > s.paper.width_pt / 72 + kSlack || bottom > s.paper.height_pt / 72 + kSlack) {
      fail("the labels run off the " + s.paper.name + " paper");
      continue;
    }
    sheets.push_back(std::move(s));
  }
  return sheets;
}

std::optional<LabelSheet> find_label_sheet(Disk& disk, std::string_view name) {
  for (const std::string& file : {std::string(kLabelSheetFile), "A:" + std::string(kLabelSheetFile)}) {
    // The first match wins, so a sheet in the first table hides one of the same name in the
    // second. A faulty line there hides nothing, since parsing has dropped it.
    for (LabelSheet& s : parse_label_sheets(read_table(disk, file)))
      if (same_name(s.name, name)) return std::move(s);
  }
  return std::nullopt;
}

}  // namespace qs::listops
