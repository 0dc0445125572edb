#include "pdfprinter/pdf_printer.h"

#include <dirent.h>
#include <strings.h>

#include <cstdio>
#include <fstream>

#include <unistd.h>

namespace qs::pdf {
namespace {

// Where the auto line feed byte sits in PRNPARAM.CFS: after the entry count and three 64-byte
// entries.
constexpr std::size_t kAutoLineFeedOffset = 1 + 3 * 64;
constexpr const char* kParameterFile = "PRNPARAM.CFS";

}  // namespace

bool auto_line_feed_in(const std::string& dir) {
  std::string path = dir + "/" + kParameterFile;
  if (::access(path.c_str(), F_OK) != 0) {
    // DOS names are case-blind: a list copied from a diskette may say prnparam.cfs.
    if (DIR* d = ::opendir(dir.c_str())) {
      while (dirent* e = ::readdir(d))
        if (::strcasecmp(e->d_name, kParameterFile) == 0) path = dir + "/" + e->d_name;
      ::closedir(d);
    }
  }
  std::ifstream in(path, std::ios::binary);
  if (!in.seekg(static_cast<std::streamoff>(kAutoLineFeedOffset))) return false;
  char b = 0;
  return in.get(b) && b == 1;
}

PdfPrinter::PdfPrinter(std::string target, Options options)
    : target_(std::move(target)), options_(std::move(options)), stream_(sink_, options_.paper, false) {}

PdfPrinter::~PdfPrinter() {
  // A job lost at the program's end has no screen left to be told on.
  (void)flush();
  const std::string note = stream_.skipped_note();
  if (!note.empty() && options_.note) options_.note("pdf printer: " + note);
}

bool PdfPrinter::open_job_output() {
  try {
    if (!fonts_) fonts_ = std::make_unique<PrinterFonts>();
  } catch (const FontMissing& e) {
    if (options_.note) options_.note(std::string("pdf printer: ") + e.what());
    return false;
  }
  output_ = !target_.empty() && target_[0] == '|' ? open_command_output(target_.substr(1)) : open_file_output(target_);
  if (!output_) return false;
  renderer_ = std::make_unique<PdfRenderer>(*fonts_, [this](const unsigned char* data, std::size_t size) {
    return output_->write(data, size);
  });
  return true;
}

void PdfPrinter::JobSink::begin_page(const Paper& paper) {
  if (p_.failed_) return;
  if (!p_.renderer_ && !p_.open_job_output()) {
    p_.failed_ = true;
    return;
  }
  p_.renderer_->begin_page(paper);
}

void PdfPrinter::JobSink::text(const TextRun& run) {
  if (p_.renderer_ && !p_.failed_) p_.renderer_->text(run);
}

void PdfPrinter::JobSink::end_page() {
  if (!p_.renderer_ || p_.failed_) return;
  p_.renderer_->end_page();
  if (p_.renderer_->failed()) p_.failed_ = true;
}

std::uint8_t PdfPrinter::status() {
  if (job_lost_) {
    // The job just ended could not be completed: the next look at the printer reports it.
    job_lost_ = false;
    return prnstatus::kIoError;
  }
  return failed_ ? prnstatus::kIoError : prnstatus::kReady;
}

std::uint8_t PdfPrinter::send(std::uint8_t byte) {
  return send_while_ready(std::span<const std::uint8_t>(&byte, 1)) == 1 ? status() : prnstatus::kIoError;
}

std::size_t PdfPrinter::send_while_ready(std::span<const std::uint8_t> bytes) {
  if (failed_ || bytes.empty()) return 0;
  if (!job_open_) {
    job_open_ = true;
    stream_.set_auto_line_feed(options_.auto_line_feed());
  }
  stream_.feed(bytes);
  return bytes.size();
}

void PdfPrinter::end_job() {
  stream_.end_job();
  if (renderer_) {
    const bool whole = !failed_ && renderer_->finish();
    renderer_.reset();
    if (whole && output_->commit()) {
      if (const std::string name = output_->committed_name(); !name.empty()) files_.push_back(name);
    } else {
      output_->abandon();
      failed_ = true;
    }
    output_.reset();
  }
  job_open_ = false;
}

std::uint8_t PdfPrinter::flush() {
  if (job_open_) {
    end_job();
    // A failed job is given up; the next one tries the printer afresh.
    if (failed_) job_lost_ = true;
    failed_ = false;
  }
  return job_lost_ ? prnstatus::kIoError : prnstatus::kReady;
}

std::unique_ptr<Printer> make_pdf_printer(std::string_view device) {
  if (!device.starts_with(kPdfPrefix)) return nullptr;
  PdfPrinter::Options options;
  options.paper = choose_paper(environment_settings());
  options.auto_line_feed = [] { return auto_line_feed_in("."); };
  options.note = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
  return std::make_unique<PdfPrinter>(std::string(device.substr(kPdfPrefix.size())), std::move(options));
}

}  // namespace qs::pdf
