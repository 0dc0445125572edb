// The one way the suite's writers replace a file: card files and the MASTER FILES, the holding
// file, PRNPARAM.CFS, Zipcount.cfs, documents, imports, exports and extracts, tourny.sch and
// cfdtool's outputs. The new version is written beside the target, in the target's real directory
// (through a symbolic link: the directory of the file it points to), flushed, renamed over the
// target in one step and the directory flushed, so that a crash leaves one whole version or the
// other and the link stays a link. A writable target keeps its permission bits and, where this
// program may give it, its owner. A target this user may not write (its permission bits, or a
// read-only disk, which the disk-error handler reports as write protected) is refused before
// anything is written and stays as it was; so does every target when a step fails, and the
// scratch file goes.
//
// The scratch file is made by the writer itself, exclusively (Disk::create): a name that is taken,
// by a file or a link planted there, is passed over for one no one can guess beside it
// ("NAME-K3J9A1.$$$"), never followed, emptied or removed; only the file this disk made is given
// the target's bits and owner and renamed into place.
//
// Writers either hand over the bytes whole (write_new_version) or write the scratch file
// themselves through a file slot (begin_new_version, then put_new_version_in_place or
// drop_new_version).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/disk.h"

namespace qs::cardstore {

struct NewVersion {
  std::string target;        // the name as the program gave it
  std::string place;         // the path the new version takes: the target with its links followed
  std::string scratch;       // the path it is written under first, beside `place`
  bool target_exists = false;
  std::uint32_t mode = 0;    // the target's permission bits (a new file's: 0666 less the umask),
                             // and its owner and group, to keep
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
};

// Looks at the target before anything is written. A target that is there but is no regular file,
// that this user may not write, or that is a symbolic link neither this user's nor the
// directory owner's (FileInfo::link_trusted), is refused with doserr::kAccessDenied; on a read-only disk the
// disk-error handler shows its write-protect message (a key tries again) and the result is
// doserr::kFailOnCritical when the user gives up. Otherwise `v` names the scratch file, which the
// writer makes with create: `scratch_leaf` in the target's real directory, or another name beside
// it when that one is taken (this user's own file left there by a killed run is removed first).
DosStatus begin_new_version(Disk& disk, std::string_view target, std::string_view scratch_leaf, NewVersion& v);

// The scratch file is written and closed: it reaches the disk, takes the target's permission bits
// and owner, and is renamed over the target; the directory is flushed. On failure the scratch
// file is removed and the target is as it was.
DosStatus put_new_version_in_place(Disk& disk, const NewVersion& v);

// Removes the scratch file of a new version that is given up.
void drop_new_version(Disk& disk, const NewVersion& v);

// The whole of it for bytes held in memory. A disk too full for them gives doserr::kShortWrite
// (the caller shows the full-disk message); the target stays as it was.
DosStatus write_new_version(Disk& disk, std::string_view target, std::string_view scratch_leaf,
                            std::span<const std::uint8_t> bytes);

// A scratch leaf for `target`: its name with the extension "$$$" (RENEWAL.LTR -> RENEWAL.$$$).
std::string scratch_leaf_for(std::string_view target);

}  // namespace qs::cardstore
