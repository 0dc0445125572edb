#include "cfdtool/card_file_write.h"

#include "cardstore/new_version.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "cardstore/card_block_codec.h"
#include "cfdtool/system_words.h"

namespace qs::cfdtool {

using namespace qs::cardstore;

std::string scratch_leaf() { return ".cfdtool-" + std::to_string(::getpid()) + ".CFD"; }

namespace {

// The process a scratch file name stands for, or 0 when the name is no cfdtool scratch file.
pid_t scratch_owner(const std::string& leaf) {
  std::string_view digits;
  std::string_view l(leaf);
  if (l.starts_with(".cfdtool-") && l.ends_with(".CFD")) {
    digits = l.substr(9, l.size() - 13);
    // ".cfdtool-PID-K3J9A1.CFD": the name taken by another file was passed over for this one.
    if (const std::size_t tag = digits.find('-'); tag != std::string_view::npos && digits.size() - tag == 7) {
      digits = digits.substr(0, tag);
    }
  } else if (auto at = l.rfind(".cfdtool-"); l.starts_with(".") && at != std::string_view::npos && at > 0) {
    digits = l.substr(at + 9);
  }
  if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos) return 0;
  return static_cast<pid_t>(std::stol(std::string(digits)));
}

// Signal 0 delivers nothing and only tests that the process exists. EPERM means it does but
// belongs to another user, so its file must stay.
bool process_alive(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

}  // namespace

void remove_stale_scratch_files(const std::string& dir) {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir.empty() ? "." : dir, ec)) {
    std::string leaf = e.path().filename().string();
    pid_t pid = scratch_owner(leaf);
    // This process's own name is no file of this run either: called before the run makes its
    // scratch file, what is there is a dead run's (the process number used again) or was planted.
    if (pid <= 0 || (pid != ::getpid() && process_alive(pid))) continue;
    std::error_code rm;
    // A link is removed as a link: what it names is never touched.
    if (e.is_symlink(rm) || e.is_regular_file(rm)) std::filesystem::remove(e.path(), rm);
  }
}

namespace {

// What a refusal of the shared replace routine says.
std::string refusal(const DosStatus& st) {
  return st.code == doserr::kAccessDenied ? system_words(st) + ": the file or its directory is read-only"
                                          : "cannot write there: " + system_words(st);
}

}  // namespace

CardFileWriter::CardFileWriter(Disk& disk, std::string path, const CardFileHeader& header)
    : disk_(disk), path_(std::move(path)) {
  std::size_t slash = path_.find_last_of('/');
  remove_stale_scratch_files(slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path_.substr(0, slash));
  // Beside the real file (through a link, the file it points to), with its permission bits; a
  // file this user may not write is left as it is.
  if (DosStatus st = begin_new_version(disk_, path_, scratch_leaf(), version_); !st) {
    error_ = refusal(st);
    return;
  }
  DosStatus st = disk_.create(version_.scratch, h_);
  if (!st) {
    h_ = -1;
    error_ = "cannot create the new file beside it: " + system_words(st);
    return;
  }
  buffer_.reserve(kBatchBlocks * kBlockBytes + kHeaderSize);
  buffer_.assign(header.bytes.begin(), header.bytes.end());
}

CardFileWriter::~CardFileWriter() {
  if (h_ >= 0) abandon();
}

void CardFileWriter::abandon() {
  if (h_ >= 0) {
    (void)disk_.close(h_);  // the file goes anyway
    h_ = -1;
    drop_new_version(disk_, version_);
  }
}

bool CardFileWriter::write_out() {
  std::size_t written = 0;
  DosStatus st = disk_.write(h_, buffer_.data(), buffer_.size(), written);
  if (st && written < buffer_.size()) {
    error_ = "the disk is full after " + std::to_string(total_ + written) + " bytes";
  } else if (!st) {
    error_ = "write error: " + system_words(st);
  }
  if (!error_.empty()) {
    abandon();
    return false;
  }
  total_ += buffer_.size();
  buffer_.clear();
  return true;
}

bool CardFileWriter::put(const CardRecord& card) {
  if (h_ < 0) return false;
  if (in_block_ == 0) {
    // The count is not known yet, so two bytes are held for it. Their place is kept as an index
    // because the buffer may move as it grows.
    block_start_ = buffer_.size();
    buffer_.resize(buffer_.size() + 2);
  }
  const std::size_t at = buffer_.size();
  buffer_.insert(buffer_.end(), card.bytes.begin(), card.bytes.end());
  buffer_[at + card_offset::kState] = CARD_STORED;
  ++cards_;
  if (++in_block_ == kCardsPerBlock) {
    put_block_count(buffer_, block_start_, static_cast<std::size_t>(in_block_));
    in_block_ = 0;
    // Writing out only between blocks keeps block_start_ valid: a block's count is filled in
    // before its bytes leave the buffer.
    if (buffer_.size() >= kBatchBlocks * kBlockBytes) return write_out();
  }
  return true;
}

bool CardFileWriter::finish() {
  if (h_ < 0) return false;
  if (in_block_ > 0) put_block_count(buffer_, block_start_, static_cast<std::size_t>(in_block_));
  in_block_ = 0;
  if (!buffer_.empty() && !write_out()) return false;
  DosStatus c = disk_.close(h_);
  h_ = -1;
  if (!c) {
    error_ = "close failed: " + system_words(c);
    drop_new_version(disk_, version_);
    return false;
  }
  // The shared routine flushes the new version, gives it the old one's permission bits, renames
  // it over the target and flushes the directory; on failure it removes it.
  if (DosStatus r = put_new_version_in_place(disk_, version_); !r) {
    error_ = "cannot put the new file in place: " + system_words(r);
    return false;
  }
  return true;
}

bool write_card_file(Disk& disk, const std::string& path, const CardFileHeader& header,
                     const std::vector<CardRecord>& cards, std::string& error) {
  CardFileWriter w(disk, path, header);
  for (const CardRecord& c : cards) {
    if (!w.put(c)) break;
  }
  bool ok = w.error().empty() && w.finish();
  error = w.error();
  return ok;
}

}  // namespace qs::cfdtool
