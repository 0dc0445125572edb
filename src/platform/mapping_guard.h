// A file mapped to be read may be cut short by another program while it is read; the kernel
// then stops the reading thread with SIGBUS at the first page past the new end. The guard keeps
// the program running instead: a SIGBUS inside a watched mapping puts zero pages over the rest
// of it and marks it cut, so that the one reading finds out before it keeps anything it made of
// those bytes. A SIGBUS anywhere else goes on to the handler there was before.
#pragma once

#include <cstddef>

namespace qs::mapping_guard {

// Starts watching n bytes at `at` (a mapping of a file). False when too many are watched at
// once; the mapping is then read unguarded.
bool watch(const void* at, std::size_t n);
// Stops watching the mapping at `at`; called before it is unmapped.
void forget(const void* at);
// True once a page of the mapping at `at` was found past the end of its file.
bool cut(const void* at);

}  // namespace qs::mapping_guard
