// SAVE (F1 in the services menu): asks for the name, asks before replacing a file already on
// file, and writes the document file. Before it replaces a file it asks once more when the file
// has changed on disk since this run read or wrote it, or when the document holds only part of
// it. A save that fails says why with the suite's disk messages, creates nothing, leaves the file
// on disk as it was, and keeps the document unsaved: a missing directory shows the file-not-found
// message and a key asks for the name again; a directory's name shows "FILE NAME INVALID"; a
// directory or file that may not be written shows the write-protect message, after which a key
// tries again and ESC gives up; a full disk shows the disk-full message.
#pragma once

#include "typewriter/typewriter.h"

namespace qs::typewriter {

void save_document(Typewriter& tw);

}  // namespace qs::typewriter
