// The one print setting the typewriter needs: the auto line feed byte of PRNPARAM.CFS (file
// offset 193; 1 when the printer feeds a line by itself on carriage return). It is read once at
// start through the printer parameter block; the typewriter never writes the file. A missing
// file reads as 0.
#pragma once

#include "platform/disk.h"

namespace qs::typewriter {

bool read_auto_line_feed(Disk& disk);

}  // namespace qs::typewriter
