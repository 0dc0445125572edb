// Writing a whole card file without ever writing it in place: the header and the blocks (200
// cards each, only the last one short) go to a hidden temporary file beside the target, which is
// flushed to the disk and then renamed over the target in one step. Until that step the target
// is untouched; if anything fails the temporary file is removed. Used by import and vcard in.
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

// The name of the temporary file beside `path`.
std::string temporary_name_beside(const std::string& path);

}  // namespace qs::cfdtool
