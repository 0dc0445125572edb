#include "platform/terminal_printer_port.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>

#include "platform/posix_disk.h"
#include "platform/posix_system.h"

namespace qs {

TerminalPrinterPort::TerminalPrinterPort(std::string device, DataDirectory data_dir,
                                         std::shared_ptr<PrinterComplaint> complaint)
    : device_(std::move(device)), data_dir_(std::move(data_dir)), complaint_(std::move(complaint)) {}

TerminalPrinterPort::~TerminalPrinterPort() { close(); }

bool TerminalPrinterPort::open() {
  if (fd_ >= 0 || command_) return true;
  if (!device_.empty() && device_[0] == '|') {
    command_ = PrinterCommand::start(device_.substr(1), complaint_);
    return command_ != nullptr;
  }
  const std::string path = device_.empty() ? data_dir_() + "/PRINTER.PRN" : device_;
  // PRINTER.PRN of a shared data directory may be a colleague's link, or a second name of a file
  // elsewhere: printing goes nowhere through either. A printer the user named is theirs.
  // The file opened is looked at, not only the name before it: a link planted between the two
  // is not followed, and a second name is told by the open file itself.
  const bool own_printer_file = device_.empty();
  bool link = false;
  if (own_printer_file) {
    struct stat lst;
    link = ::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode);
    if (link && !links_trusted(path)) return false;
  }
  const int no_follow = own_printer_file && !link ? O_NOFOLLOW : 0;
  // Not waited on: a FIFO nobody reads, or a device that is off, is a printer error at once,
  // with the usual retry and ESC.
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC | no_follow, 0644);
  if (fd_ < 0) return false;
  struct stat st;
  if (no_follow && (::fstat(fd_, &st) != 0 || (S_ISREG(st.st_mode) && st.st_nlink > 1))) {
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  (void)::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
  return true;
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

namespace {

// A printer whose failures its command's own words explain: the printer as it is, and the
// complaint the commands fill in.
class ComplainingPrinter final : public Printer {
 public:
  ComplainingPrinter(std::unique_ptr<Printer> printer, std::shared_ptr<PrinterComplaint> complaint)
      : printer_(std::move(printer)), complaint_(std::move(complaint)) {}
  std::uint8_t status() override { return printer_->status(); }
  std::uint8_t send(std::uint8_t byte) override { return printer_->send(byte); }
  std::size_t send_while_ready(std::span<const std::uint8_t> bytes) override { return printer_->send_while_ready(bytes); }
  std::uint8_t flush() override { return printer_->flush(); }
  void retry() override {
    complaint_->last_line.clear();  // a new try: an old complaint no longer says why
    printer_->retry();
  }
  void cancel() override { printer_->cancel(); }
  std::string error_text() override { return complaint_->last_line; }

 private:
  std::unique_ptr<Printer> printer_;
  std::shared_ptr<PrinterComplaint> complaint_;
};

}  // namespace

std::unique_ptr<Printer> complaining(std::unique_ptr<Printer> printer, std::shared_ptr<PrinterComplaint> complaint) {
  if (!complaint || !printer) return printer;
  return std::make_unique<ComplainingPrinter>(std::move(printer), std::move(complaint));
}

PdfPrinterMaker terminal_pdf_printer_maker = nullptr;

std::unique_ptr<Printer> make_terminal_printer(const std::string& device, const std::string& charset,
                                               TerminalPrinterPort::DataDirectory data_dir,
                                               std::shared_ptr<PrinterComplaint> complaint) {
  std::string cs;
  for (char c : charset) cs.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  const PrinterCharset set = (cs == "utf-8" || cs == "utf8") ? PrinterCharset::Utf8 : PrinterCharset::Pc;
  return complaining(
      std::make_unique<DevicePrinter>(std::make_unique<TerminalPrinterPort>(device, std::move(data_dir), complaint), set),
      complaint);
}

}  // namespace qs
