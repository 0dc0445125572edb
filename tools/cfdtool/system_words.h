// A failed file operation told in the system's words ("No such file or directory",
// "Permission denied"), as every Linux program tells it, for the DOS result the disk layer gives.
#pragma once

#include <string>

#include "platform/disk.h"

namespace qs::cfdtool {

std::string system_words(const DosStatus& status);

}  // namespace qs::cfdtool
