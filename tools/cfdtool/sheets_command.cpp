/*
 * Parses the arguments of the sheets command and takes one of two paths: listing the known label
 * sheets, or drawing one of them as a test PDF. For the listing, the table sheets and the database
 * templates are brought into one row type, filtered by the words given and printed in aligned
 * columns. For the test PDF, the sheet is looked up by name first, and a drawing callback handed
 * to the PDF writer then lays out its cells. Sheet measures are in inches and paper sizes in
 * points, so the factors 72 and 25.4 recur wherever text or outlines are made.
 */
#include "cfdtool/sheets_command.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <ostream>

#include "cfdtool/commands.h"
#include "cfdtool/pdf_command.h"
#include "printing/label_sheet.h"
#include "printing/label_templates.h"
#include "pdfprinter/paper.h"

namespace qs::cfdtool {
namespace {

using listops::LabelSheet;

constexpr const char* kUsage = "sheets: --test needs the sheet's name (sheets --test NAME [--force] [OUT.pdf])";

int usage(std::ostream& err, const std::string& why) {
  err << "cfdtool: " << why << "\nTry 'cfdtool --help' for more information.\n";
  return kExitUsage;
}

// Rounds to at most `decimals` places and drops trailing zeros: with one decimal 210.0 gives "210"
// and 215.9 stays "215.9".
std::string number(double v, int decimals) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  std::string s = buf;
  // Only zeros after a decimal point may go; without this test "100" would shrink to "1".
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  return s;
}

// Points to millimetres for papers without a familiar name: 612 pt / 72 * 25.4 gives 215.9.
std::string paper_text(const pdf::Paper& p) {
  if (p.name == "letter") return "Letter";
  if (p.name == "a4") return "A4";
  return number(p.width_pt / 72 * 25.4, 1) + "x" + number(p.height_pt / 72 * 25.4, 1) + "mm";
}

// A label 2.625 by 1 inch on Letter paper reads "66.7 x 25.4 mm (2.625 x 1 in)"; on other papers
// the inches are left out.
std::string size_text(const LabelSheet& s) {
  std::string t = number(s.width * 25.4, 1) + " x " + number(s.height * 25.4, 1) + " mm";
  if (s.paper.name == "letter") t += " (" + number(s.width, 3) + " x " + number(s.height, 3) + " in)";
  return t;
}

struct Row {
  std::string maker, part, description;
  LabelSheet sheet;
};

void print_rows(std::ostream& out, const std::vector<Row>& rows) {
  // The starting widths are the lengths of the headings MAKER, PART and DESCRIPTION, so a column
  // is never narrower than its heading. A description widens its column to 40 characters at most.
  std::size_t wm = 5, wp = 4, wd = 11;
  for (const Row& r : rows) {
    wm = std::max(wm, r.maker.size());
    wp = std::max(wp, r.part.size());
    wd = std::max(wd, std::min<std::size_t>(r.description.size(), 40));
  }
  // Text is cut to the width before it is filled, which keeps the unsigned subtraction from
  // wrapping below zero. Two spaces always follow, so "A4" in a column of 8 takes 10 places.
  auto pad = [](std::string s, std::size_t w) {
    if (s.size() > w) s.resize(w);
    return s + std::string(w - s.size() + 2, ' ');
  };
  out << pad("MAKER", wm) << pad("PART", wp) << pad("DESCRIPTION", wd) << pad("PAPER", 8) << pad("LABELS", 8)
      << "LABEL SIZE\n";
  for (const Row& r : rows) {
    out << pad(r.maker, wm) << pad(r.part, wp) << pad(r.description, wd) << pad(paper_text(r.sheet.paper), 8)
        << pad(std::to_string(r.sheet.across) + " x " + std::to_string(r.sheet.down), 8) << size_text(r.sheet) << "\n";
  }
}

int list_sheets(const std::vector<std::string>& words, std::ostream& out, std::ostream& err, BatchMachine& machine) {
  std::vector<Row> rows;
  // The braced list is evaluated from left to right, so the name is copied before the sheet is
  // moved from.
  for (LabelSheet& s : listops::table_label_sheets(machine.disk()))
    rows.push_back({"LABELSHT.TXT", s.name, "", std::move(s)});
  listops::LabelTemplateDatabase db;
  db.load_installed(machine.disk(), machine.setting(listops::kLabelTemplatesSetting));
  for (const listops::LabelTemplate& t : db.templates()) rows.push_back({t.brand, t.part, t.description, t.sheet});
  std::vector<Row> kept;
  for (Row& r : rows) {
    // The text searched holds the grid without spaces, so the word "3x10" finds a sheet that the
    // table shows as "3 x 10". The words pass through the same folding as this text, or the two
    // could not be compared.
    const std::string hay = listops::folded_sheet_name(r.maker + " " + r.part + " " + r.description + " " +
                                                       paper_text(r.sheet.paper) + " " + std::to_string(r.sheet.across) +
                                                       "x" + std::to_string(r.sheet.down));
    // Every word must occur somewhere in the text, in any order. With no words this stays true and
    // the whole list is kept.
    bool all = true;
    for (const std::string& w : words) all = all && hay.find(listops::folded_sheet_name(w)) != std::string::npos;
    if (all) kept.push_back(std::move(r));
  }
  // A missing database is only a notice: the table sheets are still listed and the exit status
  // does not change.
  if (db.templates().empty())
    err << "cfdtool: sheets: no label template database found (Debian: apt install glabels-data, or set "
        << listops::kLabelTemplatesSetting << "); the LABELSHT.TXT sheets only\n";
  if (kept.empty()) {
    err << "cfdtool: sheets: no sheet matches\n";
    return kExitProblem;
  }
  print_rows(out, kept);
  return kExitOk;
}

// The checks run before any drawing: an output name already taken, then an unknown sheet, each end
// the command before the PDF writer is called.
int test_sheet(const std::string& name, const std::optional<std::string>& out_given, bool force, std::ostream& out,
               std::ostream& err, BatchMachine& machine, const std::function<std::string(const std::string&)>& path_of) {
  // A PDF of the user's name already there (or a link of that name) is replaced only with --force,
  // as cfdtool pdf does.
  if (out_given && *out_given != "-" && !force) {
    FileInfo info;
    // A link counts by itself, even where `exists` is false. A directory of that name is not
    // refused here but left to the writing step.
    if (machine.disk().file_info(path_of(*out_given), info) && ((info.exists && !info.directory) || info.link)) {
      err << "cfdtool: " << *out_given << ": already exists; nothing written (--force replaces it)\n";
      return kExitProblem;
    }
  }
  // Without a name of the user's the test sheet takes a free one: sheet-test.pdf, then
  // sheet-test-2.pdf and so on, never a file (or link) already there.
  const std::string out_name = out_given.value_or("sheet-test.pdf");
  std::string written;
  const listops::SheetLookup found =
      listops::look_up_label_sheet(machine.disk(), name, machine.setting(listops::kLabelTemplatesSetting));
  if (!found.sheet) {
    err << "cfdtool: sheets: no label sheet " << name;
    for (std::size_t i = 0; i < found.close.size(); ++i) err << (i == 0 ? " - did you mean " : ", ") << found.close[i];
    err << (found.close.empty() ? "" : "?") << "\n";
    return kExitProblem;
  }
  const LabelSheet& s = *found.sheet;
  // A problem with the offset setting is told, but the sheet is still drawn with the offset that
  // came back.
  std::string offset_problem;
  const pdf::PrintOffset offset = machine.pdf_offset(&offset_problem);
  if (!offset_problem.empty()) err << "cfdtool: " << offset_problem << "\n";
  const int status = write_pdf_file(
      out_name, out, err, machine, path_of,
      [&](const pdf::PrinterFonts& fonts, const pdf::PdfRenderer::Writer& writer, const std::function<bool()>&) {
        pdf::PdfRenderer r(fonts, writer, offset);
        r.begin_page(s.paper);
        // Text at 10 per inch, in the printer's units from its origin.
        auto text = [&](double x_in, double y_in, const std::string& t) {
          pdf::TextRun run;
          // Rounding to the nearest unit keeps each position within half a printer unit of the one
          // asked for.
          run.x = static_cast<int>(std::lround(x_in * pdf::kAcrossPerInch)) - pdf::kLeftOffset;
          run.y = static_cast<int>(std::lround(y_in * pdf::kDownPerInch)) - pdf::kTopOffset;
          run.text = t;
          run.length = static_cast<int>(t.size());
          r.text(run);
        };
        const double char_w = 0.1, line_h = 10.5 / 72;
        for (int row = 0; row < s.down; ++row)
          for (int col = 0; col < s.across; ++col) {
            // Cells advance by the column and row steps, not by the label's own size, so gaps
            // between labels are kept. Numbers run across and then down: with 3 across, the first
            // cell of the second row is 1 * 3 + 0 + 1 = 4.
            const double x = s.left + col * s.column_step, y = s.top + row * s.row_step;
            r.outline(x * 72, y * 72, s.width * 72, s.height * 72);
            const std::string n = std::to_string(row * s.across + col + 1);
            // Centred by the text's width at 0.1 inch a character: "10" on a label 2.625 inches
            // wide starts (2.625 - 0.2) / 2 = 1.2125 inches from its left edge.
            text(x + (s.width - char_w * static_cast<double>(n.size())) / 2, y + (s.height - line_h) / 2, n);
          }
        // What the sheet is and the offset it was printed with, across the middle of the page
        // below the first row's numbers when the top margin has no room for it.
        const std::string title = s.name + "  " + std::to_string(s.across) + "x" + std::to_string(s.down) +
                                  "  offset " + number(offset.x_pt / 72 * 25.4, 2) + "mm," +
                                  number(offset.y_pt / 72 * 25.4, 2) + "mm";
        // A top margin of 0.5 inch puts the title in the middle of the margin, about 0.18 inch
        // down. With a margin of 0.2 and labels 1 inch high it is centred 0.95 inch down, three
        // quarters into the first row and clear of the numbers at half height.
        const double title_y = s.top >= 0.3 ? (s.top - line_h) / 2 : s.top + s.height * 0.75 - line_h / 2;
        text((s.paper.width_pt / 72 - char_w * static_cast<double>(title.size())) / 2, title_y, title);
        r.end_page();
        PdfDrawn d;
        d.rendered = r.finish();
        d.pages = r.pages();
        return d;
      },
      out_given ? nullptr : &written);
  if (status == kExitOk && out_name != "-") {
    std::string shown = out_given ? out_name : written;
    // `written` is filled in only when the user gave no name; just its last path component is
    // shown. Without a slash, rfind gives npos, and adding 1 wraps to 0, which keeps the whole
    // name.
    if (!out_given) shown = shown.substr(shown.rfind('/') + 1);
    out << shown << ": test sheet of " << s.name << "\n";
  }
  return status;
}

}  // namespace

int run_sheets_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                       BatchMachine& machine, const std::function<std::string(const std::string&)>& path_of) {
  std::vector<std::string> words;
  std::optional<std::string> test;
  bool force = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--force" || a == "-f") {
      force = true;
    } else if (a == "--test") {
      if (i + 1 >= args.size()) return usage(err, kUsage);
      // The next argument is taken as the name whatever it looks like, even with a leading dash;
      // if --test is repeated, the last name counts.
      test = args[++i];
    } else if (a.size() > 1 && a[0] == '-') {
      // A lone "-" does not come here: it is kept as a word and can serve as the output name.
      return usage(err, "sheets: unknown option '" + a + "'");
    } else {
      words.push_back(a);
    }
  }
  // Plain words get their meaning only now, after all arguments are read: with --test the single
  // word allowed is the output file, wherever it stood; otherwise the words are filters.
  if (test) {
    if (words.size() > 1) return usage(err, kUsage);
    return test_sheet(*test, words.empty() ? std::nullopt : std::optional<std::string>(words[0]), force, out, err,
                      machine, path_of);
  }
  return list_sheets(words, out, err, machine);
}

}  // namespace qs::cfdtool
