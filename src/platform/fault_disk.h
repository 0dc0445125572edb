// A disk that wraps another and lets a test break it: fail an operation with an errno (the n-th
// of its kind, or whatever a function decides), cut writes short after a byte budget, report a
// given free space, and count or record what the programs did, in order. The headless machine's
// disk is one of these over the real disk of the test's directory; the crash matrix puts its
// kill points in the inject function. Failures it makes go through the same critical-error rule
// as real ones, so a write-protect retry behaves as on a real diskette.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/disk.h"

namespace qs {

// One operation as the wrapper saw it: what, on which name (as the program gave it, or the name
// an open handle was opened with), and the errno it was failed with (0: passed on).
struct DiskEvent {
  DiskOp op;
  std::string name;
  int injected = 0;
  friend bool operator==(const DiskEvent&, const DiskEvent&) = default;
};

// A failure planned ahead: the `nth` (from 1) operation `op`, counting only those on `name`
// when one is given, fails with `error`.
struct PlannedFailure {
  DiskOp op;
  int nth = 1;
  int error = 0;
  std::string name;
  int seen = 0;  // matching operations so far
};

struct DiskFaults {
  // Sees every operation before it runs and returns the errno to fail it with, or 0.
  std::function<int(DiskOp op, const std::string& name)> inject;
  // A planted fault: an operation this returns true for is passed over as if the program had
  // never asked for it (a flush left out): it reports success, reaches neither the disk nor
  // `inject`, and is not recorded. Close excepted: a handle is always let go.
  std::function<bool(DiskOp op, const std::string& name)> pass_over;
  std::vector<PlannedFailure> planned;
  std::optional<std::int64_t> write_budget;  // bytes still writable before writes come up short
  std::optional<std::uint64_t> free_space;
  std::map<std::string, int> reads;          // read calls per file name as opened
  int writes = 0;                            // write calls so far
  // With `record` set, every operation is appended to `recorded` in the order it came.
  bool record = false;
  std::vector<DiskEvent> recorded;

  // Plans the n-th `op` (on `name`, if given) to fail with `error`.
  void fail(DiskOp op, int nth, int error, std::string name = {}) {
    planned.push_back({op, nth, error, std::move(name), 0});
  }
};

class FaultInjectingDisk final : public Disk {
 public:
  explicit FaultInjectingDisk(Disk& inner) : inner_(inner) {}

  DiskFaults& faults() { return faults_; }
  Disk& inner() { return inner_; }

  void set_critical_error_handler(CriticalErrorHandler h) override;

  DosStatus create(std::string_view name, FileHandle& h) override;
  DosStatus create_scratch(std::string_view name, FileHandle& h) override;
  DosStatus open(std::string_view name, OpenMode mode, FileHandle& h) override;
  DosStatus open_no_follow(std::string_view name, OpenMode mode, FileHandle& h) override;
  DosStatus read(FileHandle h, void* buf, std::size_t n, std::size_t& got) override;
  DosStatus write(FileHandle h, const void* buf, std::size_t n, std::size_t& written) override;
  DosStatus seek(FileHandle h, std::int64_t offset, SeekFrom from, std::uint64_t& pos) override;
  DosStatus truncate(FileHandle h, std::uint64_t length) override;
  DosStatus flush(FileHandle h) override;
  DosStatus set_mode(FileHandle h, std::uint32_t mode) override;
  DosStatus set_owner(FileHandle h, std::uint32_t owner, std::uint32_t group) override;
  DosStatus lock(FileHandle h, unsigned wait_ms, bool& held) override { return inner_.lock(h, wait_ms, held); }
  DosStatus close(FileHandle h) override;
  // Mapped by the inner disk only while nothing is planned to fail, be passed over or be
  // recorded; otherwise the caller reads, and the faults act on its reads.
  DosStatus map_private(FileHandle h, std::uint64_t offset, std::size_t n, const std::uint8_t*& at) override;
  void unmap_private(const std::uint8_t* at, std::size_t n) override { inner_.unmap_private(at, n); }
  bool map_intact(const std::uint8_t* at, std::size_t n) override { return inner_.map_intact(at, n); }
  DosStatus remove(std::string_view name) override;
  DosStatus rename(std::string_view from, std::string_view to) override;
  DosStatus replace(std::string_view from, std::string_view to) override;
  DosStatus sync_directory(std::string_view name) override;
  bool exists(std::string_view name) override { return inner_.exists(name); }
  std::optional<std::uint64_t> file_size(std::string_view name) override { return inner_.file_size(name); }
  DosStatus file_info(std::string_view name, FileInfo& info) override { return inner_.file_info(name, info); }
  DosStatus list_files(std::vector<std::string>& names) override;
  DosStatus list_files_in(std::string_view directory, std::vector<std::string>& names) override;
  DosStatus free_space(std::uint64_t& bytes) override;

  const std::string& current_directory() const override { return inner_.current_directory(); }
  DosStatus change_directory(std::string_view path) override { return inner_.change_directory(path); }
  const std::string& system_directory() const override { return inner_.system_directory(); }
  const std::string& start_directory() const override { return inner_.start_directory(); }
  std::string resolve(std::string_view name) const override { return inner_.resolve(name); }
  std::string handle_name(FileHandle h) const override { return inner_.handle_name(h); }

 private:
  // The errno this attempt at `op` is to fail with (0: let it run); notes it when recording.
  int injected(DiskOp op, const std::string& name);
  // Runs op through the injection: an injected errno takes the critical-error rule, else the
  // inner disk runs it (with the rule of its own).
  DosStatus run(DiskOp op, const std::string& name, const std::function<DosStatus()>& pass_on);

  Disk& inner_;
  CriticalErrorHandler critical_;
  DiskFaults faults_;
};

}  // namespace qs
