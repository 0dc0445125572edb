/*
 * Reads label sheet tables, one sheet a line, and finds the sheet that a name asks for. A lookup
 * tries the data directory's table, then the one on drive A:, and only then loads the template
 * database. When none of them settles on one sheet, it gives back names to choose from instead.
 * Nothing is kept between calls: each lookup reads the tables from disk again.
 */
#include "printing/label_sheet.h"

#include <algorithm>
#include <charconv>
#include <sstream>
#include <set>

#include "printing/label_templates.h"
#include "platform/disk.h"
#include "vocabulary/ascii.h"

namespace qs::listops {
namespace {

// A table is read in one request of this size, so lines beyond it are not seen.
constexpr std::size_t kTableMax = 64 * 1024;

// Folding makes "Avery 5160" and avery-5160 both avery5160. A name without letters or digits folds
// to nothing, and two such names must not match on that account, hence the test for empty.
bool same_name(std::string_view a, std::string_view b) {
  if (same_letters(a, b)) return true;
  const std::string fa = folded_sheet_name(a);
  return !fa.empty() && fa == folded_sheet_name(b);
}

// The edits (a letter put in, left out, changed, or two swapped) from one name to the other.
std::size_t edits(const std::string& a, const std::string& b) {
  const std::size_t n = a.size(), m = b.size();
  // d[i][j] holds the edits between the first i letters of a and the first j of b; row and column
  // 0 are pure insertions or deletions.
  std::vector<std::vector<std::size_t>> d(n + 1, std::vector<std::size_t>(m + 1));
  for (std::size_t i = 0; i <= n; ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= m; ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= n; ++i)
    for (std::size_t j = 1; j <= m; ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      // Two neighbouring letters swapped count as one edit: 5610 is one away from 5160, where
      // changing both digits would cost two.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[n][m];
}

// "2.625in", "33.9mm" or "0" in inches.
std::optional<double> length(const std::string& word) {
  double v = 0;
  const char* end = word.data() + word.size();
  auto [p, ec] = std::from_chars(word.data(), end, v);
  if (ec != std::errc() || v < 0) return std::nullopt;
  const std::string_view unit(p, static_cast<std::size_t>(end - p));
  if (unit == "in") return v;
  if (unit == "mm") return v / 25.4;
  // Only zero may stand without a unit; a bare "2.625" is refused, as it could be either measure.
  if (unit.empty() && v == 0) return 0.0;
  return std::nullopt;
}

std::optional<int> count(const std::string& word) {
  int v = 0;
  auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  // The whole word must be the number, so "3x" is refused as well as 0 and 100.
  if (ec != std::errc() || p != word.data() + word.size() || v < 1 || v > 99) return std::nullopt;
  return v;
}

// A table that cannot be opened or read gives empty text, which parses to no sheets, so callers go
// on to the next source.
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
    // Blank and comment lines are counted too, so that a message gives the line as an editor shows
    // it.
    ++number;
    if (const std::size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    // Splitting at white space also drops the carriage return of a PC line end. A table name is
    // therefore one word: avery-5160, not "Avery 5160".
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty()) continue;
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
    // Margins and steps may be zero, but a label needs a width and a height. The lengths are
    // dereferenced only once all six are known to be there.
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
    if (!sheet_fits_paper(s)) {
      fail("the labels run off the " + s.paper.name + " paper");
      continue;
    }
    sheets.push_back(std::move(s));
  }
  return sheets;
}

bool sheet_fits_paper(const LabelSheet& s) {
  constexpr double kSlack = 0.02;
  // The far edge of the last column: 3 labels 2.625 wide, 2.75 apart from a margin of 0.1875, end
  // at 0.1875 + 5.5 + 2.625 = 8.3125 inches, within letter's 8.5.
  const double right = s.left + (s.across - 1) * s.column_step + s.width;
  const double bottom = s.top + (s.down - 1) * s.row_step + s.height;
  return right <= s.paper.width_pt / 72 + kSlack && bottom <= s.paper.height_pt / 72 + kSlack;
}

std::optional<LabelSheet> find_label_sheet(Disk& disk, std::string_view name) {
  for (const std::string& file : {std::string(kLabelSheetFile), "A:" + std::string(kLabelSheetFile)}) {
    // The first match ends the search, so a user's sheet hides a shipped one of the same name.
    for (LabelSheet& s : parse_label_sheets(read_table(disk, file)))
      if (same_name(s.name, name)) return std::move(s);
  }
  return std::nullopt;
}

std::vector<LabelSheet> table_label_sheets(Disk& disk) {
  std::vector<LabelSheet> out;
  std::set<std::string> seen;
  for (const std::string& file : {std::string(kLabelSheetFile), "A:" + std::string(kLabelSheetFile)})
    for (LabelSheet& s : parse_label_sheets(read_table(disk, file)))
      if (seen.insert(folded_sheet_name(s.name)).second) out.push_back(std::move(s));
  return out;
}

std::vector<std::string> close_sheet_names(std::string_view name, const std::vector<std::string>& names,
                                           std::size_t most) {
  const std::string want = folded_sheet_name(name);
  if (want.empty()) return {};
  // A name is close when a few edits make it the one asked for, or the one asked for without
  // its maker makes its part number; the more letters, the more edits may be forgiven.
  const std::size_t limit = want.size() <= 2 ? 0 : want.size() <= 5 ? 2 : 3;
  std::vector<std::pair<std::size_t, std::string>> scored;
  std::set<std::string> seen;
  for (const std::string& n : names) {
    const std::string f = folded_sheet_name(n);
    if (!seen.insert(f).second) continue;
    // For 5161 against "Avery 5160" the whole name is 6 edits away, too many for the limit of 2
    // that four letters get; the part number alone is 1 away.
    std::size_t d = edits(want, f);
    // The part number alone: the maker's name (before the first blank or hyphen) left out.
    if (const std::size_t blank = n.find_first_of(" -"); blank != std::string::npos)
      d = std::min(d, edits(want, folded_sheet_name(n.substr(blank + 1))));
    if (d <= limit) scored.emplace_back(d, n);
  }
  // The sort must be stable: names equally close keep the caller's order, which
  // look_up_label_sheet uses to put mail labels first.
  std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> out;
  for (auto& [d, n] : scored) {
    if (out.size() == most) break;
    out.push_back(std::move(n));
  }
  return out;
}

SheetLookup look_up_label_sheet(Disk& disk, std::string_view name, const std::optional<std::string>& templates_dir) {
  SheetLookup r;
  r.sheet = find_label_sheet(disk, name);
  if (r.sheet) return r;
  LabelTemplateDatabase db;
  db.load_installed(disk, templates_dir);
  const std::vector<const LabelTemplate*> named = db.named(name);
  if (!named.empty()) {
    // A part number may belong to several makers. If all their sheets measure the same, the first
    // one serves; otherwise their names are returned for the user to choose from.
    bool one = true;
    for (const LabelTemplate* t : named) one = one && same_geometry(t->sheet, named.front()->sheet);
    if (one) {
      // Copied out, because the templates pointed to go away with db on return.
      r.sheet = named.front()->sheet;
      return r;
    }
    for (const LabelTemplate* t : named)
      if (std::find(r.close.begin(), r.close.end(), t->sheet.name) == r.close.end()) r.close.push_back(t->sheet.name);
    return r;
  }
  // The mail and address labels first among names equally close: they are what a mailing list
  // prints on. A product of the tables that the database has too is named as its maker writes
  // it ("Avery 5160", not avery-5160).
  std::vector<std::string> names;
  for (int pass = 0; pass < 2; ++pass)
    for (const LabelTemplate& t : db.templates())
      if (t.mail == (pass == 0)) names.push_back(t.sheet.name);
  for (const LabelSheet& s : table_label_sheets(disk)) names.push_back(s.name);
  r.close = close_sheet_names(name, names);
  return r;
}

}  // namespace qs::listops
