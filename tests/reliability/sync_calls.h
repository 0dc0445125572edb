// The fsync and rename calls the test process makes, as the system sees them: a recording that
// lies under the disk interface and its fault-injecting wrapper, so that it shows what truly
// reached the kernel. The crash matrix holds every rename of a writer's run to the end against
// it: the renamed file flushed before, its directory flushed after. A process kill keeps the
// page cache, so no kill can show a missing flush; only the order of the calls can.
//
// The test program's own fsync, fdatasync and rename stand in front of the C library's (they
// call it in turn), and note each call while a recording is on. One recording at a time.
#pragma once

#include <string>
#include <vector>

namespace qs::reliability {

struct SyncCall {
  enum Kind { FileFlush, DirectoryFlush, Rename } kind;
  std::string path;  // the file or directory flushed, or the name renamed (real paths)
  std::string to;    // for a rename: the new name
};

class SyncCallRecording {
 public:
  SyncCallRecording();
  ~SyncCallRecording();
  SyncCallRecording(const SyncCallRecording&) = delete;
  SyncCallRecording& operator=(const SyncCallRecording&) = delete;
  // The calls so far, in order.
  std::vector<SyncCall> calls() const;
};

// What is wrong with the order of the calls, one line each: a file renamed without a flush
// since it was last renamed (or since the start), a rename not followed by a flush of the new
// name's directory before the next rename or the end.
std::vector<std::string> sync_order_faults(const std::vector<SyncCall>& calls);

}  // namespace qs::reliability
