#include "pdfprinter/pdf_printer.h"

#include <dirent.h>
#include <sys/stat.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/pdf_reading.h"
#include "support/temp_dir.h"

namespace qs::pdf {
namespace {

using qs::test::TempDir;

std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d))
      if (e->d_name[0] != '.' || std::string(e->d_name).size() > 2) names.push_back(e->d_name);
    ::closedir(d);
  }
  std::erase(names, ".");
  std::erase(names, "..");
  std::sort(names.begin(), names.end());
  return names;
}

void print(Printer& p, std::string_view bytes) {
  p.send_while_ready(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

PdfPrinter::Options on(Paper paper) {
  PdfPrinter::Options o;
  o.paper = std::move(paper);
  return o;
}

// Two blank lines, ten blanks, then words: "Hello" starts 1 inch right of the print origin
// (1/4 inch in from the sheet's edge) and on the third line (1/6 inch down, plus two lines).
TEST(PdfPrinter, TextLandsAtItsPlaceOnTheChosenPaper) {
  if (!qs::test::have_poppler()) GTEST_SKIP() << "poppler-utils is not installed";
  for (const Paper& paper : {letter_paper(), a4_paper()}) {
    SCOPED_TRACE(paper.name);
    TempDir dir;
    {
      PdfPrinter p(dir.file("out.pdf"), on(paper));
      print(p, "\r\n\r\n          Hello \x1b" "EWorld\x1b" "F\x0c" "Second page\r\n");
      p.flush();
    }
    const auto pdf = qs::test::read_pdf(dir.file("out.pdf"));
    ASSERT_EQ(pdf.pages.size(), 2u);
    EXPECT_NEAR(pdf.pages[0].width, paper.width_pt, 0.5);
    EXPECT_NEAR(pdf.pages[0].height, paper.height_pt, 0.5);
    const auto* hello = pdf.find("Hello");
    const auto* world = pdf.find("World");
    const auto* second = pdf.find("Second");
    ASSERT_TRUE(hello && world && second);
    EXPECT_EQ(hello->page, 0);
    EXPECT_NEAR(hello->x_min, 18 + 72, 1.0);
    EXPECT_NEAR(world->x_min, 18 + 72 + 6 * 7.2, 1.0);  // six characters of 1/10 inch further
    // The line's top is 12 + 24 points down and the next line's 12 further: the word's box
    // (the font's full height) is centred in that band.
    EXPECT_NEAR((hello->y_min + hello->y_max) / 2, 36 + 6, 2.0);
    EXPECT_EQ(second->page, 1);
    EXPECT_NEAR(second->x_min, 18, 1.0);
  }
}

TEST(PdfPrinter, EachJobIsANewFileAndNoFileIsOverwritten) {
  if (!qs::test::have_poppler()) GTEST_SKIP() << "poppler-utils is not installed";
  TempDir dir;
  qs::test::write_file(dir.file("run.pdf"), "the user's own file");
  PdfPrinter p(dir.file("run.pdf"), on(letter_paper()));
  print(p, "First run\r\n");
  p.flush();
  print(p, "\r\n\x0c");  // a job with nothing printed on it makes no file
  p.flush();
  print(p, "Second run\r\n");
  p.flush();
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"run-2.pdf", "run-3.pdf", "run.pdf"}));
  EXPECT_EQ(p.files(), (std::vector<std::string>{dir.file("run-2.pdf"), dir.file("run-3.pdf")}));
  const auto mine = qs::test::read_file(dir.file("run.pdf"));
  EXPECT_EQ(std::string(mine.begin(), mine.end()), "the user's own file");
  EXPECT_NE(qs::test::pdf_layout_text(dir.file("run-2.pdf")).find("First run"), std::string::npos);
  EXPECT_NE(qs::test::pdf_layout_text(dir.file("run-3.pdf")).find("Second run"), std::string::npos);
  EXPECT_EQ(p.status(), prnstatus::kReady);
}

TEST(PdfPrinter, ACommandGetsEachJobOnItsStandardInput) {
  if (!qs::test::have_poppler()) GTEST_SKIP() << "poppler-utils is not installed";
  TempDir dir;
  PdfPrinter p("|cat > '" + dir.file("piped.pdf") + "'", on(letter_paper()));
  print(p, "Through the command\r\n");
  EXPECT_EQ(p.status(), prnstatus::kReady);
  p.flush();
  EXPECT_NE(qs::test::pdf_layout_text(dir.file("piped.pdf")).find("Through the command"), std::string::npos);
}

// What the suite shows as "PRINTER ERROR": a job that cannot be written reads as an I/O error
// while it lasts; one whose command failed at the end reads so once, at the next look.
TEST(PdfPrinter, FailuresReadAsAnIoError) {
  TempDir dir;
  {
    PdfPrinter p(dir.file("missing/out.pdf"), on(letter_paper()));
    print(p, "text\x0c");
    EXPECT_EQ(p.status(), prnstatus::kIoError);
    EXPECT_EQ(p.send('x'), prnstatus::kIoError);
    p.flush();
    EXPECT_EQ(p.status(), prnstatus::kIoError);
    EXPECT_EQ(p.status(), prnstatus::kReady);
  }
  {
    PdfPrinter p("|cat >/dev/null; exit 3", on(letter_paper()));
    print(p, "text\r\n");
    p.flush();
    EXPECT_EQ(p.status(), prnstatus::kIoError);
    EXPECT_EQ(p.status(), prnstatus::kReady);
  }
  {
    // A command that reads nothing and ends: a long job finds the pipe closed.
    PdfPrinter p("|exit 0", on(letter_paper()));
    std::string pages;
    for (int i = 0; i < 400; ++i) pages += "Page " + std::to_string(i) + " with some text on it to make it long\x0c";
    print(p, pages);
    EXPECT_EQ(p.status(), prnstatus::kIoError);
    p.flush();
  }
  EXPECT_TRUE(names_in(dir.path()).empty());
}

// The renderer hands each page on as it is ended: a long run is never held whole.
TEST(PdfRenderer, WritesEachPageAsItEnds) {
  PrinterFonts fonts;
  std::size_t written = 0;
  PdfRenderer r(fonts, [&](const unsigned char*, std::size_t n) {
    written += n;
    return true;
  });
  PrinterStream s(r, letter_paper(), false);
  std::vector<std::size_t> after;
  for (int page = 0; page < 40; ++page) {
    s.feed("Dear reader, this is page " + std::to_string(page) + " of a long run.\x0c");
    after.push_back(written);
  }
  EXPECT_GT(after[10], after[0]);
  EXPECT_GT(after[39], after[20]);
  EXPECT_TRUE(r.finish());
  EXPECT_EQ(r.pages(), 40);
}

TEST(PdfPrinter, AutoLineFeedByteOfThePrintSettings) {
  std::string settings(195, '\0');
  settings[0] = 3;
  struct Case {
    const char* what;
    const char* name;
    std::string bytes;
    bool want;
  };
  std::string on = settings, short_file = settings.substr(0, 150);
  on[193] = 1;
  const Case cases[] = {
      {"byte 193 is 1", "PRNPARAM.CFS", on, true},
      {"byte 193 is 0", "PRNPARAM.CFS", settings, false},
      {"the name in lower case", "prnparam.cfs", on, true},
      {"a file too short to hold it", "PRNPARAM.CFS", short_file, false},
      {"no file", "OTHER.CFS", on, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    qs::test::write_file(dir.file(c.name), c.bytes);
    EXPECT_EQ(auto_line_feed_in(dir.path()), c.want);
  }
}

TEST(PdfPrinter, NumberedNames) {
  EXPECT_EQ(numbered_name("out.pdf", 1), "out.pdf");
  EXPECT_EQ(numbered_name("out.pdf", 2), "out-2.pdf");
  EXPECT_EQ(numbered_name("/a.b/out", 3), "/a.b/out-3");
  EXPECT_EQ(numbered_name("dir/.pdf", 2), "dir/.pdf-2");
}

TEST(PdfPrinter, OnlyPdfSettingsMakeOne) {
  EXPECT_EQ(make_pdf_printer("PRINTER.PRN"), nullptr);
  EXPECT_EQ(make_pdf_printer("|lp -o raw"), nullptr);
  EXPECT_NE(make_pdf_printer("pdf:out.pdf"), nullptr);
}

}  // namespace
}  // namespace qs::pdf
