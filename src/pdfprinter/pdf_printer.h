// The PDF printer: QUILLSET_PRINTER=pdf:FILE.pdf or pdf:|command. The bytes the suite sends are
// interpreted as the dot-matrix printer would print them and rendered as PDF pages. Every print
// job becomes a PDF of its own: a job ends whenever the suite pushes its printing out (the end
// of a print run, or a wait for the user), and the next byte starts the next one on a fresh
// page. Each job gets a new output from the printer's port (a new file, or one run of the
// command); a job with nothing printed on it gets none. The printer reads the auto line feed
// byte at the start of each job; commands it skipped are counted and named in a note when it
// closes.
//
// A job that cannot be written (a full disk, a command that fails) is kept: the printer reads as
// an I/O error until the user goes on at the message, when retry() renders the job again from
// its first byte onto a new output, or gives the run up, when cancel() drops it. The job's bytes
// are held in memory up to a bound and in the port's spool beyond it, so a long run is never
// held whole. The terminal backend makes it (terminal_printer_port.h) over its own port.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pdfprinter/job_output.h"
#include "pdfprinter/paper.h"
#include "pdfprinter/pdf_fonts.h"
#include "pdfprinter/pdf_renderer.h"
#include "pdfprinter/printer_stream.h"
#include "vocabulary/printer.h"

namespace qs::pdf {

class PdfPrinter final : public Printer {
 public:
  struct Options {
    Paper paper = letter_paper();
    // What every page is moved by (QUILLSET_PRINT_OFFSET), and the note on a setting that is
    // no offset, told when the printer closes.
    PrintOffset offset;
    std::string offset_problem;
    // Read at the start of each job: the printer feeds a line by itself on carriage return.
    std::function<bool()> auto_line_feed = [] { return false; };
    // Where the note about skipped commands goes ("" lines are never sent).
    std::function<void(const std::string&)> note;
  };

  // The bytes of a job held in memory; beyond them the job goes to the port's spool.
  static constexpr std::size_t kHeldInMemory = 256 * 1024;

  PdfPrinter(std::unique_ptr<JobPort> port, Options options);
  ~PdfPrinter() override;

  std::uint8_t status() override;
  std::uint8_t send(std::uint8_t byte) override;
  std::size_t send_while_ready(std::span<const std::uint8_t> bytes) override;
  // Ends the job: its PDF is completed and takes its name, or goes to its command. A job that
  // cannot be completed is kept for retry() and flush() returns an I/O error; one whose output
  // failed before its end is not ended, so that going on prints it whole.
  std::uint8_t flush() override;
  // Renders the kept job again, from its first byte, onto a new output; a job that had ended is
  // completed again. A job whose bytes could not all be kept cannot be: it is dropped.
  void retry() override;
  // Drops the job being printed or kept: its output is abandoned and its bytes forgotten.
  void cancel() override;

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

  // The bytes of the job being printed, in order: the first ones in memory, and when they grow
  // past kHeldInMemory, all but the last ones in the port's spool.
  class KeptBytes {
   public:
    explicit KeptBytes(JobPort& port) : port_(port) {}
    void clear();
    void add(std::span<const std::uint8_t> bytes);
    // Whether every byte added since clear() is kept.
    bool whole() const { return whole_; }
    // Hands every kept byte, in order, to `feed`; false when the spool could not be read back.
    bool replay(const std::function<void(std::span<const std::uint8_t>)>& feed);
    std::uint64_t spooled() const { return spooled_; }

   private:
    JobPort& port_;
    std::unique_ptr<JobSpool> spool_;
    std::vector<std::uint8_t> held_;
    std::uint64_t spooled_ = 0;
    bool whole_ = true;
  };

  bool open_job_output();
  void start_job();
  // Ends the job's stream and puts its PDF out; false when it could not be completed.
  bool end_job();
  // Drops the job's renderer and output without printing them.
  void abandon_output();
  // The kept job from its first byte onto a new output; false when it failed again.
  bool print_kept_job(bool and_end_it);
  void forget_job();

  std::unique_ptr<JobPort> port_;
  Options options_;
  JobSink sink_{*this};
  PrinterStream stream_;
  std::unique_ptr<PrinterFonts> fonts_;
  std::unique_ptr<JobOutput> output_;
  std::unique_ptr<PdfRenderer> renderer_;
  // The printer as it stood when the job began, and the job's bytes since: what retry() needs.
  std::optional<PrinterStream> job_start_;
  KeptBytes kept_;
  bool job_open_ = false;
  bool discarding_ = false;  // the stream's pages go nowhere (a job given up)
  bool failed_ = false;      // the open job's output failed: nothing more is taken
  bool lost_ = false;        // the job ended but could not be completed: kept for retry()
  std::vector<std::string> files_;
};

}  // namespace qs::pdf
