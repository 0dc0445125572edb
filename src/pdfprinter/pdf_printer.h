// The PDF printer: QUILLSET_PRINTER=pdf:FILE.pdf or pdf:|command. The bytes the suite sends are
// interpreted as the dot-matrix printer would print them and rendered as PDF pages. Every print
// job becomes a PDF of its own: a job ends whenever the suite pushes its printing out (the end
// of a print run, or a wait for the user), and the next byte starts the next one on a fresh
// page. A file target gets a new file per job (FILE.pdf, then FILE-2.pdf, ...; existing files
// are left alone); a command target gets one run of the command per job, the PDF on its
// standard input. A job with nothing printed on it makes no file and runs no command. The
// printer reads the auto line feed byte of PRNPARAM.CFS in the data directory at the start of
// each job; commands it skipped are counted and named in a note on standard error when it closes.
// The terminal machine makes it from the QUILLSET_PRINTER setting.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pdfprinter/job_output.h"
#include "pdfprinter/paper.h"
#include "pdfprinter/pdf_fonts.h"
#include "pdfprinter/pdf_renderer.h"
#include "pdfprinter/printer_stream.h"
#include "platform/printer.h"

namespace qs::pdf {

inline constexpr std::string_view kPdfPrefix = "pdf:";

class PdfPrinter final : public Printer {
 public:
  struct Options {
    Paper paper = letter_paper();
    // Read at the start of each job: the printer feeds a line by itself on carriage return.
    std::function<bool()> auto_line_feed = [] { return false; };
    // Where the note about skipped commands goes ("" lines are never sent).
    std::function<void(const std::string&)> note;
  };

  // target: what follows "pdf:", a file name or "|command".
  PdfPrinter(std::string target, Options options);
  ~PdfPrinter() override;

  std::uint8_t status() override;
  std::uint8_t send(std::uint8_t byte) override;
  std::size_t send_while_ready(std::span<const std::uint8_t> bytes) override;
  // Ends the job: its PDF is completed and takes its name, or goes to its command. A job that
  // could not be completed is given up: flush() returns an I/O error, and so does the next
  // status(), once.
  std::uint8_t flush() override;
  // A lost job cannot be printed again: going on at the message, or giving the run up, forgets it.
  void retry() override { job_lost_ = false; }
  void cancel() override { job_lost_ = false; }

  // The files made so far, in order (file targets).
  const std::vector<std::string>& files() const { return files_; }
  const PrinterStream& stream() const { return stream_; }

 private:
  // Hands the stream's pages to the job's renderer, opening the job's output on the first page.
  class JobSink final : public PageSink {
   public:
    explicit JobSink(PdfPrinter& p) : p_(p) {}
    void begin_page(const Paper& paper) override;
    void text(const TextRun& run) override;
    void end_page() override;

   private:
    PdfPrinter& p_;
  };

  bool open_job_output();
  void end_job();

  std::string target_;
  Options options_;
  JobSink sink_{*this};
  PrinterStream stream_;
  std::unique_ptr<PrinterFonts> fonts_;
  std::unique_ptr<JobOutput> output_;
  std::unique_ptr<PdfRenderer> renderer_;
  bool job_open_ = false;
  bool failed_ = false;    // the job being printed cannot be completed
  bool job_lost_ = false;  // the job just ended was not printed; status() says so once
  std::vector<std::string> files_;
};

// The printer a QUILLSET_PRINTER value names when it starts with "pdf:", else nothing. Its
// paper follows QUILLSET_PAPER and the system's paper size, its auto line feed PRNPARAM.CFS in
// the current directory, and its note goes to standard error.
std::unique_ptr<Printer> make_pdf_printer(std::string_view device);

// The auto line feed byte of PRNPARAM.CFS in `dir` (its name in any case) is 1.
bool auto_line_feed_in(const std::string& dir);

}  // namespace qs::pdf
