/*
 * Checks how the paper and the print offset are chosen from settings and files. Both choosers take
 * their lookups as functions, so the tests supply small maps and temporary files and touch neither
 * the real environment nor the system's paper file. The offset parser is tried alone first, then
 * through its chooser.
 */
#include "pdfprinter/paper.h"

#include <gtest/gtest.h>

#include <map>

#include "support/temp_dir.h"

namespace qs::pdf {
namespace {

TEST(Paper, ChosenFromTheSettingThenTheSystemThenLetter) {
  qs::test::TempDir dir;
  // The comment, the empty line and the blanks around the name must all be skipped to find a4.
  qs::test::write_file(dir.file("papersize"), "# the system's paper\n\n  a4  \n");
  qs::test::write_file(dir.file("other"), "letter\n");
  qs::test::write_file(dir.file("odd"), "legal\n");
  struct Case {
    const char* what;
    std::map<std::string, std::string> settings;
    std::string file;
    std::string want;
  };
  // Where a setting should win, the system file names the other paper, so an ignored setting would
  // show.
  const Case cases[] = {
      {"QUILLSET_PAPER", {{"QUILLSET_PAPER", "A4"}}, "other", "a4"},
      {"QUILLSET_PAPER over the system", {{"QUILLSET_PAPER", "letter"}}, "papersize", "letter"},
      {"an unknown QUILLSET_PAPER falls through", {{"QUILLSET_PAPER", "legal"}}, "papersize", "a4"},
      {"PAPERSIZE", {{"PAPERSIZE", "a4"}}, "other", "a4"},
      {"the papersize file, comments skipped", {}, "papersize", "a4"},
      {"PAPERCONF names the file", {{"PAPERCONF", dir.file("papersize")}}, "other", "a4"},
      {"a paper we have not: Letter", {}, "odd", "letter"},
      {"no file: Letter", {}, "missing", "letter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto settings = [&](std::string_view name) -> std::optional<std::string> {
      auto it = c.settings.find(std::string(name));
      if (it == c.settings.end()) return std::nullopt;
      return it->second;
    };
    // The case's file stands in for the system's.
    auto read_file = [&](const std::string& path) -> std::optional<std::string> {
      // Only the system path is redirected; a path named by PAPERCONF is read as it stands.
      const std::string real = path == kSystemPaperFile ? dir.file(c.file) : path;
      if (!qs::test::file_exists(real)) return std::nullopt;
      const auto bytes = qs::test::read_file(real);
      return std::string(bytes.begin(), bytes.end());
    };
    EXPECT_EQ(choose_paper(settings, read_file).name, c.want);
  }
  // A4 is 210 by 297 mm, and 210 / 25.4 * 72 gives 595.28 points.
  EXPECT_NEAR(a4_paper().width_pt, 595.28, 0.01);
  EXPECT_NEAR(a4_paper().height_pt, 841.89, 0.01);
}

TEST(PrintOffset, ReadAsXCommaYInMillimetresOrInches) {
  struct Case {
    const char* text;
    bool ok;
    double x_mm = 0, y_mm = 0;
  };
  // The limit is inclusive: 1in and -25.4mm pass, 2in does not. Signs, blanks and capital units
  // are accepted, and 0 alone needs no unit.
  const Case cases[] = {
      {"1.5mm,-0.5mm", true, 1.5, -0.5}, {" 0.04in , 0 ", true, 1.016, 0}, {"+2MM,1mm", true, 2, 1},
      {"0,0", true, 0, 0},               {"-25.4mm,1in", true, -25.4, 25.4},
      {"1,2", false},                    // a length needs its unit
      {"1.5mm", false},                  // and two of them
      {"2in,0", false},                  // more than an inch is no feeding error
      {"1cm,0", false},                  {"mm,mm", false}, {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto o = parse_print_offset(c.text);
    ASSERT_EQ(o.has_value(), c.ok);
    if (!o) continue;
    // Millimetres become points by way of inches: 0.04in is 1.016 mm, or 2.88 points.
    EXPECT_NEAR(o->x_pt, c.x_mm / 25.4 * 72, 1e-9);
    EXPECT_NEAR(o->y_pt, c.y_mm / 25.4 * 72, 1e-9);
  }
  std::string problem;
  const auto setting = [](std::string_view) -> std::optional<std::string> { return "3,4"; };
  // 3,4 has no units, so the chooser falls back to no offset and reports the setting with its
  // value.
  EXPECT_EQ(choose_print_offset(setting, &problem), PrintOffset{});
  EXPECT_NE(problem.find("QUILLSET_PRINT_OFFSET=3,4"), std::string::npos) << problem;
}

}  // namespace
}  // namespace qs::pdf
