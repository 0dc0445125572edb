#include "pdfprinter/pdf_printer.h"

#include <algorithm>

namespace qs::pdf {
namespace {

// The pieces a spooled job is read back in.
constexpr std::size_t kReplayPiece = 64 * 1024;

}  // namespace

void PdfPrinter::KeptBytes::clear() {
  held_.clear();
  if (spool_) spool_->clear();
  spooled_ = 0;
  whole_ = true;
}

void PdfPrinter::KeptBytes::add(std::span<const std::uint8_t> bytes) {
  if (!whole_) return;
  if (held_.size() + bytes.size() <= kHeldInMemory) {
    held_.insert(held_.end(), bytes.begin(), bytes.end());
    return;
  }
  // Past the bound: what is held goes to the spool, and so do bytes too many to be held.
  if (!spool_) spool_ = port_.open_spool();
  auto spill = [this](std::span<const std::uint8_t> b) {
    if (b.empty()) return true;
    if (!spool_ || !spool_->append(b)) return false;
    spooled_ += b.size();
    return true;
  };
  bool kept = spill(held_);
  held_.clear();
  if (kept && bytes.size() > kHeldInMemory) kept = spill(bytes);
  else if (kept) held_.insert(held_.end(), bytes.begin(), bytes.end());
  // A job whose bytes cannot all be kept cannot be printed again; it still prints this once.
  if (!kept) whole_ = false;
}

bool PdfPrinter::KeptBytes::replay(const std::function<void(std::span<const std::uint8_t>)>& feed) {
  if (spooled_ > 0) {
    std::vector<std::uint8_t> piece(kReplayPiece);
    for (std::uint64_t at = 0; at < spooled_;) {
      const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), spooled_ - at));
      const std::size_t got = spool_ ? spool_->read(at, std::span<std::uint8_t>(piece).first(want)) : 0;
      if (got == 0) return false;
      feed(std::span<const std::uint8_t>(piece).first(got));
      at += got;
    }
  }
  if (!held_.empty()) feed(held_);
  return true;
}

PdfPrinter::PdfPrinter(std::unique_ptr<JobPort> port, Options options)
    : port_(std::move(port)), options_(std::move(options)), stream_(sink_, options_.paper, false), kept_(*port_) {}

PdfPrinter::~PdfPrinter() {
  // A job lost at the program's end has no screen left to be told on.
  (void)flush();
  abandon_output();
  const std::string note = stream_.skipped_note();
  if (!note.empty() && options_.note) options_.note("pdf printer: " + note);
  if (!options_.offset_problem.empty() && options_.note) options_.note(options_.offset_problem);
}

bool PdfPrinter::open_job_output() {
  try {
    if (!fonts_) fonts_ = std::make_unique<PrinterFonts>();
  } catch (const FontMissing& e) {
    if (options_.note) options_.note(std::string("pdf printer: ") + e.what());
    return false;
  }
  output_ = port_->open_output();
  if (!output_) return false;
  renderer_ = std::make_unique<PdfRenderer>(
      *fonts_, [this](const unsigned char* data, std::size_t size) { return output_ && output_->write(data, size); },
      options_.offset);
  return true;
}

void PdfPrinter::JobSink::begin_page(const Paper& paper) {
  if (p_.discarding_ || p_.failed_) return;
  if (!p_.renderer_ && !p_.open_job_output()) {
    p_.failed_ = true;
    return;
  }
  p_.renderer_->begin_page(paper);
}

void PdfPrinter::JobSink::text(const TextRun& run) {
  if (p_.renderer_ && !p_.failed_ && !p_.discarding_) p_.renderer_->text(run);
}

void PdfPrinter::JobSink::end_page() {
  if (!p_.renderer_ || p_.failed_ || p_.discarding_) return;
  p_.renderer_->end_page();
  if (p_.renderer_->failed()) p_.failed_ = true;
}

std::uint8_t PdfPrinter::status() { return failed_ || lost_ ? prnstatus::kIoError : prnstatus::kReady; }

std::uint8_t PdfPrinter::send(std::uint8_t byte) {
  return send_while_ready(std::span<const std::uint8_t>(&byte, 1)) == 1 ? status() : prnstatus::kIoError;
}

std::size_t PdfPrinter::send_while_ready(std::span<const std::uint8_t> bytes) {
  if (failed_ || lost_ || bytes.empty()) return 0;
  if (!job_open_) start_job();
  kept_.add(bytes);
  stream_.feed(bytes);
  return bytes.size();
}

void PdfPrinter::start_job() {
  job_open_ = true;
  stream_.set_auto_line_feed(options_.auto_line_feed());
  job_start_.emplace(stream_);
  kept_.clear();
}

bool PdfPrinter::end_job() {
  stream_.end_job();
  job_open_ = false;
  if (!renderer_) return !failed_;  // nothing printed on it, or its output could not be opened
  const bool whole = !failed_ && renderer_->finish();
  renderer_.reset();
  const bool done = whole && output_->commit();
  if (done) {
    if (const std::string name = output_->committed_name(); !name.empty()) files_.push_back(name);
  } else {
    output_->abandon();
  }
  output_.reset();
  return done;
}

void PdfPrinter::abandon_output() {
  // The renderer goes first: ending its PDF still writes to the output.
  renderer_.reset();
  if (output_) output_->abandon();
  output_.reset();
}

std::uint8_t PdfPrinter::flush() {
  if (lost_) return prnstatus::kIoError;
  if (!job_open_) return prnstatus::kReady;
  // A job whose output failed stays open: going on at the message prints it whole, with the
  // rest of the run after it.
  if (failed_) return prnstatus::kIoError;
  if (end_job()) {
    kept_.clear();
    return prnstatus::kReady;
  }
  failed_ = false;
  lost_ = true;
  return prnstatus::kIoError;
}

bool PdfPrinter::print_kept_job(bool and_end_it) {
  abandon_output();
  failed_ = false;
  stream_.restore(*job_start_);
  job_open_ = true;
  const bool read_back = kept_.replay([this](std::span<const std::uint8_t> b) {
    if (!failed_) stream_.feed(b);
  });
  if (!read_back) {
    // The spool did not give the job back: it cannot be printed again.
    forget_job();
    return true;
  }
  if (!and_end_it) return !failed_;
  const bool done = end_job();
  failed_ = false;
  return done;
}

void PdfPrinter::retry() {
  if (!lost_ && !failed_) return;
  if (!kept_.whole() || !job_start_) {
    forget_job();
    return;
  }
  if (lost_) {
    if (print_kept_job(true)) {
      lost_ = false;
      kept_.clear();
    }
    return;
  }
  (void)print_kept_job(false);  // a failure leaves failed_ set: the status shows the error again
}

void PdfPrinter::cancel() { forget_job(); }

void PdfPrinter::forget_job() {
  abandon_output();
  if (job_open_) {
    // The rest of the job's page is ejected into nothing; the printer keeps its modes.
    discarding_ = true;
    stream_.end_job();
    discarding_ = false;
    job_open_ = false;
  }
  kept_.clear();
  failed_ = false;
  lost_ = false;
}

}  // namespace qs::pdf
