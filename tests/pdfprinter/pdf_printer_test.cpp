// The PDF printer: whole print jobs rendered to PDF files and commands through the terminal's
// port (read back with poppler-utils where it is installed), and a job that cannot be written
// kept and printed whole again at a retry, over a port whose outputs fail when a test says so.
#include "pdfprinter/pdf_printer.h"

#include <dirent.h>
#include <sys/stat.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/pdf_output.h"
#include "platform/posix_disk.h"
#include "platform/terminal_printer_port.h"
#include "support/pdf_reading.h"
#include "support/temp_dir.h"

namespace qs::pdf {
namespace {

using qs::test::TempDir;

// The terminal's port to a file or "|command"; long jobs spool in the temporary directory.
std::unique_ptr<JobPort> port(const std::string& target) {
  return std::make_unique<TerminalPdfPort>(target, ::testing::TempDir());
}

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
      PdfPrinter p(port(dir.file("out.pdf")), on(paper));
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
  PdfPrinter p(port(dir.file("run.pdf")), on(letter_paper()));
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
  PdfPrinter p(port("|cat > '" + dir.file("piped.pdf") + "'"), on(letter_paper()));
  print(p, "Through the command\r\n");
  EXPECT_EQ(p.status(), prnstatus::kReady);
  p.flush();
  EXPECT_NE(qs::test::pdf_layout_text(dir.file("piped.pdf")).find("Through the command"), std::string::npos);
}

// What the suite shows as "PRINTER ERROR": a job that cannot be written reads as an I/O error
// until it is printed again or given up, also when its command failed at the end.
TEST(PdfPrinter, FailuresReadAsAnIoError) {
  TempDir dir;
  {
    PdfPrinter p(port(dir.file("missing/out.pdf")), on(letter_paper()));
    print(p, "text\x0c");
    EXPECT_EQ(p.status(), prnstatus::kIoError);
    EXPECT_EQ(p.send('x'), prnstatus::kIoError);
    EXPECT_EQ(p.flush(), prnstatus::kIoError);
    EXPECT_EQ(p.status(), prnstatus::kIoError);
    p.retry();  // the directory is still missing
    EXPECT_EQ(p.status(), prnstatus::kIoError);
    p.cancel();
    EXPECT_EQ(p.status(), prnstatus::kReady);
  }
  {
    PdfPrinter p(port("|cat >/dev/null; exit 3"), on(letter_paper()));
    print(p, "text\r\n");
    EXPECT_EQ(p.flush(), prnstatus::kIoError);
    EXPECT_EQ(p.status(), prnstatus::kIoError);
    EXPECT_EQ(p.status(), prnstatus::kIoError);
    p.cancel();
    EXPECT_EQ(p.status(), prnstatus::kReady);
  }
  {
    // A command that reads nothing and ends: a long job finds the pipe closed.
    PdfPrinter p(port("|exit 0"), on(letter_paper()));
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

// A port that keeps the PDFs it is given and fails when the test says so: the next
// `failed_opens` outputs cannot be opened, the next output's writes stop after `room` bytes, the
// next `failed_commits` commits fail. Its spool is a byte vector, or there is none.
struct TestDevice {
  int failed_opens = 0;
  long room = -1;
  int failed_commits = 0;
  bool spool_available = true;
  std::vector<std::string> printed;  // the PDFs committed, in order
  int abandoned = 0;
  std::size_t most_spooled = 0;
};

class TestPort final : public JobPort {
 public:
  explicit TestPort(TestDevice& d) : d_(d) {}

  std::unique_ptr<JobOutput> open_output() override {
    if (d_.failed_opens > 0) {
      --d_.failed_opens;
      return nullptr;
    }
    const long room = d_.room;
    d_.room = -1;
    return std::make_unique<Output>(d_, room);
  }
  std::unique_ptr<JobSpool> open_spool() override {
    if (!d_.spool_available) return nullptr;
    return std::make_unique<Spool>(d_);
  }

 private:
  struct Output final : JobOutput {
    Output(TestDevice& d, long room) : d(d), room(room) {}
    bool write(const unsigned char* data, std::size_t size) override {
      if (room >= 0 && bytes.size() + size > static_cast<std::size_t>(room)) return false;
      bytes.append(reinterpret_cast<const char*>(data), size);
      return true;
    }
    bool commit() override {
      if (d.failed_commits > 0) {
        --d.failed_commits;
        return false;
      }
      d.printed.push_back(bytes);
      return true;
    }
    void abandon() override { ++d.abandoned; }
    TestDevice& d;
    long room;
    std::string bytes;
  };
  struct Spool final : JobSpool {
    explicit Spool(TestDevice& d) : d(d) {}
    void clear() override { bytes.clear(); }
    bool append(std::span<const std::uint8_t> b) override {
      bytes.insert(bytes.end(), b.begin(), b.end());
      d.most_spooled = std::max(d.most_spooled, bytes.size());
      return true;
    }
    std::size_t read(std::uint64_t offset, std::span<std::uint8_t> into) override {
      if (offset >= bytes.size()) return 0;
      const std::size_t n = std::min<std::size_t>(into.size(), bytes.size() - offset);
      std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), n, into.begin());
      return n;
    }
    TestDevice& d;
    std::vector<std::uint8_t> bytes;
  };

  TestDevice& d_;
};

// A PDF the test port was given, read back: its pages and words, and its text as laid out.
struct Printed {
  qs::test::PdfContents pdf;
  std::string text;
};
Printed read_printed(const std::string& bytes) {
  TempDir dir;
  qs::test::write_file(dir.file("job.pdf"), bytes);
  return {qs::test::read_pdf(dir.file("job.pdf")), qs::test::pdf_layout_text(dir.file("job.pdf"))};
}

// Going on at PRINTER ERROR prints the lost job whole, from its first byte, as one PDF; the
// printer is as it was when the job began (one skipped command counted once), and the next job
// is a PDF of its own.
TEST(PdfPrinter, ALostJobIsPrintedWholeWhenTheUserGoesOn) {
  if (!qs::test::have_poppler()) GTEST_SKIP() << "poppler-utils is not installed";
  const struct {
    const char* what;
    int failed_opens;
    long room;
    int failed_commits;
  } cases[] = {
      {"its output cannot be opened", 1, -1, 0},
      {"a write fails on the way", 0, 300, 0},
      {"its command fails at the end", 0, -1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestDevice d;
    PdfPrinter p(std::make_unique<TestPort>(d), on(letter_paper()));
    d.failed_opens = c.failed_opens;
    d.room = c.room;
    d.failed_commits = c.failed_commits;
    print(p, "\x1bk\x01Page one\x0cPage two\x0cPage three\r\n");
    EXPECT_EQ(p.flush(), prnstatus::kIoError);
    EXPECT_EQ(p.status(), prnstatus::kIoError);
    EXPECT_EQ(p.send('x'), prnstatus::kIoError);  // nothing more is taken meanwhile
    EXPECT_TRUE(d.printed.empty());

    p.retry();
    EXPECT_EQ(p.flush(), prnstatus::kReady);
    EXPECT_EQ(p.status(), prnstatus::kReady);
    ASSERT_EQ(d.printed.size(), 1u);
    const Printed job = read_printed(d.printed[0]);
    EXPECT_EQ(job.pdf.pages.size(), 3u);
    const std::string& text = job.text;
    const std::size_t one = text.find("Page one"), three = text.find("Page three");
    EXPECT_NE(one, std::string::npos) << text;
    EXPECT_NE(three, std::string::npos) << text;
    EXPECT_LT(one, three);
    EXPECT_EQ(p.stream().skipped_count(), 1);

    print(p, "The next job\r\n");
    EXPECT_EQ(p.flush(), prnstatus::kReady);
    ASSERT_EQ(d.printed.size(), 2u);
    EXPECT_EQ(read_printed(d.printed[1]).text.find("Page"), std::string::npos);
  }
}

// A job longer than the printer holds in memory waits in the spool and still prints whole at a
// retry; without a spool it cannot be printed again, and going on drops it.
TEST(PdfPrinter, ALongJobWaitsInTheSpoolAndIsPrintedAgainWhole) {
  if (!qs::test::have_poppler()) GTEST_SKIP() << "poppler-utils is not installed";
  std::string job;
  const int pages = 700;
  for (int page = 1; page <= pages; ++page) {
    job += "Page " + std::to_string(page) + "\r\n";
    for (int line = 0; line < 5; ++line) job += std::string(78, 'a' + line % 26) + "\r\n";
    job += "\x0c";
  }
  ASSERT_GT(job.size(), PdfPrinter::kHeldInMemory);
  {
    TestDevice d;
    d.failed_commits = 1;
    PdfPrinter p(std::make_unique<TestPort>(d), on(letter_paper()));
    print(p, job);
    EXPECT_EQ(p.flush(), prnstatus::kIoError);
    EXPECT_GT(d.most_spooled, 0u);
    EXPECT_LE(d.most_spooled, job.size());
    p.retry();
    EXPECT_EQ(p.status(), prnstatus::kReady);
    ASSERT_EQ(d.printed.size(), 1u);
    const qs::test::PdfContents pdf = read_printed(d.printed[0]).pdf;
    ASSERT_EQ(pdf.pages.size(), static_cast<std::size_t>(pages));
    const auto* first = pdf.find("1");
    const auto* last = pdf.find(std::to_string(pages));
    ASSERT_TRUE(first && last);
    EXPECT_EQ(first->page, 0);
    EXPECT_EQ(last->page, pages - 1);
  }
  {
    TestDevice d;
    d.failed_commits = 1;
    d.spool_available = false;
    PdfPrinter p(std::make_unique<TestPort>(d), on(letter_paper()));
    print(p, job);
    EXPECT_EQ(p.flush(), prnstatus::kIoError);
    p.retry();
    EXPECT_EQ(p.status(), prnstatus::kReady);
    EXPECT_TRUE(d.printed.empty());
    print(p, "The next job\r\n");
    EXPECT_EQ(p.flush(), prnstatus::kReady);
    ASSERT_EQ(d.printed.size(), 1u);
    EXPECT_EQ(read_printed(d.printed[0]).text.find("Page"), std::string::npos);
  }
}

// Giving the run up drops the job, whether it failed on the way or at its end: none of it is
// ever printed, and the next job starts on a fresh page.
TEST(PdfPrinter, AJobGivenUpIsNeverPrinted) {
  if (!qs::test::have_poppler()) GTEST_SKIP() << "poppler-utils is not installed";
  const struct {
    const char* what;
    long room;
    int failed_commits;
  } cases[] = {
      {"a write fails on the way", 300, 0},
      {"its command fails at the end", -1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestDevice d;
    d.room = c.room;
    d.failed_commits = c.failed_commits;
    PdfPrinter p(std::make_unique<TestPort>(d), on(letter_paper()));
    print(p, "Given up\x0cAnd its second page");
    EXPECT_EQ(p.flush(), prnstatus::kIoError);
    p.cancel();
    EXPECT_EQ(p.status(), prnstatus::kReady);
    EXPECT_EQ(d.abandoned, 1);
    print(p, "After\r\n");
    EXPECT_EQ(p.flush(), prnstatus::kReady);
    p.retry();  // nothing is kept to be printed again
    ASSERT_EQ(d.printed.size(), 1u);
    const Printed job = read_printed(d.printed[0]);
    EXPECT_EQ(job.pdf.pages.size(), 1u);
    const std::string& text = job.text;
    EXPECT_NE(text.find("After"), std::string::npos) << text;
    EXPECT_EQ(text.find("Given"), std::string::npos) << text;
    EXPECT_EQ(text.find("second"), std::string::npos) << text;
  }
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
    TempDir dir, elsewhere;
    qs::test::write_file(dir.file(c.name), c.bytes);
    // Found in the disk's current directory, or in the directory named.
    EXPECT_EQ(auto_line_feed_in(PosixDisk(dir.path(), dir.path()), dir.path()), c.want);
    EXPECT_EQ(auto_line_feed_in(PosixDisk(elsewhere.path(), elsewhere.path()), dir.path()), c.want);
  }
}

TEST(PdfPrinter, NumberedNames) {
  EXPECT_EQ(numbered_name("out.pdf", 1), "out.pdf");
  EXPECT_EQ(numbered_name("out.pdf", 2), "out-2.pdf");
  EXPECT_EQ(numbered_name("/a.b/out", 3), "/a.b/out-3");
  EXPECT_EQ(numbered_name("dir/.pdf", 2), "dir/.pdf-2");
}

TEST(PdfPrinter, OnlyPdfSettingsMakeOne) {
  TempDir dir;
  PosixDisk disk(dir.path(), dir.path());
  EXPECT_EQ(make_terminal_pdf_printer("PRINTER.PRN", disk), nullptr);
  EXPECT_EQ(make_terminal_pdf_printer("|lp -o raw", disk), nullptr);
  EXPECT_NE(make_terminal_pdf_printer("pdf:out.pdf", disk), nullptr);
}

}  // namespace
}  // namespace qs::pdf
