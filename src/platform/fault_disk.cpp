/*
 * Puts a layer of planned faults between a program and an inner disk. An operation usually takes
 * its name, or the name behind its handle, to run, which may skip it, fail it through the
 * critical-error rule or hand it to the inner disk. The methods share the plans, counters and byte
 * budget in faults_, so what one call uses up changes what later calls meet. Close and mapping
 * follow paths of their own.
 */
#include "platform/fault_disk.h"

#include <algorithm>

namespace qs {

// Both layers need the handler: this one for injected errors, the inner disk for its own. The copy
// must come first, since the second line moves h away.
void FaultInjectingDisk::set_critical_error_handler(CriticalErrorHandler h) {
  critical_ = h;
  inner_.set_critical_error_handler(std::move(h));
}

int FaultInjectingDisk::injected(DiskOp op, const std::string& name) {
  int err = 0;
  // The loop runs on after a hit so that every matching plan counts this attempt. With plans for
  // writes 1 and 2, the first write fails by the first plan and leaves the second at seen 1, so
  // the next write fails too. If two plans fall due together, the first nonzero error wins and the
  // other is spent.
  for (auto& p : faults_.planned) {
    if (p.op != op || (!p.name.empty() && p.name != name)) continue;
    if (++p.seen == p.nth && err == 0) err = p.error;
  }
  if (err == 0 && faults_.inject) err = faults_.inject(op, name);
  if (faults_.record) faults_.recorded.push_back({op, name, err});
  return err;
}

DosStatus FaultInjectingDisk::run(DiskOp op, const std::string& name, const std::function<DosStatus()>& pass_on) {
  if (faults_.pass_over && faults_.pass_over(op, name)) return DosStatus::ok();
  // A retry the handler asks for is a new attempt, which the injection sees again.
  DosStatus result = DosStatus::ok();
  DosStatus st = with_critical_retries(critical_, [&] {
    int err = injected(op, name);
    // The inner disk's failure is kept in result and not returned as an errno, so this retry loop
    // acts on injected errors alone.
    if (err == 0) result = pass_on();
    return err;
  });
  return st.failed ? st : result;
}

DosStatus FaultInjectingDisk::create(std::string_view name, FileHandle& h) {
  return run(DiskOp::Create, std::string(name), [&] { return inner_.create(name, h); });
}

// Shares the Create count with create, so a plan for the second Create may fall on either.
DosStatus FaultInjectingDisk::create_scratch(std::string_view name, FileHandle& h) {
  return run(DiskOp::Create, std::string(name), [&] { return inner_.create_scratch(name, h); });
}

DosStatus FaultInjectingDisk::open_no_follow(std::string_view name, OpenMode mode, FileHandle& h) {
  return run(DiskOp::Open, std::string(name), [&] { return inner_.open_no_follow(name, mode, h); });
}

DosStatus FaultInjectingDisk::open(std::string_view name, OpenMode mode, FileHandle& h) {
  return run(DiskOp::Open, std::string(name), [&] { return inner_.open(name, mode, h); });
}

DosStatus FaultInjectingDisk::read(FileHandle h, void* buf, std::size_t n, std::size_t& got) {
  // Zeroed first, so a read that is failed or passed over reports no bytes.
  got = 0;
  std::string name = inner_.handle_name(h);
  faults_.reads[name]++;
  return run(DiskOp::Read, name, [&] { return inner_.read(h, buf, n, got); });
}

DosStatus FaultInjectingDisk::map_private(FileHandle h, std::uint64_t offset, std::size_t n, const std::uint8_t*& at) {
  at = nullptr;
  // Plans stay in the list after they have fired, so one planned failure keeps mapping off until
  // the list is emptied.
  if (faults_.inject || faults_.pass_over || !faults_.planned.empty() || faults_.record)
    return DosStatus::error(doserr::kInvalidFunction);
  faults_.reads[inner_.handle_name(h)]++;
  return inner_.map_private(h, offset, n, at);
}

DosStatus FaultInjectingDisk::write(FileHandle h, const void* buf, std::size_t n, std::size_t& written) {
  written = 0;
  std::string name = inner_.handle_name(h);
  faults_.writes++;
  return run(DiskOp::Write, name, [&] {
    std::size_t want = n;
    if (faults_.write_budget) {
      // A negative budget would turn into a huge size when cast, hence the floor of 0. With 10
      // bytes left, two writes of 8 ask for 8 and then 2.
      std::int64_t budget = std::max<std::int64_t>(0, *faults_.write_budget);
      want = std::min<std::size_t>(want, static_cast<std::size_t>(budget));
    }
    DosStatus st = inner_.write(h, buf, want, written);
    if (st && faults_.write_budget) *faults_.write_budget -= static_cast<std::int64_t>(written);
    return st;
  });
}

DosStatus FaultInjectingDisk::seek(FileHandle h, std::int64_t offset, SeekFrom from, std::uint64_t& pos) {
  return run(DiskOp::Seek, inner_.handle_name(h), [&] { return inner_.seek(h, offset, from, pos); });
}

DosStatus FaultInjectingDisk::truncate(FileHandle h, std::uint64_t length) {
  return run(DiskOp::Truncate, inner_.handle_name(h), [&] { return inner_.truncate(h, length); });
}

DosStatus FaultInjectingDisk::flush(FileHandle h) {
  return run(DiskOp::Flush, inner_.handle_name(h), [&] { return inner_.flush(h); });
}

DosStatus FaultInjectingDisk::set_mode(FileHandle h, std::uint32_t mode) {
  return run(DiskOp::SetMode, inner_.handle_name(h), [&] { return inner_.set_mode(h, mode); });
}

DosStatus FaultInjectingDisk::set_owner(FileHandle h, std::uint32_t owner, std::uint32_t group) {
  return run(DiskOp::SetMode, inner_.handle_name(h), [&] { return inner_.set_owner(h, owner, group); });
}

DosStatus FaultInjectingDisk::close(FileHandle h) {
  // Fetched before the close, while the handle still has a name.
  std::string name = inner_.handle_name(h);
  // A failed close still lets the handle go, as POSIX close does, and a retry finds it failed
  // again: what the close could not write is not written by asking once more.
  const int err = injected(DiskOp::Close, name);
  DosStatus st = inner_.close(h);
  if (err == 0) return st;
  // The errno is fixed, so retries neither advance the plans nor add records.
  return with_critical_retries(critical_, [&] { return err; });
}

DosStatus FaultInjectingDisk::remove(std::string_view name) {
  return run(DiskOp::Remove, std::string(name), [&] { return inner_.remove(name); });
}

// Plans match the old name only.
DosStatus FaultInjectingDisk::rename(std::string_view from, std::string_view to) {
  return run(DiskOp::Rename, std::string(from), [&] { return inner_.rename(from, to); });
}

DosStatus FaultInjectingDisk::replace(std::string_view from, std::string_view to) {
  return run(DiskOp::Rename, std::string(from), [&] { return inner_.replace(from, to); });
}

DosStatus FaultInjectingDisk::sync_directory(std::string_view name) {
  return run(DiskOp::SyncDirectory, std::string(name), [&] { return inner_.sync_directory(name); });
}

DosStatus FaultInjectingDisk::list_files(std::vector<std::string>& names) {
  return run(DiskOp::List, inner_.current_directory(), [&] { return inner_.list_files(names); });
}

DosStatus FaultInjectingDisk::list_files_in(std::string_view directory, std::vector<std::string>& names) {
  return run(DiskOp::List, std::string(directory), [&] { return inner_.list_files_in(directory, names); });
}

DosStatus FaultInjectingDisk::free_space(std::uint64_t& bytes) {
  // A preset figure bypasses run, so it is neither counted nor recorded; otherwise the query
  // counts as a List.
  if (faults_.free_space) {
    bytes = *faults_.free_space;
    return DosStatus::ok();
  }
  return run(DiskOp::List, inner_.current_directory(), [&] { return inner_.free_space(bytes); });
}

}  // namespace qs
