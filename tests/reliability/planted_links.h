// The planted-link matrix: a shared data directory is hostile ground, so for every writer of the
// crash matrix's catalogue, every name it creates (its scratch and new-version files, the new
// files it makes, the holding file, the lock file, the printer file) is taken beforehand by what
// a colleague could put there: a symbolic link to a file outside the directory that only the
// user running the writer may write, a link to a file that is not there yet, and a second name
// (a hard link) of such a file. The links are the colleague's (owned by another user; made
// only where the tests run as the superuser, else only the second names are planted). After the
// run no file outside the directory may have changed in content, bits or owner, none may have
// been made there, and every file the writer may change must be its old or its new version.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "writer_case.h"

namespace qs::reliability {

struct PlantedLinkFigures {
  std::uint64_t names = 0;          // names a writer creates, each planted in turn
  std::uint64_t runs = 0;           // runs with one name planted
  std::uint64_t outside_changed = 0;  // files outside the directory changed or made
  std::uint64_t files_checked = 0;
  std::uint64_t files_broken = 0;
  std::vector<std::string> failures;

  PlantedLinkFigures& operator+=(const PlantedLinkFigures& o);
};

PlantedLinkFigures run_planted_links(const WriterCase& c);

}  // namespace qs::reliability
