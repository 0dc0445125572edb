#include "cfdtool/sort_command.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <ostream>

#include "cardstore/card_sort.h"
#include "cardstore/file_slot.h"
#include "platform/batch_machine.h"
#include "cfdtool/batch_notices.h"
#include "cfdtool/card_file_scan.h"
#include "cfdtool/card_file_write.h"
#include "cfdtool/commands.h"
#include "cfdtool/plain_name.h"
#include "cfdtool/sort_report.h"
#include "cfdtool/system_words.h"

namespace qs::cfdtool {

using namespace qs::cardstore;

namespace {

// The word is first folded by plain_name, so the table's names must be in that form: "Last-Name"
// becomes "lastname" and matches, while an entry spelled with a hyphen never would. Several names
// may lead to one key.
std::optional<SortKey> key_named(std::string_view word) {
  struct Name {
    const char* name;
    SortKey key;
  };
  static const Name kNames[] = {
      {"zipcode", SortKey::Zipcode}, {"zip", SortKey::Zipcode},       {"state", SortKey::State},
      {"city", SortKey::City},       {"company", SortKey::Company},   {"lastname", SortKey::LastName},
      {"last", SortKey::LastName},   {"title", SortKey::Title},       {"firstname", SortKey::FirstName},
      {"first", SortKey::FirstName}, {"mi", SortKey::Middle},         {"middle", SortKey::Middle},
      {"address", SortKey::Address}, {"street", SortKey::Address},    {"refcode", SortKey::RefCode},
      {"ref", SortKey::RefCode},     {"refnr", SortKey::RefCode},     {"phone", SortKey::Phone},
      {"phonenrs", SortKey::Phone},  {"date1", SortKey::Date1},       {"date2", SortKey::Date2},
      {"update", SortKey::Update},   {"updated", SortKey::Update}};
  std::string f = plain_name(word);
  for (const Name& n : kNames) {
    if (f == n.name) return n.key;
  }
  return std::nullopt;
}

}  // namespace

std::optional<SortDescriptor> parse_sort_keys(const std::vector<std::string>& words, std::string& error) {
  // Zero marks a field that is not a key, which is why priorities start at 1. "zipcode,last-name"
  // sets Zipcode to 1 and LastName to 2 and leaves the rest at 0.
  SortDescriptor d{};
  int next = 1;
  for (const std::string& w : words) {
    std::size_t at = 0;
    while (at <= w.size()) {
      std::size_t comma = w.find(',', at);
      std::string name = w.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
      // After the last piece the position goes past the end, which stops the loop. For "zip," it
      // becomes 4, equal to the size, so one more round finds an empty name and skips it.
      at = comma == std::string::npos ? w.size() + 1 : comma + 1;
      if (name.empty()) continue;
      auto k = key_named(name);
      if (!k) {
        error = "unknown sort key '" + name + "'";
        return std::nullopt;
      }
      // The check is on the key, not the spelling, so "zip,zipcode" is refused as well.
      if (d[*k]) {
        error = "sort key '" + name + "' named twice";
        return std::nullopt;
      }
      d[*k] = static_cast<std::uint8_t>(next++);
    }
  }
  // Reached with words that hold only commas or nothing, such as "--keys=".
  if (next == 1) {
    error = "no sort key named";
    return std::nullopt;
  }
  return d;
}

int run_sort_command(Machine& caller, const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                     const std::function<std::string(const std::string&)>& path_of,
                     const std::function<bool(const std::string& dir)>& lock_directory) {
  auto usage = [&](const std::string& why) {
    err << "cfdtool: sort: " << why << "\nTry 'cfdtool --help' for more information.\n";
    return kExitUsage;
  };
  std::string file, dropped_file;
  std::vector<std::string> keys;
  bool standard = false, have_keys = false;
  bool options = true;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (options && a == "--") {  // the rest is the file, whatever its name looks like
      options = false;
    } else if (!options) {
      if (!file.empty()) return usage("one card file at a time");
      file = a;
    } else if (a == "--dropped") {
      if (i + 1 >= args.size()) return usage("--dropped needs the file to write the cards kept once into");
      dropped_file = args[++i];
    } else if (a.rfind("--dropped=", 0) == 0) {
      dropped_file = a.substr(10);
    } else if (a == "--standard") {
      standard = true;
    } else if (a == "--keys") {
      if (i + 1 >= args.size()) return usage("--keys needs the keys, e.g. --keys last-name,first-name");
      have_keys = true;
      keys.push_back(args[++i]);
    } else if (a.rfind("--keys=", 0) == 0) {
      have_keys = true;
      keys.push_back(a.substr(7));
    } else if (a.size() > 1 && a[0] == '-') {
      return usage("unknown option '" + a + "'");
    } else if (file.empty()) {
      file = a;
    } else {
      return usage("one card file at a time");
    }
  }
  if (file.empty()) return usage("no card file named");
  if (file == "-") return usage("a card file is sorted where it lies; standard input cannot be");
  if (standard == have_keys) return usage("name the keys with --keys, or say --standard");
  SortDescriptor order = kStandardSortOrder;
  if (have_keys) {
    std::string error;
    auto d = parse_sort_keys(keys, error);
    if (!d) return usage(error);
    order = *d;
  }
  auto problem = [&](const std::string& what) {
    err << "cfdtool: " << file << ": " << what << "\n";
    return kExitProblem;
  };

  // The sort runs in the file's own directory, so that its new version and any scratch files
  // are written beside it and the new version can be renamed over it.
  std::string path = path_of(file);
  std::size_t slash = path.find_last_of('/');
  std::string dir = slash == 0 ? "/" : path.substr(0, slash);
  std::string leaf = path.substr(slash + 1);
  if (leaf.size() > kSlotNameMax) return problem("the name is longer than the 32 characters a card file's name may have");
  int master = master_digit_of(leaf);
  if (master >= 0 && order != kStandardSortOrder) {
    return problem("a MASTER FILE keeps the standard sort order; sort it with --standard");
  }
  // Not under a program of the suite that holds the directory: it may be changing the file.
  if (!lock_directory(dir)) return kExitProblem;

  // The report of the cards kept once goes into a new file: one already there is left alone.
  if (!dropped_file.empty() && dropped_file != "-") {
    FileInfo info;
    if (caller.disk().file_info(path_of(dropped_file), info) && (info.exists || info.link)) {
      err << "cfdtool: " << dropped_file << ": already exists; nothing sorted (name a new file for --dropped)\n";
      return kExitProblem;
    }
  }

  // The caller's machine when it already works in that directory (a test's disk), else one
  // of the sort's own there.
  std::optional<BatchMachine> own;
  Machine& m = caller.disk().current_directory() == dir ? caller : own.emplace(dir);
  // A damaged file is named precisely and left alone. A file the sort holds in memory has its
  // blocks walked by the sort itself, which refuses any but the usual layout before it writes
  // anything, and only then is the file scanned to name the fault; a larger one's block counts
  // are read first. Either way the sort reads the cards only once.
  const std::uint64_t size = m.disk().file_size(path).value_or(0);
  const bool sorted_in_memory = size <= kHeaderSize || size - kHeaderSize <= default_sort_budget(m);
  {
    CardFileScan scan = sorted_in_memory ? scan_card_file_header(m.disk(), path) : scan_card_file_structure(m.disk(), path);
    if (scan.problem) return problem(*scan.problem);
  }
  BatchNotices notices;
  FileSlotTable slots(m, notices);
  slots.set_name(slot::kCardFile, leaf);
  // Not TEMPFILE.CFD: one left behind by the suite may be the only copy of something.
  slots.set_name(slot::kTemp, scratch_leaf());
  remove_stale_scratch_files(dir);
  if (DosStatus st = slots.open(slot::kCardFile); !st) return problem(system_words(st));
  if (DosStatus st = slots.read_header(slot::kCardFile); !st) return problem("not a card file");
  // The old version stays open: unless the sort itself saw the damaged cards it carried through
  // and the cards it kept once (a file sorted in memory), it is read again for them once the new
  // one has taken its name.
  const int old_version = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct CloseOld {
    int fd;
    ~CloseOld() {
      if (fd >= 0) ::close(fd);
    }
  } close_old{old_version};
  CardSortSeen seen;
  CardSortOptions sort_options;
  sort_options.seen = &seen;
  sort_options.usual_layout_only = true;
  CardSortResult r = sort_card_file(slots, slot::kCardFile, order, sort_options);
  slots.close_quietly(slot::kCardFile);  // the sort wrote a new version; this one was only read
  switch (r.stop) {
    case CardSortStop::None: break;
    case CardSortStop::NotCardFile: {
      CardFileScan scan = scan_card_file_structure(m.disk(), path);
      return problem(scan.problem ? *scan.problem : "a block is damaged; the file is as it was (see cfdtool check)");
    }
    case CardSortStop::DiskFull: return problem("the disk is full; the file is as it was");
    case CardSortStop::FileCut:
      return problem("the file was cut short by another program while it was sorted; nothing was written over it");
    case CardSortStop::DiskError:
      if (r.dos_code == doserr::kAccessDenied) return problem("Permission denied: the file or its directory is read-only; the file is as it was");
      return problem("disk error " + std::to_string(r.dos_code) + " while sorting; the file is as it was");
  }
  out << file << ": " << r.cards_written << (r.cards_written == 1 ? " card" : " cards") << " sorted by "
      << describe_order(order);
  if (r.cards_read > r.cards_written) out << "; " << (r.cards_read - r.cards_written) << " same card(s) kept once";
  out << "\n";
  out.flush();

  const bool kept_once = r.cards_read > r.cards_written;
  SortReport report;
  if (seen.filled) report = sort_report_of(seen);
  else if (old_version >= 0) report = examine_sort_input(m.disk(), "/proc/self/fd/" + std::to_string(old_version), kept_once);
  else report.problem = "cannot be read again to name the damaged cards and the cards kept once";
  bool ok = true;
  for (const std::string& d : report.damaged) {
    err << "cfdtool: " << file << ": " << d << "; carried into the sorted file as it was\n";
    ok = false;
  }
  if (report.problem) {
    err << "cfdtool: " << file << ": sorted, but the file as it was " << *report.problem << "\n";
    ok = false;
  }
  // Each card dropped as the same card as another is named with the one kept: on standard error,
  // or in the file --dropped names.
  std::string lines;
  for (const DroppedCard& d : report.dropped) lines += file + ": " + describe_dropped(d) + "\n";
  if (dropped_file.empty() || dropped_file == "-") {
    for (const DroppedCard& d : report.dropped) err << "cfdtool: " << file << ": " << describe_dropped(d) << "\n";
  } else if (!report.dropped.empty()) {
    const std::string dropped_path = path_of(dropped_file);
    const int fd = ::open(dropped_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    bool written = fd >= 0;
    for (std::size_t at = 0; written && at < lines.size();) {
      const ssize_t w = ::write(fd, lines.data() + at, lines.size() - at);
      written = w > 0;
      at += w > 0 ? static_cast<std::size_t>(w) : 0;
    }
    if (fd >= 0 && ::close(fd) != 0) written = false;
    if (!written) {
      err << "cfdtool: " << dropped_file << ": cannot be written (" << std::strerror(errno) << "); the cards kept once:\n";
      for (const DroppedCard& d : report.dropped) err << "cfdtool: " << file << ": " << describe_dropped(d) << "\n";
      ok = false;
    }
  }
  return ok ? kExitOk : kExitProblem;
}

}  // namespace qs::cfdtool
