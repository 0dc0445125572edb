// The scratch files this process has made and not yet put in place or removed, by host path, so
// that a program ended by a signal (SIGTERM, SIGHUP, SIGINT) removes them on its way out: the
// replace routine notes each one it names and lets it go when it is in place or dropped. The
// removal is safe in a signal handler; a name taken meanwhile by a link loses only the link.
#pragma once

#include <string>

namespace qs {

void note_scratch_file(const std::string& path);
void forget_scratch_file(const std::string& path);
// Unlinks every noted path (async-signal-safe).
void remove_noted_scratch_files();
// SIGTERM, SIGHUP and SIGINT remove the noted scratch files and then end the process as the
// signal would have (a batch program: cfdtool).
void remove_scratch_files_on_signals();

}  // namespace qs
