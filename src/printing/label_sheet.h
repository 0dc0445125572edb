// Label sheets: the table LABELSHT.TXT of the sheets a label run can print on, one sheet a line
// (name, paper, labels across and down, the label's width and height, the left and top margins
// of the first label, and the steps from one column and one row to the next, in inches or
// millimetres). QUILLSET_LABELS names the sheet; the data directory's LABELSHT.TXT is looked in
// before the one the suite ships in the system directory, so users add their own sheets, and
// both before the label template database of glabels (label_templates.h), which knows the
// makers' products by their part numbers ("Avery 5160", avery-5160, or 5160 alone where only one
// sheet of that geometry has the number). QUILLSET_LABELS_START tells the cell of the first
// sheet the run begins on, for a sheet partly used.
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
inline constexpr std::string_view kLabelsStartSetting = "QUILLSET_LABELS_START";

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

// Whether the last cell lies on the paper (a little slack for rounded millimetres).
bool sheet_fits_paper(const LabelSheet& s);

// The sheet of that name (in any case, blanks and punctuation aside) from the data directory's
// table, else the system directory's; nothing when neither has it.
std::optional<LabelSheet> find_label_sheet(Disk& disk, std::string_view name);

struct SheetLookup {
  std::optional<LabelSheet> sheet;
  // When there is no sheet: the names close to the one asked for, the closest first (or the
  // makers' names of a part number that several sheets of different geometry share).
  std::vector<std::string> close;
};
// The sheet from the tables, else from the template database, which is read only then
// (`templates_dir`: the QUILLSET_LABEL_TEMPLATES setting).
SheetLookup look_up_label_sheet(Disk& disk, std::string_view name, const std::optional<std::string>& templates_dir);

// The close names of `name` among `names`, the closest first, at most `most`.
std::vector<std::string> close_sheet_names(std::string_view name, const std::vector<std::string>& names,
                                           std::size_t most = 8);

// Every sheet of the tables (the data directory's first; a name told twice is kept once).
std::vector<LabelSheet> table_label_sheets(Disk& disk);

}  // namespace qs::listops
