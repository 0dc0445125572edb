// Writing a whole card file without ever writing it in place: the header and the blocks (200
// cards each, only the last one short) go to a hidden scratch file beside the target's real file,
// which the suite's one replace routine flushes and renames over the target in one step, keeping
// its permission bits; a target this user may not write is refused first. Until that step the
// target is untouched; if anything fails the scratch file is removed, and one left by a killed run
// is removed by the next. Used by import and vcard in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cardstore/card_file.h"
#include "cardstore/card_record.h"
#include "cardstore/new_version.h"
#include "platform/disk.h"

namespace qs::cfdtool {

// A card file written card by card (state byte 0), a few megabytes at a time, into the scratch
// file beside `path`, which finish() flushes and renames over `path`. A writer that is not
// finished, or that failed, removes its scratch file; the target is then as it was.
class CardFileWriter {
 public:
  CardFileWriter(Disk& disk, std::string path, const cardstore::CardFileHeader& header);
  ~CardFileWriter();
  CardFileWriter(const CardFileWriter&) = delete;
  CardFileWriter& operator=(const CardFileWriter&) = delete;

  bool put(const cardstore::CardRecord& card);  // false once the file failed (see error())
  bool finish();
  void abandon();
  const std::string& error() const { return error_; }
  std::uint64_t cards() const { return cards_; }

 private:
  static constexpr std::size_t kBatchBlocks = 64;  // about two megabytes a write
  bool write_out();
  Disk& disk_;
  std::string path_;
  cardstore::NewVersion version_;  // the scratch file beside the target, and what it keeps of it
  FileHandle h_ = -1;
  std::vector<std::uint8_t> buffer_;
  std::size_t block_start_ = 0;
  int in_block_ = 0;
  std::uint64_t total_ = 0, cards_ = 0;
  std::string error_;
};

// The same for cards in hand; false with `error` set when the file could not be written.
bool write_card_file(Disk& disk, const std::string& path, const cardstore::CardFileHeader& header,
                     const std::vector<cardstore::CardRecord>& cards, std::string& error);

// The scratch file of this run, ".cfdtool-PID.CFD": hidden, so that the suite's directory
// listings do not offer it as a file, and named for the process, so that a later run can tell
// it from the scratch file of a run still going.
std::string scratch_leaf();

// Removes from `dir` the scratch files of cfdtool runs whose process is gone (killed runs leave
// them behind): ".cfdtool-PID.CFD", and ".NAME.cfdtool-PID" as earlier versions named them.
// Those of live processes are left alone; this process's own name is removed too (called before
// the run makes its own, what is there is a dead run's or was planted). A link there is removed as
// a link. Import and sort call it before they write.
void remove_stale_scratch_files(const std::string& dir);

}  // namespace qs::cfdtool
