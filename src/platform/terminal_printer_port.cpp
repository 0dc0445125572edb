#include "platform/terminal_printer_port.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>

#include "pdfprinter/pdf_printer.h"
#include "platform/pdf_output.h"
#include "platform/posix_system.h"

namespace qs {

TerminalPrinterPort::TerminalPrinterPort(std::string device, DataDirectory data_dir)
    : device_(std::move(device)), data_dir_(std::move(data_dir)) {}

TerminalPrinterPort::~TerminalPrinterPort() { close(); }

bool TerminalPrinterPort::open() {
  if (fd_ >= 0 || command_) return true;
  if (!device_.empty() && device_[0] == '|') {
    command_ = PrinterCommand::start(device_.substr(1));
    return command_ != nullptr;
  }
  const std::string path = device_.empty() ? data_dir_() + "/PRINTER.PRN" : device_;
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  return fd_ >= 0;
}

std::size_t TerminalPrinterPort::write(std::span<const std::uint8_t> bytes) {
  if (command_) return command_->write(bytes);
  if (fd_ < 0) return 0;
  return posix::write_fully(fd_, bytes);
}

// The command has ended: nothing it did not read will be printed.
bool TerminalPrinterPort::alive() { return !command_ || command_->alive(); }

void TerminalPrinterPort::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  command_.reset();  // its end of input, and the wait for it
}

TerminalPdfPort::TerminalPdfPort(std::string target, std::string spool_dir)
    : target_(std::move(target)), spool_dir_(std::move(spool_dir)) {}

std::unique_ptr<pdf::JobOutput> TerminalPdfPort::open_output() {
  if (!target_.empty() && target_[0] == '|') {
    auto command = PrinterCommand::start(target_.substr(1));
    if (!command) return nullptr;
    return std::make_unique<PdfCommandOutput>(std::move(command));
  }
  auto file = std::make_unique<PdfFileOutput>(target_, PdfFileOutput::Placing::NextFreeName);
  if (!file->ok()) return nullptr;
  return file;
}

std::unique_ptr<pdf::JobSpool> TerminalPdfPort::open_spool() { return open_spool_file(spool_dir_); }

std::unique_ptr<Printer> make_terminal_printer(const std::string& device, const std::string& charset,
                                               TerminalPrinterPort::DataDirectory data_dir) {
  std::string cs;
  for (char c : charset) cs.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  const PrinterCharset set = (cs == "utf-8" || cs == "utf8") ? PrinterCharset::Utf8 : PrinterCharset::Pc;
  return std::make_unique<DevicePrinter>(std::make_unique<TerminalPrinterPort>(device, std::move(data_dir)), set);
}

std::unique_ptr<Printer> make_terminal_pdf_printer(std::string_view device, const Disk& disk) {
  if (!device.starts_with(kPdfPrinterPrefix)) return nullptr;
  pdf::PdfPrinter::Options options;
  options.paper = system_paper([](std::string_view name) { return posix::environment(name); });
  options.auto_line_feed = [&disk] { return auto_line_feed_in(disk, disk.current_directory()); };
  options.note = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
  options.offset = pdf::choose_print_offset([](std::string_view name) { return posix::environment(name); },
                                            &options.offset_problem);
  const std::string spool_dir = posix::environment("TMPDIR").value_or("");
  auto port = std::make_unique<TerminalPdfPort>(std::string(device.substr(kPdfPrinterPrefix.size())),
                                                spool_dir.empty() ? "/tmp" : spool_dir);
  return std::make_unique<pdf::PdfPrinter>(std::move(port), std::move(options));
}

}  // namespace qs
