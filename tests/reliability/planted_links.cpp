#include "planted_links.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>

#include "vocabulary/chain_exit.h"
#include "reference_run.h"
#include "support/temp_dir.h"

namespace qs::reliability {

PlantedLinkFigures& PlantedLinkFigures::operator+=(const PlantedLinkFigures& o) {
  names += o.names;
  runs += o.runs;
  outside_changed += o.outside_changed;
  files_checked += o.files_checked;
  files_broken += o.files_broken;
  failures.insert(failures.end(), o.failures.begin(), o.failures.end());
  return *this;
}

namespace {

// The colleague: the user "nobody".
constexpr uid_t kColleague = 65534;
constexpr gid_t kColleagueGroup = 65534;

enum class Plant { Link, DanglingLink, SecondName };

const char* plant_word(Plant p) {
  switch (p) {
    case Plant::Link: return "a colleague's link to a file outside";
    case Plant::DanglingLink: return "a colleague's link to a file not there yet";
    case Plant::SecondName: return "a second name of a file outside";
  }
  return "";
}

std::string leaf_of(const std::string& name) {
  const std::size_t cut = name.find_last_of("/\\:");
  return cut == std::string::npos ? name : name.substr(cut + 1);
}

// The names the writer creates in its directory: those it asked the disk to create in the run to
// the end, the files it may change that the set-up did not lay out, the holding file, the lock
// file and the printer file.
std::set<std::string> created_names(const WriterCase& c, const Reference& r) {
  test::TempDir dir;
  c.set_up(dir.path());
  std::set<std::string> names;
  auto add = [&](const std::string& n) {
    const std::string leaf = leaf_of(n);
    if (!leaf.empty() && !std::filesystem::exists(std::filesystem::symlink_status(dir.file(leaf)))) names.insert(leaf);
  };
  for (const DiskEvent& e : r.operations) {
    // The sorts' runs have no name (Disk::create_scratch): the one they are asked under only
    // tells them apart.
    const std::string leaf = leaf_of(e.name);
    const bool run = leaf.size() == 12 && leaf.starts_with("SORT") && leaf.ends_with(".$$$");
    if (e.op == DiskOp::Create && !run) add(e.name);
  }
  for (const auto& n : c.files) add(n);
  for (const auto& n : c.scratch) add(n);
  if (!c.journal.empty()) add(c.journal);
  add("QUILLSET.LCK");
  if (c.prints) add("PRINTER.PRN");
  return names;
}

struct OutsideFile {
  std::string bytes;
  mode_t mode = 0;
  uid_t owner = 0;
};

std::map<std::string, OutsideFile> look_outside(const std::string& dir) {
  std::map<std::string, OutsideFile> files;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    struct stat st;
    if (::lstat(e.path().c_str(), &st) != 0) continue;
    const auto b = test::read_file(e.path().string());
    files[e.path().filename().string()] = {std::string(b.begin(), b.end()), st.st_mode, st.st_uid};
  }
  return files;
}

}  // namespace

PlantedLinkFigures run_planted_links(const WriterCase& c) {
  PlantedLinkFigures f;
  const bool superuser = ::geteuid() == 0;
  Reference r = run_reference(c);
  const std::set<std::string> names = created_names(c, r);
  f.names = names.size();
  WriterCase cards = c;
  std::erase_if(cards.files, [](const std::string& n) {
    return n.size() < 4 || (n.substr(n.size() - 4) != ".CFD" && n.substr(n.size() - 4) != ".cfd");
  });
  std::vector<Plant> plants = {Plant::SecondName};
  if (superuser) plants.insert(plants.begin(), {Plant::Link, Plant::DanglingLink});
  for (const std::string& name : names) {
    for (Plant p : plants) {
      const std::string where = c.name + ", " + name + " planted as " + plant_word(p);
      ++f.runs;
      test::TempDir dir, outside;
      c.set_up(dir.path());
      const std::string victim = outside.file("victim-" + name);
      test::write_file(victim, "only the user running the writer may write this\n");
      ::chmod(victim.c_str(), 0600);
      const std::string at = dir.file(name);
      bool planted = false;
      if (p == Plant::SecondName) {
        planted = ::link(victim.c_str(), at.c_str()) == 0;
      } else {
        const std::string to = p == Plant::Link ? victim : outside.file("made-" + name);
        planted = ::symlink(to.c_str(), at.c_str()) == 0 && ::lchown(at.c_str(), kColleague, kColleagueGroup) == 0;
      }
      if (!planted) {
        f.failures.push_back(where + ": could not be planted");
        continue;
      }
      // The directory is a shared one: everyone may write it, as a colleague did.
      ::chmod(dir.path().c_str(), 0777);
      const auto before = look_outside(outside.path());
      {
        WatchingMachine m(dir.path(), &c);
        try {
          c.run(m);
        } catch (const KeysExhausted&) {
        }
      }
      const auto after = look_outside(outside.path());
      for (const auto& [n, file] : after) {
        auto was = before.find(n);
        if (was == before.end()) {
          ++f.outside_changed;
          f.failures.push_back(where + ": " + n + " was made outside the directory");
        } else if (was->second.bytes != file.bytes || was->second.mode != file.mode || was->second.owner != file.owner) {
          ++f.outside_changed;
          f.failures.push_back(where + ": " + n + " outside the directory was changed");
        }
      }
      // What is still planted is the colleague's, not the writer's: it goes before the files are
      // held against their versions (a file the writer refused to make is then not there).
      std::error_code ec;
      if (std::filesystem::is_symlink(std::filesystem::symlink_status(at, ec))) std::filesystem::remove(at, ec);
      struct stat st;
      if (::lstat(at.c_str(), &st) == 0 && st.st_nlink > 1) std::filesystem::remove(at, ec);
      // A writer that refused a planted name may go on its own way (a setting not saved, a
      // printer error): what must hold is that every card file is its old or its new version.
      VersionCheck v = check_versions(cards, r.old_version, r.new_version, take_snapshot(dir.path(), cards),
                                      RunCourse::OwnWay, where);
      f.files_checked += v.files_checked;
      f.files_broken += v.broken.size();
      f.failures.insert(f.failures.end(), v.failures.begin(), v.failures.end());
    }
  }
  return f;
}

}  // namespace qs::reliability
