// Label sheets: the table LABELSHT.TXT of the sheets a label run can print on, one sheet a line
// (name, paper, labels across and down, the label's width and height, the left and top margins
// of the first label, and the steps from one column and one row to the next, in inches or
// millimetres). QUILLSET_LABELS names the sheet; the data directory's LABELSHT.TXT is looked in
// before the one the suite ships in the system directory, so users add their own sheets.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pdfprinter/paper.h"

namespace qs {
class Disk;
}

namespace qs::listops {

inline constexpr std::string_view kLabelSheetFile = "LABELSHT.TXT";
inline constexpr std::string_view kLabelsSetting = "QUILLSET_LABELS";

struct LabelSheet {
  std::string name;
  pdf::Paper paper;
  int across = 1, down = 1;
  // In inches.
  double width = 0, height = 0, left = 0, top = 0, column_step = 0, row_step = 0;
};

// The sheets of a table; a line that does not read as a sheet is left out and told in `errors`
// ("line 7: ...").
std::vector<LabelSheet> parse_label_sheets(std::string_view text, std::vector<std::string>* errors = nullptr);

// The sheet of that name (in any case) from the data directory's table, else the system
// directory's; nothing when neither has it.
std::optional<LabelSheet> find_label_sheet(Disk& disk, std::string_view name);

}  // namespace qs::listops
