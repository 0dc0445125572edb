// The real disk: the DOS file services over POSIX files, relative to the disk's current
// directory. Every machine backend that works on real files (the terminal, the headless machine
// of the tests, cfdtool's batch machine) holds one; nothing else in the suite calls the POSIX
// file functions.
#pragma once

#include <map>
#include <set>
#include <string>

#include "platform/disk.h"

namespace qs {

// Whether a change of directory is the process's own (the terminal: the programs it starts
// inherit it) or only the disk's (the headless machine, which starts its children in it).
enum class DirectoryChanges { DiskOnly, Process };

// Whether every symbolic link from `path` on (none: true) belongs to the user running the
// program, to the owner of the directory it is in or to the superuser: the links a writer
// follows (FileInfo's link_trusted). A colleague's link planted in a shared directory is not
// one of them.
bool links_trusted(const std::string& path);

class PosixDisk final : public Disk {
 public:
  // current_dir: the data directory (absolute); system_dir: drive A:; start_dir: drive C:, the
  // directory the suite was started in (the current directory when not given).
  PosixDisk(std::string current_dir, std::string system_dir, std::string start_dir = {},
            DirectoryChanges changes = DirectoryChanges::DiskOnly);
  ~PosixDisk() override;
  PosixDisk(const PosixDisk&) = delete;
  PosixDisk& operator=(const PosixDisk&) = delete;

  void set_critical_error_handler(CriticalErrorHandler h) override { critical_ = std::move(h); }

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
  DosStatus lock(FileHandle h, unsigned wait_ms, bool& held) override;
  DosStatus close(FileHandle h) override;
  DosStatus map_private(FileHandle h, std::uint64_t offset, std::size_t n, const std::uint8_t*& at) override;
  void unmap_private(const std::uint8_t* at, std::size_t n) override;
  bool map_intact(const std::uint8_t* at, std::size_t n) override;
  DosStatus remove(std::string_view name) override;
  DosStatus rename(std::string_view from, std::string_view to) override;
  DosStatus replace(std::string_view from, std::string_view to) override;
  DosStatus sync_directory(std::string_view name) override;
  bool exists(std::string_view name) override;
  std::optional<std::uint64_t> file_size(std::string_view name) override;
  DosStatus file_info(std::string_view name, FileInfo& info) override;
  DosStatus list_files(std::vector<std::string>& names) override;
  DosStatus list_files_in(std::string_view directory, std::vector<std::string>& names) override;
  DosStatus free_space(std::uint64_t& bytes) override;

  const std::string& current_directory() const override { return cwd_; }
  DosStatus change_directory(std::string_view path) override;
  const std::string& system_directory() const override { return sysdir_; }
  const std::string& start_directory() const override { return startdir_; }

  std::string resolve(std::string_view name) const override;
  std::string handle_name(FileHandle h) const override;

 private:
  struct OpenFile {
    int fd = -1;
    std::string name;
  };
  DosStatus run(const std::function<int()>& attempt) { return with_critical_retries(critical_, attempt); }
  OpenFile* lookup(FileHandle h);
  FileHandle keep(int fd, std::string_view name);
  // The files this disk made in this run, by device and inode: the only ones it empties again,
  // gives bits or an owner, or puts in place.
  bool made_here(int fd) const;
  std::set<std::pair<std::uint64_t, std::uint64_t>> made_;

  std::string cwd_;
  std::string startdir_;
  std::string sysdir_;
  DirectoryChanges changes_;
  CriticalErrorHandler critical_;
  std::map<FileHandle, OpenFile> files_;
  FileHandle next_handle_ = 5;  // 0 to 4 are DOS's standard handles
};

}  // namespace qs
