#include "printing/sheet_labels.h"

#include <algorithm>
#include <cmath>

#include "printing/label_templates.h"

#include "pdfprinter/paper.h"
#include "vocabulary/ascii.h"

namespace qs::listops {
namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kFormFeed = 0x0C;
// Room kept free on every side of a label's text, in inches.
constexpr double kCellPadding = 0.08;
// The label's lines on a sheet: its first line, empty on continuous stock, is left out.
constexpr int kFirstLine = 1;
constexpr int kSheetLines = kLabelLines - kFirstLine;
// A glyph of DejaVu Sans Mono is 0.6 of its height wide; ESC/P's 10.5 point is the tallest used.
constexpr double kGlyphAspect = 0.602;
constexpr int kMaxHalfPoints = 21;
constexpr int kMinHalfPoints = 8;

int across_units(double inches) { return static_cast<int>(std::lround(inches * pdf::kAcrossPerInch)); }
int down_units(double inches) { return static_cast<int>(std::lround(inches * pdf::kDownPerInch)); }

// A printer that feeds lines by itself gets no line feed bytes from the suite, parameters of
// commands included: no parameter byte the labels send is 10.
int without_line_feed_byte(int v) { return (v & 0xFF) == 0x0A ? v + 1 : v; }

void put_u16(std::vector<std::uint8_t>& out, int v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}

constexpr double kOriginLeft = double(pdf::kLeftOffset) / pdf::kAcrossPerInch;
constexpr double kLineEnd = kOriginLeft + double(pdf::kLineWidth) / pdf::kAcrossPerInch;

// Where the text of column c starts, in inches from the sheet's left edge: inside the cell, and
// never left of where the printer's line begins.
double text_left(const LabelSheet& s, int c) { return std::max(kOriginLeft, s.left + c * s.column_step + kCellPadding); }

constexpr std::size_t kMessageMax = 63;

void sheet_message(ui::Dialogue& d, std::string text) {
  if (text.size() > kMessageMax) text.resize(kMessageMax);
  d.screen().write_at(2, 12, text, ui::attr::kHighlight);
  d.screen().timed_key_wait(10);
  d.screen().clear_window(2, 12, 2, 74);
}

}  // namespace

std::string no_sheet_text(std::string_view name, const std::vector<std::string>& close) {
  const std::string head = "NO LABEL SHEET " + std::string(name);
  std::string list, maker;
  for (const std::string& n : close) {
    const std::size_t blank = n.find(' ');
    const std::string this_maker = blank == std::string::npos ? "" : n.substr(0, blank);
    std::string item = upper_letters(!maker.empty() && this_maker == maker ? n.substr(blank + 1) : n);
    maker = this_maker;
    std::string longer = list.empty() ? item : list + ", " + item;
    if (head.size() + 17 + longer.size() + 1 > kMessageMax) break;
    list = std::move(longer);
  }
  if (list.empty()) return head + " IN " + std::string(kLabelSheetFile);
  return head + " - DID YOU MEAN " + list + "?";
}

std::optional<int> parse_start_cell(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  if (b == e || e - b > 4) return std::nullopt;
  int v = 0;
  for (std::size_t i = b; i < e; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    v = v * 10 + (text[i] - '0');
  }
  return v;
}

CellFit fit_to_cell(const LabelSheet& s, int text_width) {
  CellFit f;
  // The room of the narrowest column: the cell less its padding, within the printer's line.
  double room = s.width;
  for (int c = 0; c < s.across; ++c) {
    const double end = std::min(s.left + c * s.column_step + s.width - kCellPadding, kLineEnd);
    room = std::min(room, end - text_left(s, c));
  }
  f.pitch = std::clamp(static_cast<int>(room * pdf::kAcrossPerInch / text_width), 5, 36);
  f.line_spacing = std::clamp(static_cast<int>((s.height - 2 * kCellPadding) * pdf::kDownPerInch / kSheetLines), 6, 36);
  // As tall as the pitch lets a glyph be at its own shape, and no taller than the line allows.
  const int by_pitch = static_cast<int>(2.0 * f.pitch * 72 / pdf::kAcrossPerInch / kGlyphAspect);
  const int by_line = f.line_spacing * kMaxHalfPoints / 36;
  f.half_points = std::clamp(std::min(by_pitch, by_line), kMinHalfPoints, kMaxHalfPoints);
  return f;
}

SheetLabels::SheetLabels(LabelSheet sheet, int text_width, int start_cell)
    : sheet_(std::move(sheet)),
      text_width_(text_width),
      fit_(fit_to_cell(sheet_, text_width)),
      start_cell_(std::clamp(start_cell, 0, sheet_.across * sheet_.down - 1)),
      cells_to_skip_(start_cell_) {
  labels_.reserve(static_cast<std::size_t>(sheet_.across));
}

void SheetLabels::add(const cardstore::CardRecord& card) {
  if (cells_to_skip_ > 0 && !sheet_started_ && labels_.empty()) {
    // A sheet partly used: its first rows are left out, and the cells before the start in its
    // row hold empty labels.
    first_row_ = cells_to_skip_ / sheet_.across;
    labels_.resize(static_cast<std::size_t>(cells_to_skip_ % sheet_.across));
    cells_to_skip_ = 0;
  }
  labels_.emplace_back();
  make_label(card, text_width_, labels_.back());
}

void SheetLabels::start_sheet() {
  // Paper size (ESC ( S, 1/360 inch), form length in whole inches (ESC C NUL n), left margin 0,
  // the label font (ESC X pitch, half points).
  const std::uint8_t paper[] = {kEsc, '(', 'S', 8, 0};
  out_.insert(out_.end(), std::begin(paper), std::end(paper));
  put_u32(out_, static_cast<std::uint32_t>(std::lround(sheet_.paper.width_pt * 5)));
  put_u32(out_, static_cast<std::uint32_t>(std::lround(sheet_.paper.height_pt * 5)));
  const int inches = static_cast<int>(std::ceil(sheet_.paper.height_pt / 72));
  const std::uint8_t setup[] = {kEsc, 'C', 0, static_cast<std::uint8_t>(inches), kEsc, 'l', 0,
                                kEsc, 'X', static_cast<std::uint8_t>(fit_.pitch)};
  out_.insert(out_.end(), std::begin(setup), std::end(setup));
  put_u16(out_, without_line_feed_byte(fit_.half_points));
  sheet_started_ = true;
  sheet_row_ = first_row_;
  first_row_ = 0;
  y_ = 0;
}

void SheetLabels::move_down_to(int y) {
  while (y_ < y) {
    int step = std::min(255, y - y_);
    if (step == 0x0A) step = 9;
    out_.insert(out_.end(), {kEsc, 'J', static_cast<std::uint8_t>(step)});
    y_ += step;
  }
}

std::span<const std::uint8_t> SheetLabels::take() {
  out_.clear();
  if (labels_.empty()) return {};
  if (!sheet_started_) start_sheet();
  // The text block is centred in the row's cells.
  const double block = kSheetLines * fit_.line_spacing / double(pdf::kDownPerInch);
  const double top = sheet_.top + sheet_row_ * sheet_.row_step + (sheet_.height - block) / 2;
  const int first = std::max(0, down_units(top) - pdf::kTopOffset);
  for (int k = 0; k < kSheetLines; ++k) {
    const auto line = static_cast<std::size_t>(kFirstLine + k);
    bool any = false;
    for (const LabelText& l : labels_) any = any || l.length[line] > 0;
    if (!any) continue;
    move_down_to(first + k * fit_.line_spacing);
    for (std::size_t c = 0; c < labels_.size(); ++c) {
      const LabelText& l = labels_[c];
      if (l.length[line] == 0) continue;
      // ESC $: the column in 1/60 inch from the left margin.
      const int x = std::max(0, across_units(text_left(sheet_, static_cast<int>(c))) - pdf::kLeftOffset) / 6;
      out_.insert(out_.end(), {kEsc, '$'});
      put_u16(out_, without_line_feed_byte(x));
      out_.insert(out_.end(), l.line[line].begin(), l.line[line].begin() + l.length[line]);
    }
  }
  labels_.clear();
  if (++sheet_row_ == sheet_.down) finish_sheet();
  return out_;
}

void SheetLabels::finish_sheet() {
  out_.insert(out_.end(), {kFormFeed, kEsc, '@'});
  sheet_started_ = false;
  sheet_row_ = 0;
  y_ = 0;
}

std::span<const std::uint8_t> SheetLabels::end_sheet() {
  out_.clear();
  if (sheet_started_) finish_sheet();
  // The next print (after a proof) goes on a sheet partly used again.
  cells_to_skip_ = start_cell_;
  return out_;
}

std::unique_ptr<LabelSink> labels_for_run(ui::Dialogue& d, std::uint8_t across_byte) {
  Machine& m = d.screen().machine();
  const std::optional<std::string> name = m.setting(kLabelsSetting);
  if (!name || name->empty()) return std::make_unique<ContinuousLabels>(label_layout(across_byte));
  SheetLookup found = look_up_label_sheet(m.disk(), *name, m.setting(kLabelTemplatesSetting));
  if (!found.sheet) {
    sheet_message(d, no_sheet_text(*name, found.close));
    return nullptr;
  }
  LabelSheet& sheet = *found.sheet;
  int start = 1;
  if (const auto text = m.setting(kLabelsStartSetting); text && !text->empty()) {
    const int cells = sheet.across * sheet.down;
    const std::optional<int> n = parse_start_cell(*text);
    if (!n || *n < 1 || *n > cells) {
      sheet_message(d, "NO CELL " + upper_letters(*text) + " ON " + upper_letters(sheet.name) + " (1 TO " + std::to_string(cells) + ")");
      return nullptr;
    }
    start = *n;
  }
  // The across count of the run is the sheet's; the text width that of so many across.
  const int width = label_layout(static_cast<std::uint8_t>(std::min(sheet.across, 4) - 1)).width;
  return std::make_unique<SheetLabels>(std::move(sheet), width, start - 1);
}

}  // namespace qs::listops
