// The label template database of glabels (Debian: glabels-data), read as a source of label
// sheets: each maker's product by its part number ("Avery 5160"), with the sheet's geometry and
// paper. The database is a directory of XML files, *-templates.xml beside paper-sizes.xml; a
// template is
//
//   <Template brand="Avery" part="5160" size="US-Letter" _description="Address Labels">
//     <Meta category="mail"/>
//     <Label-rectangle id="0" width="2.625in" height="1in" round="0.0625in">
//       <Layout nx="3" ny="10" x0="0.15625in" y0="0.5in" dx="2.78125in" dy="1in"/>
//     </Label-rectangle>
//   </Template>
//
// or <Template brand="Avery" part="5260" equiv="5160"/> for a part of the same geometry as
// another of its maker. Lengths carry a unit (pt, in, mm, cm, pc; none is points); size is a
// paper id of paper-sizes.xml or "Other" with the template's own width and height. Only a
// single grid of rectangles is a sheet the label run can fill: round, elliptic and CD labels
// and templates of several layouts are left out.
//
// The files are parsed with libxml2, without network access, DTDs or entity expansion. The
// database is read only when a name is looked up that no LABELSHT.TXT has, so a program that
// never prints a label sheet never reads it. The label sheet lookup (label_sheet.h) and
// `cfdtool sheets` use it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "printing/label_sheet.h"

namespace qs {
class Disk;
}

namespace qs::listops {

// The setting that names the database's directory; without it the places the Debian packages
// install it to are tried.
inline constexpr std::string_view kLabelTemplatesSetting = "QUILLSET_LABEL_TEMPLATES";
inline constexpr const char* kLabelTemplateDirs[] = {"/usr/share/libglabels-3.0/templates",
                                                     "/usr/share/glabels-qt/templates"};

struct LabelTemplate {
  std::string brand, part, description;
  bool mail = false;   // tagged as a mail or address label
  LabelSheet sheet;    // sheet.name is "Brand part"
};

// Paper sizes by their id ("A4", "US-Letter"), in points.
using PaperSizes = std::map<std::string, pdf::Paper>;
PaperSizes parse_paper_sizes(std::string_view xml);
// A4 and US Letter, for a database without its paper-sizes.xml.
PaperSizes standard_paper_sizes();

// The sheets of one template file; templates that are no single grid of rectangles, or whose
// labels run off their paper, are left out (counted in `skipped` when given). An equiv part
// takes the geometry of its maker's part in the same file.
std::vector<LabelTemplate> parse_label_templates(std::string_view xml, const PaperSizes& papers,
                                                 int* skipped = nullptr);

// A name with case, blanks and punctuation left out: "Avery 5160", "avery-5160" and "AVERY5160"
// are one name.
std::string folded_sheet_name(std::string_view name);

class LabelTemplateDatabase {
 public:
  // Reads every *-templates.xml of the directory (a missing directory is an empty database).
  void load(Disk& disk, const std::string& directory);
  // The database the settings point to: QUILLSET_LABEL_TEMPLATES, else the first installed one.
  void load_installed(Disk& disk, const std::optional<std::string>& setting);

  const std::vector<LabelTemplate>& templates() const { return templates_; }
  const std::string& directory() const { return directory_; }

  // The templates a name means: maker and part, or the part alone. Several for a part that more
  // than one maker sells.
  std::vector<const LabelTemplate*> named(std::string_view name) const;

 private:
  std::vector<LabelTemplate> templates_;
  std::string directory_;
};

// Whether two sheets are the same sheet to print on (paper and geometry).
bool same_geometry(const LabelSheet& a, const LabelSheet& b);

}  // namespace qs::listops
