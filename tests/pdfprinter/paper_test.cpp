/*
 * Checks which paper the PDF printer picks from named settings and a paper file, with a lookup
 * function in place of the real environment. A known name in a setting wins, then the file's, and
 * Letter is the last resort.
 */
#include "pdfprinter/paper.h"

#include <gtest/gtest.h>

#include <map>

#include "support/temp_dir.h"

namespace qs::pdf {
namespace {

TEST(Paper, ChosenFromTheSettingThenTheSystemThenLetter) {
  qs::test::TempDir dir;
  qs::test::write_file(dir.file("papersize"), "# the system's paper\n\n  a4  \n");
  qs::test::write_file(dir.file("other"), "letter\n");
  qs::test::write_file(dir.file("odd"), "legal\n");
  struct Case {
    const char* what;
    std::map<std::string, std::string> settings;
    std::string file;
    std::string want;
  };
  // Each file holds a different answer from the setting tested against it: with PAPERCONF, the
  // default file says letter, so a4 can only come from the file it names.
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
    EXPECT_EQ(choose_paper(settings, dir.file(c.file)).name, c.want);
  }
  // A4 is 210 x 297 mm, and a point is 1/72 inch: 210 / 25.4 * 72 = 595.28.
  EXPECT_NEAR(a4_paper().width_pt, 595.28, 0.01);
  EXPECT_NEAR(a4_paper().height_pt, 841.89, 0.01);
}

}  // namespace
}  // namespace qs::pdf
