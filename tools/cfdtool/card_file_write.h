// Writing a whole card file without ever writing it in place: the header and the blocks (200
// cards each, only the last one short) go to a hidden temporary file beside the target, which is
// flushed to the disk and then renamed over the target in one step. Until that step the target
// is untouched; if anything fails the temporary file is removed, and one left by a killed run is
// removed by the next. Used by import and vcard in.
#pragma once

#include <string>
#include <vector>

#include "cardstore/card_file.h"
#include "cardstore/card_record.h"
#include "platform/disk.h"

namespace qs::cfdtool {

// False with `error` set when the file could not be written; the target is then as it was.
bool write_card_file(Disk& disk, const std::string& path, const cardstore::CardFileHeader& header,
                     const std::vector<cardstore::CardRecord>& cards, std::string& error);

// The scratch file of this run, ".cfdtool-PID.CFD": hidden, so that the suite's directory
// listings do not offer it as a file, and named for the process, so that a later run can tell
// it from the scratch file of a run still going.
std::string scratch_leaf();
// The scratch file beside `path`.
std::string temporary_name_beside(const std::string& path);

// Removes from `dir` the scratch files of cfdtool runs whose process is gone (killed runs leave
// them behind): ".cfdtool-PID.CFD", and ".NAME.cfdtool-PID" as earlier versions named them.
// Those of live processes are left alone. Import and sort call it before they write.
void remove_stale_scratch_files(const std::string& dir);

}  // namespace qs::cfdtool
