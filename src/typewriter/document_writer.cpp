#include "typewriter/document_writer.h"

namespace qs::typewriter {
namespace {

WriteOutcome outcome_of_create(const DosStatus& st) {
  switch (st.code) {
    case doserr::kFileNotFound:
    case doserr::kPathNotFound: return WriteOutcome::PathMissing;
    case doserr::kAccessDenied: return WriteOutcome::AccessDenied;
    case doserr::kFailOnCritical: return WriteOutcome::GaveUp;
    default: return WriteOutcome::BadName;
  }
}

}  // namespace

std::string scratch_name(const std::string& name) {
  std::size_t cut = name.find_last_of("/\\:");
  std::string dir = cut == std::string::npos ? "" : name.substr(0, cut + 1);
  return dir + "QSETTYPE.$$$";
}

WriteOutcome write_document_file(Disk& disk, const std::string& name, std::span<const std::uint8_t> bytes) {
  const std::string scratch = scratch_name(name);
  FileHandle h;
  DosStatus st = disk.create(scratch, h);
  if (!st) return outcome_of_create(st);
  std::size_t written = 0;
  st = disk.write(h, bytes.data(), bytes.size(), written);
  if (st && written == bytes.size()) st = disk.flush(h);
  (void)disk.close(h);
  WriteOutcome failed = WriteOutcome::WriteFailed;
  if (!st) {
    if (st.code == doserr::kFailOnCritical) failed = WriteOutcome::GaveUp;
  } else if (written < bytes.size()) {
    failed = WriteOutcome::DiskFull;
  } else {
    st = disk.replace(scratch, name);
    if (st) return WriteOutcome::Saved;
    if (st.code == doserr::kAccessDenied) failed = WriteOutcome::AccessDenied;
    if (st.code == doserr::kFailOnCritical) failed = WriteOutcome::GaveUp;
  }
  (void)disk.remove(scratch);
  return failed;
}

}  // namespace qs::typewriter
