// The paper the PDF printer prints on, and where on the sheet the print head starts. A page is
// Letter or A4: QUILLSET_PAPER (letter, a4), else the system's paper size as paperconf finds it
// (PAPERSIZE, then the file PAPERCONF names or /etc/papersize), else Letter. Column 0 of the
// first line of a form prints 1/4 inch from the sheet's left edge and 1/6 inch below its top
// edge, where a dot-matrix printer's head starts on cut sheets; a line holds 8 inches (80
// characters at 10 per inch). The printer stream, the renderer and the label sheets use it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qs::pdf {

// Units of the printer stream: 1/360 inch across, 1/216 inch down.
inline constexpr int kAcrossPerInch = 360;
inline constexpr int kDownPerInch = 216;
inline constexpr double kPointsPerInch = 72.0;

struct Paper {
  std::string name;  // "letter", "a4", or "custom" for a size set by the stream
  double width_pt = 612;
  double height_pt = 792;
  friend bool operator==(const Paper&, const Paper&) = default;
};

Paper letter_paper();
Paper a4_paper();
// "letter" or "a4" in any case; nothing for other names.
std::optional<Paper> paper_named(std::string_view name);

// The print origin on the sheet, and the width of a line.
inline constexpr int kLeftOffset = kAcrossPerInch / 4;  // 1/4 inch, in 1/360 inch
inline constexpr int kTopOffset = kDownPerInch / 6;     // 1/6 inch, in 1/216 inch
inline constexpr int kLineWidth = 8 * kAcrossPerInch;   // 8 inches

// A setting by name (an environment variable on a real machine).
using SettingReader = std::function<std::optional<std::string>(std::string_view)>;
// A text file of the system, whole, by its path; nothing when it cannot be read.
using SystemFileReader = std::function<std::optional<std::string>(const std::string& path)>;

// Where the system keeps its paper size when PAPERCONF names no other file.
inline constexpr const char* kSystemPaperFile = "/etc/papersize";

// The paper of the rules above. The machine backends give the settings and read the files.
Paper choose_paper(const SettingReader& setting, const SystemFileReader& read_file);

// QUILLSET_PRINT_OFFSET=X,Y moves everything the PDF printer draws X to the right and Y down
// (negative: left, up), for a printer that feeds its paper off: each with its unit, mm or in
// ("1.5mm,-0.5mm", "0.04in,0"), 0 alone needing none; at most an inch either way.
inline constexpr std::string_view kPrintOffsetSetting = "QUILLSET_PRINT_OFFSET";
struct PrintOffset {
  double x_pt = 0, y_pt = 0;
  friend bool operator==(const PrintOffset&, const PrintOffset&) = default;
};
std::optional<PrintOffset> parse_print_offset(std::string_view text);
// The setting's offset; none when it is not set. A text that is no offset gives none and a note
// in `problem` saying so.
PrintOffset choose_print_offset(const SettingReader& setting, std::string* problem);

}  // namespace qs::pdf
