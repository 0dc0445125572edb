// The PDF printer of the terminal machine, in its own unit: only a program that prints links it
// (use_pdf_printer()), and with it the PDF printer and cairo.
#include <cstdio>

#include "pdfprinter/pdf_printer.h"
#include "platform/pdf_output.h"
#include "platform/posix_system.h"
#include "platform/terminal_printer_port.h"

namespace qs {

// Turns a device string with the PDF prefix into a printer: the maker strips the prefix, hands the
// rest to a port as its target, and the printer draws outputs and spools from that port. One
// complaint object is shared by the port, the commands it starts and the outer wrapper, so a
// command's failure can reach error_text().
TerminalPdfPort::TerminalPdfPort(std::string target, std::string spool_dir,
                                 std::shared_ptr<PrinterComplaint> complaint)
    : target_(std::move(target)), spool_dir_(std::move(spool_dir)), complaint_(std::move(complaint)) {}

std::unique_ptr<pdf::JobOutput> TerminalPdfPort::open_output() {
  // "pdf:|lp" arrives here as "|lp" and runs "lp"; an empty target takes the file branch.
  if (!target_.empty() && target_[0] == '|') {
    auto command = PrinterCommand::start(target_.substr(1), complaint_);
    if (!command) return nullptr;
    return std::make_unique<PdfCommandOutput>(std::move(command));
  }
  auto file = std::make_unique<PdfFileOutput>(target_);
  if (!file->ok()) return nullptr;
  return file;
}

std::unique_ptr<pdf::JobSpool> TerminalPdfPort::open_spool() { return open_spool_file(spool_dir_); }

std::unique_ptr<Printer> make_terminal_pdf_printer(std::string_view device, const Disk& disk,
                                                   std::shared_ptr<PrinterComplaint> complaint) {
  // The substr() below relies on this check.
  if (!device.starts_with(kPdfPrinterPrefix)) return nullptr;
  pdf::PdfPrinter::Options options;
  options.paper = system_paper([](std::string_view name) { return posix::environment(name); });
  // Holds the disk by reference, so it must outlive the printer; the directory is looked up at
  // each call.
  options.auto_line_feed = [&disk] { return auto_line_feed_in(disk, disk.current_directory()); };
  options.note = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
  options.offset = pdf::choose_print_offset([](std::string_view name) { return posix::environment(name); },
                                            &options.offset_problem);
  // An unset and an empty TMPDIR both give "/tmp".
  const std::string spool_dir = posix::environment("TMPDIR").value_or("");
  auto port = std::make_unique<TerminalPdfPort>(std::string(device.substr(kPdfPrinterPrefix.size())),
                                                spool_dir.empty() ? "/tmp" : spool_dir, complaint);
  return complaining(std::make_unique<pdf::PdfPrinter>(std::move(port), std::move(options)), complaint);
}

// Repeating the call stores the same pointer again.
void use_pdf_printer() { terminal_pdf_printer_maker = &make_terminal_pdf_printer; }

}  // namespace qs
