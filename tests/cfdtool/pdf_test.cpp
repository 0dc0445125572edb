// cfdtool pdf: a saved printer file rendered as PDF pages (read back with pdftotext where
// poppler-utils is installed), and the errors of a printer file that is not there or a PDF that
// cannot be written: one clear line and exit 1, no PDF and no scratch file left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cfdtool/commands.h"
#include "cfdtool_fixtures.h"
#include "support/pdf_reading.h"

namespace qs::cfdtool::test {
namespace {

using qs::test::TempDir;

// What a list run sends: two lines with the margin, a form feed, one line on the next sheet.
constexpr const char* kPrinted = "  Ann Smith\r\n  1 Main St\r\n\x0C  Bob Jones\r\n";

TEST(Pdf, APrinterFileBecomesItsPages) {
  if (!qs::test::have_poppler()) GTEST_SKIP() << "poppler-utils is not installed";
  TempDir dir;
  qs::test::write_file(dir.file("PRINTER.PRN"), std::string(kPrinted));
  CfdRun r = cfd(dir.path(), {"pdf", "--paper", "a4", "PRINTER.PRN", "OUT.pdf"});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(r.err, "");
  // The PDF under its name and no scratch file beside it.
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"OUT.pdf", "PRINTER.PRN"}));

  const qs::test::PdfContents pdf = qs::test::read_pdf(dir.file("OUT.pdf"));
  ASSERT_EQ(pdf.pages.size(), 2u);
  EXPECT_NEAR(pdf.pages[0].width, 595, 1);  // A4
  EXPECT_NEAR(pdf.pages[0].height, 842, 1);
  // The lines as printed, one under the other, and the form feed's sheet after them.
  const std::string text = qs::test::pdf_layout_text(dir.file("OUT.pdf"));
  const std::size_t ann = text.find("Ann Smith"), street = text.find("1 Main St"), sheet = text.find('\f'),
                    bob = text.find("Bob Jones");
  ASSERT_NE(ann, std::string::npos) << text;
  ASSERT_NE(street, std::string::npos) << text;
  ASSERT_NE(bob, std::string::npos) << text;
  EXPECT_LT(ann, street);
  EXPECT_NE(text.substr(ann, street - ann).find('\n'), std::string::npos) << text;
  EXPECT_LT(street, sheet);
  EXPECT_LT(sheet, bob);
}

TEST(Pdf, ErrorsSayWhatIsWrongAndExitWithOne) {
  TempDir dir;
  qs::test::write_file(dir.file("PRINTER.PRN"), std::string(kPrinted));
  qs::test::write_file(dir.file("EMPTY.PRN"), std::string());
  std::filesystem::create_directory(dir.file("SUB"));
  const struct {
    const char* what;
    std::string in, out, err;
  } cases[] = {
      {"no printer file", "NOPE.PRN", "OUT.pdf", "cfdtool: NOPE.PRN: No such file or directory\n"},
      {"a printer file with nothing printed", "EMPTY.PRN", "OUT.pdf",
       "cfdtool: EMPTY.PRN: nothing printed in it, no PDF written\n"},
      {"a directory that is not there", "PRINTER.PRN", "NODIR/OUT.pdf",
       "cfdtool: NODIR/OUT.pdf: cannot write the PDF: No such file or directory\n"},
      {"a file in place of the directory", "PRINTER.PRN", "PRINTER.PRN/OUT.pdf",
       "cfdtool: PRINTER.PRN/OUT.pdf: cannot write the PDF: Not a directory\n"},
      {"a directory in place of the PDF", "PRINTER.PRN", "SUB",
       "cfdtool: SUB: cannot write the PDF: Is a directory\n"},
      {"a file already there (without --force)", "PRINTER.PRN", "EMPTY.PRN",
       "cfdtool: EMPTY.PRN: already exists; nothing written (--force replaces it)\n"},
  };
  for (const auto& c : cases) {
    CfdRun r = cfd(dir.path(), {"pdf", c.in, c.out});
    EXPECT_EQ(r.code, kExitProblem) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
    EXPECT_EQ(r.out, "") << c.what;
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"EMPTY.PRN", "PRINTER.PRN", "SUB"})) << c.what;
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("SUB"))) << c.what;
  }
}

}  // namespace
}  // namespace qs::cfdtool::test
