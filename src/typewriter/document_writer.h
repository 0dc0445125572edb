// Writes a document file so that the copy already on disk is never lost: through the suite's one
// replace routine (cardstore/new_version.h), the new version goes to a scratch file (QSETTYPE.$$$)
// in the document's real directory, is flushed, and then takes the old file's place in one step,
// keeping its permission bits; a document this user may not write is never replaced. Whatever fails, the old file stays as it was and no scratch file is
// left behind. SAVE uses it and turns each outcome into the message that says why; this is the
// one place where the document's bytes reach the disk.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/disk.h"

namespace qs::typewriter {

enum class [[nodiscard]] WriteOutcome {
  Saved,
  PathMissing,   // a directory of the name does not exist
  AccessDenied,  // the directory (or the file) may not be written
  BadName,       // the name cannot be created for another reason
  DiskFull,      // the disk took only part of it
  GaveUp,        // a device error: the disk-error handler has shown it and the user gave up
  WriteFailed,   // writing, flushing or replacing failed otherwise
};

WriteOutcome write_document_file(Disk& disk, const std::string& name, std::span<const std::uint8_t> bytes);

}  // namespace qs::typewriter
