#include "cardstore/new_version.h"

#include <random>

#include "platform/scratch_names.h"

namespace qs::cardstore {
namespace {

std::string directory_part(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return "";
  return path.substr(0, slash + 1);
}

// Another leaf for a scratch name that is taken: "NAME.$$$" becomes "NAME-K3J9A1.$$$", six
// characters no one can guess before the extension.
std::string other_scratch_name(const std::string& scratch) {
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device rd;
  std::string tag = "-";
  for (int i = 0; i < 6; ++i) tag += kChars[rd() % 36];
  const std::size_t leaf = scratch.find_last_of("/\\:") == std::string::npos ? 0 : scratch.find_last_of("/\\:") + 1;
  std::size_t dot = scratch.find_last_of('.');
  if (dot == std::string::npos || dot <= leaf) dot = scratch.size();
  return scratch.substr(0, dot) + tag + scratch.substr(dot);
}

// The scratch file's name: a name that is taken (by a file, a link planted there) is passed over
// for another beside it, never followed, emptied or removed; the writer's create makes it
// exclusively, and refuses a name taken since. A scratch file of this user's own at the name (a
// regular file with one name) is what a killed run of this kind left: it goes first. Writers of
// a data directory hold its lock, and cfdtool's names carry the process, so no run still going
// can be writing it.
DosStatus choose_scratch(Disk& disk, NewVersion& v) {
  std::string name = v.scratch;
  for (int attempt = 0; attempt < 32; ++attempt) {
    FileInfo there;
    DosStatus st = disk.file_info(name, there);
    if (!st) return st;
    if (there.own && attempt == 0) {
      (void)disk.remove(name);
      st = disk.file_info(name, there);
      if (!st) return st;
    }
    if (!there.exists && !there.link) {
      v.scratch = name;
      note_scratch_file(disk.resolve(name));  // a signal on the way removes it
      return DosStatus::ok();
    }
    name = other_scratch_name(v.scratch);
  }
  return DosStatus::error(doserr::kFileExists);
}

}  // namespace

std::string scratch_leaf_for(std::string_view target) {
  std::size_t start = target.find_last_of("/\\:");
  std::string leaf(start == std::string_view::npos ? target : target.substr(start + 1));
  const std::size_t dot = leaf.find_last_of('.');
  if (dot != std::string::npos && dot > 0) leaf.resize(dot);
  if (leaf.empty()) leaf = "NEWFILE";
  return leaf + ".$$$";
}

DosStatus begin_new_version(Disk& disk, std::string_view target, std::string_view scratch_leaf, NewVersion& v) {
  v = NewVersion{};
  v.target = std::string(target);
  FileInfo info;
  DosStatus st = disk.file_info(target, info);
  if (!st) return st;
  // A link is followed only where it is this user's own or the directory owner's: a link a
  // colleague planted in a shared directory would have the write land in a file outside it.
  if (info.link && !info.link_trusted) return DosStatus::error(doserr::kAccessDenied);
  if (!info.link && target.find_first_of("/\\:") == std::string_view::npos) {
    // A plain name of the current directory: the names stay as the program gave them.
    v.place = v.target;
    v.scratch = std::string(scratch_leaf);
  } else {
    v.place = info.real_path.empty() ? disk.resolve(target) : info.real_path;
    v.scratch = directory_part(v.place) + std::string(scratch_leaf);
  }
  v.mode = info.mode;  // for a new file, the bits a new file gets
  if (!info.exists) return choose_scratch(disk, v);
  if (!info.regular) return DosStatus::error(doserr::kAccessDenied);
  // Asking to write is the one test that knows this user, the file's bits and the disk alike: a
  // read-only disk goes to the disk-error handler as a write-protected one.
  FileHandle probe = -1;
  st = disk.open(v.place, OpenMode::Write, probe);
  if (!st) return st;
  (void)disk.close(probe);  // opened only to ask; nothing written
  v.target_exists = true;
  v.owner = info.owner;
  v.group = info.group;
  return choose_scratch(disk, v);
}

DosStatus put_new_version_in_place(Disk& disk, const NewVersion& v) {
  FileHandle h = -1;
  DosStatus st = disk.open(v.scratch, OpenMode::Read, h);
  if (st) {
    // Both where the file system has them: a FAT stick or a network share may refuse either,
    // and only the superuser may give a file away (anyone else keeps the new file as theirs).
    (void)disk.set_mode(h, v.mode);                             // may be refused: see above
    if (v.target_exists) (void)disk.set_owner(h, v.owner, v.group);  // may be refused: see above
    if (st) st = disk.flush(h);
    DosStatus closed = disk.close(h);
    if (st) st = closed;
  }
  // The replace flushes the directory, so the new name survives a crash.
  const std::string scratch_path = disk.resolve(v.scratch);
  if (st) st = disk.replace(v.scratch, v.place);
  if (!st) drop_new_version(disk, v);
  forget_scratch_file(scratch_path);
  return st;
}

// A scratch file that will not go is created afresh by the next writer: nothing reads it.
void drop_new_version(Disk& disk, const NewVersion& v) {
  const std::string path = disk.resolve(v.scratch);
  (void)disk.remove(v.scratch);
  forget_scratch_file(path);
}

DosStatus write_new_version(Disk& disk, std::string_view target, std::string_view scratch_leaf,
                            std::span<const std::uint8_t> bytes) {
  NewVersion v;
  DosStatus st = begin_new_version(disk, target, scratch_leaf, v);
  if (!st) return st;
  FileHandle h = -1;
  st = disk.create(v.scratch, h);
  if (!st) return st;
  std::size_t written = 0;
  st = disk.write(h, bytes.data(), bytes.size(), written);
  if (st && written < bytes.size()) st = DosStatus::error(doserr::kShortWrite);
  DosStatus closed = disk.close(h);
  if (st) st = closed;
  if (!st) {
    drop_new_version(disk, v);
    return st;
  }
  return put_new_version_in_place(disk, v);
}

}  // namespace qs::cardstore
