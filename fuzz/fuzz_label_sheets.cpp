// Fuzzes the two readers of label sheets with the same bytes: LABELSHT.TXT lines and a glabels
// template file (with a paper-sizes file). Every sheet either gives has 1 to 99 labels across
// and down, labels of a real size, and its last cell on its paper; the run's fit of the text to
// a cell stays within the printer's commands.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "printing/label_sheet.h"
#include "printing/label_templates.h"
#include "printing/sheet_labels.h"

using namespace qs::listops;

namespace {

void check(const LabelSheet& s) {
  if (s.across < 1 || s.across > 99 || s.down < 1 || s.down > 99) std::abort();
  const double lengths[] = {s.width, s.height, s.left, s.top, s.column_step, s.row_step};
  for (double v : lengths)
    if (!std::isfinite(v) || v < 0) std::abort();
  if (s.width <= 0 || s.height <= 0 || !sheet_fits_paper(s)) std::abort();
  const CellFit f = fit_to_cell(s, 34);
  if (f.pitch < 5 || f.pitch > 36 || f.line_spacing < 6 || f.line_spacing > 36 || f.half_points < 8 ||
      f.half_points > 21)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const LabelSheet& s : parse_label_sheets(text)) check(s);
  const PaperSizes papers = parse_paper_sizes(text);
  for (const auto& [id, p] : papers)
    if (!(p.width_pt > 0) || !(p.height_pt > 0)) std::abort();
  for (const LabelTemplate& t : parse_label_templates(text, papers)) check(t.sheet);
  return 0;
}
