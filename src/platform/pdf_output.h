// The PDF printer's side of the real system, for the machine backends that run on it: a job's
// PDF written to a file (under a scratch name, put in place only once whole, so a half-written
// PDF never stands under a real name) or piped to a printer command, the spool that keeps the
// bytes of a long job for a retry, and what the printer reads from the system: the paper size
// and the auto line feed byte of PRNPARAM.CFS. The terminal backend's PDF port
// (terminal_printer_port.h) and the batch machine (cfdtool pdf) use them.
#pragma once

#include <memory>
#include <string>

#include "pdfprinter/job_output.h"
#include "pdfprinter/paper.h"
#include "platform/disk.h"
#include "platform/printer_command.h"

namespace qs {

class PdfFileOutput final : public pdf::JobOutput {
 public:
  // `target` is the PDF's name; the PDF is written under a scratch name beside it and takes the
  // first free one of FILE.pdf, FILE-2.pdf, FILE-3.pdf, ... (an existing file is never
  // overwritten, not even one made meanwhile). Makes the scratch file; ok() tells whether that
  // worked and why() why not.
  explicit PdfFileOutput(std::string target);
  ~PdfFileOutput() override;
  PdfFileOutput(const PdfFileOutput&) = delete;
  PdfFileOutput& operator=(const PdfFileOutput&) = delete;

  bool ok() const { return error_ == 0; }
  bool write(const unsigned char* data, std::size_t size) override;
  bool commit() override;
  void abandon() override;
  std::string committed_name() const override { return committed_; }
  std::string why() const override;

 private:
  bool fail(int error);

  std::string target_, scratch_, committed_;
  int fd_ = -1;
  int error_ = 0;  // the errno of the first failure
};

// A job's PDF on a printer command's standard input.
class PdfCommandOutput final : public pdf::JobOutput {
 public:
  explicit PdfCommandOutput(std::unique_ptr<PrinterCommand> command) : command_(std::move(command)) {}
  ~PdfCommandOutput() override { abandon(); }

  bool write(const unsigned char* data, std::size_t size) override;
  bool commit() override;
  void abandon() override;

 private:
  std::unique_ptr<PrinterCommand> command_;
};

// A spool in a file of `directory` that has no name (it goes when it is closed); readable by
// this user alone, since it holds names and addresses. Nothing when it cannot be made.
std::unique_ptr<pdf::JobSpool> open_spool_file(const std::string& directory);

// The n-th name (1: the target itself) of a file target: "out.pdf", "out-2.pdf", ...
std::string numbered_name(const std::string& target, int n);

// The paper the settings and the system's paper size ask for (pdf::choose_paper over the real
// files).
pdf::Paper system_paper(const pdf::SettingReader& settings);

// Whether the auto line feed byte of PRNPARAM.CFS in `directory` is 1; the disk finds the file
// under its name in any case (a list copied from a diskette may say prnparam.cfs). No file, or
// one too short to hold the byte: no.
bool auto_line_feed_in(const Disk& disk, const std::string& directory);

}  // namespace qs
