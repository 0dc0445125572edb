/*
 * Writes a print job's PDF to a file or a printer command, keeps spooled job bytes in a nameless
 * file, and reads the paper size and line feed setting. A file job gathers its bytes under a
 * scratch name; commit() flushes and closes that file, then links it to the first free numbered
 * name. Both outputs end in commit() or abandon(), and their destructors abandon whatever was not
 * committed. The first errno of a file job sticks and makes later writes and commits fail.
 */
#include "platform/pdf_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/posix_system.h"

namespace qs {
namespace {

// Where the auto line feed byte sits in PRNPARAM.CFS: after the entry count and three 64-byte
// entries.
constexpr off_t kAutoLineFeedOffset = 1 + 3 * 64;
constexpr const char* kParameterFile = "PRNPARAM.CFS";

class SpoolFile final : public pdf::JobSpool {
 public:
  // Takes over the descriptor, which the destructor closes.
  explicit SpoolFile(int fd) : fd_(fd) {}
  ~SpoolFile() override { ::close(fd_); }

  void clear() override {
    (void)::ftruncate(fd_, 0);  // size_ is what counts: bytes past it are written over
    size_ = 0;
  }
  // Seeks to size_ first, because clear() resets the count but leaves the descriptor's position
  // where it was. After a short write size_ still counts the bytes that got in, though the result
  // is false.
  bool append(std::span<const std::uint8_t> bytes) override {
    if (::lseek(fd_, static_cast<off_t>(size_), SEEK_SET) < 0) return false;
    const std::size_t n = posix::write_fully(fd_, bytes);
    size_ += n;
    return n == bytes.size();
  }
  std::size_t read(std::uint64_t offset, std::span<std::uint8_t> into) override {
    // pread leaves the position alone. An interrupted call is repeated; an error gives 0, just as
    // the end of the file does.
    for (;;) {
      const ssize_t n = ::pread(fd_, into.data(), into.size(), static_cast<off_t>(offset));
      if (n < 0 && errno == EINTR) continue;
      return n < 0 ? 0 : static_cast<std::size_t>(n);
    }
  }

 private:
  int fd_;
  std::uint64_t size_ = 0;
};

}  // namespace

PdfFileOutput::PdfFileOutput(std::string target) : target_(std::move(target)) {
  const std::size_t slash = target_.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : target_.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
  // For "/tmp/out.pdf" and process 123 the first try is "/tmp/.out.pdf.123-0.part". It sits in the
  // target's directory because link() cannot cross file systems. O_EXCL makes a taken name fail
  // with EEXIST, which moves on to the next attempt; another error ends the loop.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string scratch =
        dir + "." + base + "." + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".part";
    // 0666 less the umask, as any file the user's programs make.
    fd_ = ::open(scratch.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      scratch_ = scratch;
      return;
    }
    if (errno != EEXIST) break;
  }
  error_ = errno;
}

PdfFileOutput::~PdfFileOutput() { abandon(); }

bool PdfFileOutput::fail(int error) {
  if (error_ == 0) error_ = error;
  return false;
}

bool PdfFileOutput::write(const unsigned char* data, std::size_t size) {
  if (error_ != 0 || fd_ < 0) return false;
  int e = 0;
  if (posix::write_fully(fd_, {data, size}, &e) != size) return fail(e);
  return true;
}

bool PdfFileOutput::commit() {
  if (error_ != 0 || fd_ < 0) return false;
  if (::fsync(fd_) != 0) fail(errno);
  // Closed even when fsync failed, so the descriptor is not leaked; fail() keeps the earlier
  // error.
  if (::close(fd_) != 0) fail(errno);
  fd_ = -1;
  if (error_ != 0) return false;
  // link() refuses a name that exists, so a file made meanwhile is never overwritten either.
  for (int n = 1; committed_.empty(); ++n) {
    const std::string name = numbered_name(target_, n);
    if (::link(scratch_.c_str(), name.c_str()) == 0) committed_ = name;
    else if (errno != EEXIST || n >= 99999) return fail(errno);
  }
  ::unlink(scratch_.c_str());
  // Emptied so that the destructor's abandon() finds nothing left to remove.
  scratch_.clear();
  return true;
}

// May be called repeatedly: the descriptor and scratch name are reset, and a committed file stays.
void PdfFileOutput::abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!scratch_.empty()) ::unlink(scratch_.c_str());
  scratch_.clear();
}

std::string PdfFileOutput::why() const { return error_ == 0 ? "" : std::strerror(error_); }

bool PdfCommandOutput::write(const unsigned char* data, std::size_t size) {
  return command_ && command_->write({data, size}) == size;
}

bool PdfCommandOutput::commit() {
  if (!command_) return false;
  const bool done = command_->finish();
  // Dropped whatever finish() said, so a later abandon() has no command to stop.
  command_.reset();
  return done;
}

void PdfCommandOutput::abandon() {
  if (command_) command_->stop();
  command_.reset();
}

std::unique_ptr<pdf::JobSpool> open_spool_file(const std::string& directory) {
  int fd = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) {
    // A file system without unnamed files: a named one, unlinked at once.
    std::string pattern = directory + "/.quillset-spool-XXXXXX";
    // mkostemp writes the chosen name into pattern, which the unlink then needs.
    fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return nullptr;
    ::unlink(pattern.c_str());
  }
  return std::make_unique<SpoolFile>(fd);
}

std::string numbered_name(const std::string& target, int n) {
  if (n <= 1) return target;
  const std::size_t slash = target.rfind('/');
  const std::size_t dot = target.rfind('.');
  // A dot counts only after the last slash and not directly behind it: "a.d/out" with n = 2 gives
  // "a.d/out-2", and "a/.pdf" gives "a/.pdf-2".
  const bool has_ext = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  const std::string stem = has_ext ? target.substr(0, dot) : target;
  const std::string ext = has_ext ? target.substr(dot) : "";
  return stem + "-" + std::to_string(n) + ext;
}

pdf::Paper system_paper(const pdf::SettingReader& settings) {
  return pdf::choose_paper(settings, [](const std::string& path) { return posix::read_text_file(path); });
}

bool auto_line_feed_in(const Disk& disk, const std::string& directory) {
  const std::string path = disk.resolve(directory.empty() ? std::string(kParameterFile)
                                                          : directory + "/" + kParameterFile);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::uint8_t b = 0;
  // The offset is 193, so a file under 194 bytes yields n == 0 and the answer is no.
  const ssize_t n = ::pread(fd, &b, 1, kAutoLineFeedOffset);
  ::close(fd);
  return n == 1 && b == 1;
}

}  // namespace qs
