// The terminal backend's printer connections and the printers it makes of them, from what
// QUILLSET_PRINTER names:
// - a file path (bytes appended) or "|command" (bytes piped to the command through the shell,
//   for example "|lp -o raw"); by default the file PRINTER.PRN in the data directory. Opened on
//   the first write, so a program that never prints never creates the file or starts the
//   command. The device printer writes through it.
// - "pdf:FILE.pdf" or "pdf:|command": the PDF printer, each job a new file (FILE.pdf, FILE-2.pdf,
//   ...) or one run of the command. Its paper follows QUILLSET_PAPER and the system's paper
//   size, its auto line feed PRNPARAM.CFS in the data directory, its spool is an unnamed file
//   in TMPDIR, and its note goes to standard error.
// The terminal machine makes its printer here; the device printer tests use these too.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "pdfprinter/job_output.h"
#include "platform/disk.h"
#include "vocabulary/printer.h"
#include "platform/printer_command.h"

namespace qs {

class TerminalPrinterPort : public PrinterPort {
 public:
  // The data directory, asked when the port opens: PRINTER.PRN goes into the directory the user
  // works in then, which ALT+F7 may have changed since the machine was made.
  using DataDirectory = std::function<std::string()>;
  // device: the QUILLSET_PRINTER value ("" for the default); a command's failure is told to
  // `complaint`.
  TerminalPrinterPort(std::string device, DataDirectory data_dir, std::shared_ptr<PrinterComplaint> complaint = nullptr);
  ~TerminalPrinterPort() override;
  TerminalPrinterPort(const TerminalPrinterPort&) = delete;
  TerminalPrinterPort& operator=(const TerminalPrinterPort&) = delete;

  bool open() override;
  std::size_t write(std::span<const std::uint8_t> bytes) override;
  bool alive() override;
  void close() override;

 private:
  std::string device_;
  DataDirectory data_dir_;
  int fd_ = -1;                              // the printer file
  std::unique_ptr<PrinterCommand> command_;  // or the pipe's command
  std::shared_ptr<PrinterComplaint> complaint_;
};

// The PDF printer's connection: a file target (each job a new file under the first free
// numbered name) or "|command" (each job one run of it).
class TerminalPdfPort final : public pdf::JobPort {
 public:
  // target: what follows "pdf:"; spool_dir: where a long job's spool is made.
  TerminalPdfPort(std::string target, std::string spool_dir, std::shared_ptr<PrinterComplaint> complaint = nullptr);

  std::unique_ptr<pdf::JobOutput> open_output() override;
  std::unique_ptr<pdf::JobSpool> open_spool() override;

 private:
  std::string target_;
  std::string spool_dir_;
  std::shared_ptr<PrinterComplaint> complaint_;
};

inline constexpr std::string_view kPdfPrinterPrefix = "pdf:";

// The printer the terminal machine uses for a device: the device printer over the port, writing
// the character set QUILLSET_PRINTER_CHARSET asks for ("utf-8", or the PC's own by default).
// With a `complaint`, the printer's error_text() is the last failed command's last line of
// standard error.
std::unique_ptr<Printer> make_terminal_printer(const std::string& device, const std::string& charset,
                                               TerminalPrinterPort::DataDirectory data_dir,
                                               std::shared_ptr<PrinterComplaint> complaint = nullptr);

// The PDF printer for a QUILLSET_PRINTER value that starts with "pdf:" (else nothing); `disk`
// finds PRNPARAM.CFS in its current directory at the start of each job.
std::unique_ptr<Printer> make_terminal_pdf_printer(std::string_view device, const Disk& disk,
                                                   std::shared_ptr<PrinterComplaint> complaint = nullptr);

// The PDF printer goes into a program only when the program prints: its printing code calls
// use_pdf_printer() before it first sends to the machine's printer, and the terminal machine
// makes its printer through terminal_pdf_printer_maker from then on. A program that never
// prints carries neither the PDF printer nor cairo.
using PdfPrinterMaker = std::unique_ptr<Printer> (*)(std::string_view device, const Disk& disk,
                                                    std::shared_ptr<PrinterComplaint> complaint);
extern PdfPrinterMaker terminal_pdf_printer_maker;
void use_pdf_printer();

// The printer as it is, or, with a `complaint`, one whose error_text() is the last failed
// command's last line of standard error.
std::unique_ptr<Printer> complaining(std::unique_ptr<Printer> printer, std::shared_ptr<PrinterComplaint> complaint);

}  // namespace qs
