/*
 * Saves a document's bytes by writing a scratch file and then putting it in the old file's place.
 * Each disk status along the way is turned into one outcome for the caller. The replacement is
 * tried only after the write, its byte count and the close have all succeeded; a failure from the
 * write onward drops the scratch version.
 */
#include "typewriter/document_writer.h"

#include "cardstore/new_version.h"

namespace qs::typewriter {
namespace {

constexpr std::string_view kScratchLeaf = "QSETTYPE.$$$";

WriteOutcome outcome_of_create(const DosStatus& st) {
  switch (st.code) {
    case doserr::kFileNotFound:
    case doserr::kPathNotFound: return WriteOutcome::PathMissing;
    case doserr::kAccessDenied: return WriteOutcome::AccessDenied;
    case doserr::kFailOnCritical: return WriteOutcome::GaveUp;
    case doserr::kDiskFull: return WriteOutcome::DiskFull;
    default: return WriteOutcome::BadName;
  }
}

}  // namespace

WriteOutcome write_document_file(Disk& disk, const std::string& name, std::span<const std::uint8_t> bytes) {
  // The suite's one replace routine: beside the real file (through a link, the linked one), with
  // its permission bits; a document this user may not write is refused before anything is made.
  cardstore::NewVersion v;
  DosStatus st = cardstore::begin_new_version(disk, name, kScratchLeaf, v);
  if (!st) return outcome_of_create(st);
  FileHandle h;
  st = disk.create(v.scratch, h);
  if (!st) return outcome_of_create(st);
  std::size_t written = 0;
  st = disk.write(h, bytes.data(), bytes.size(), written);
  DosStatus closed = disk.close(h);
  // The close runs even after a failed write, but its status counts only when all bytes were
  // written, so it cannot hide the earlier error.
  if (st && written == bytes.size()) st = closed;
  WriteOutcome failed = WriteOutcome::WriteFailed;
  if (!st) {
    if (st.code == doserr::kFailOnCritical) failed = WriteOutcome::GaveUp;
    if (st.code == doserr::kDiskFull) failed = WriteOutcome::DiskFull;
  } else if (written < bytes.size()) {
    // A write can report success yet take fewer bytes than asked; that short count is treated as a
    // full disk.
    failed = WriteOutcome::DiskFull;
  } else {
    st = cardstore::put_new_version_in_place(disk, v);
    if (st) return WriteOutcome::Saved;
    if (st.code == doserr::kAccessDenied) failed = WriteOutcome::AccessDenied;
    if (st.code == doserr::kFailOnCritical) failed = WriteOutcome::GaveUp;
    if (st.code == doserr::kDiskFull) failed = WriteOutcome::DiskFull;
  }
  cardstore::drop_new_version(disk, v);
  return failed;
}

}  // namespace qs::typewriter
