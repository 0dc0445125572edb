/*
 * Runs one cfdtool command line and returns its exit status. run_cfdtool takes out --wait, answers
 * --help and --version, and passes the other words to the function of the command. One Context per
 * run goes by reference through these functions and carries the streams, machine, directory lock
 * and copy of standard input. Reading commands build a FileList, scan each file and carry on after
 * a bad one, keeping the failure in ok. Commands that make a card file check the output name, take
 * the lock, then write through a CardFileWriter ended by finish() or abandon().
 */
#include "cfdtool/commands.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>

#include "cardstore/dates.h"
#include "cardstore/file_slot.h"
#include "cardstore/parallel_sort.h"
#include "platform/batch_machine.h"
#include "platform/program_main.h"
#include "cfdtool/card_csv.h"
#include "cfdtool/card_file_scan.h"
#include "cfdtool/card_file_write.h"
#include "cfdtool/card_text_batches.h"
#include "cfdtool/import_pieces.h"
#include "cfdtool/card_vcard.h"
#include "cfdtool/csv.h"
#include "cfdtool/directory_lock.h"
#include "cfdtool/find_command.h"
#include "cfdtool/pdf_command.h"
#include "cfdtool/salvage.h"
#include "cfdtool/sheets_command.h"
#include "cfdtool/sort_command.h"
#include "cfdtool/system_words.h"
#include "cfdtool/text_codec.h"
#include "cfdtool/vdir.h"
#include "quillset_version.h"

namespace qs::cfdtool {

using namespace qs::cardstore;

// The options and limits described here are parsed by hand in the cmd_ functions below, so a
// change to either must be made in both. run_cfdtool appends the machine settings when it prints
// this for --help.
const char* cfdtool_usage() {
  return "Usage: cfdtool COMMAND [ARGUMENTS]\n"
         "Batch access to QUILLSET card files (.CFD) for scripts.\n"
         "\n"
         "Commands:\n"
         "  dump FILE...             the cards as CSV (RFC 4180, UTF-8, a header row)\n"
         "  dump --master [DIR]      the ten MASTER FILES ZIP0000.CFD ... ZIP9090.CFD in order\n"
         "  import CSV OUT.CFD       a new unsorted card file from CSV (columns by header name,\n"
         "                           also as Google, Outlook, Thunderbird and others name them)\n"
         "  vcard out FILE...        the cards as vCard 4.0; also vcard out --master [DIR];\n"
         "                           --vcard-version 3.0 for older address books and phones\n"
         "  vcard out --vdir DIR FILE...  one UID.vcf a card in DIR (for vdirsyncer and khard):\n"
         "                           changed files rewritten, files of cards gone removed\n"
         "  vcard in VCF OUT.CFD     a new unsorted card file from vCards (4.0, 3.0, 2.1);\n"
         "                           also vcard in --vdir DIR OUT.CFD\n"
         "  check FILE...            header, blocks, counts, cards, order and the MASTER FILE\n"
         "                           partition; also check --master [DIR]; -q: problems only\n"
         "  sort FILE --keys KEY,... sort a card file by up to 14 keys, as FILE SORTING does;\n"
         "  sort FILE --standard     or in the standard order of the MASTER FILES\n"
         "                           each card kept once is named on standard error with the\n"
         "                           one kept (--dropped REPORT: in a new file instead)\n"
         "  stat FILE...             cards per file; also stat --master [DIR]\n"
         "  salvage DAMAGED.CFD OUT.CFD  every whole, sound card of a damaged card file into a\n"
         "                           new one, saying what could not be saved (--force: replace\n"
         "                           an OUT.CFD already there)\n"
         "  find CRITERIA FILE...    the cards that meet the criteria, as the suite selects them;\n"
         "                           also find CRITERIA --master [DIR] (the MASTER FILES the\n"
         "                           ZIP range reaches)\n"
         "  pdf PRINTER.PRN OUT.pdf  a saved printer file rendered as PDF pages, as the pdf:\n"
         "                           printer does; --paper letter|a4, --auto-line-feed or\n"
         "                           --no-auto-line-feed (default: PRNPARAM.CFS beside it)\n"
         "                           --force replaces an OUT.pdf already there\n"
         "  sheets [WORDS...]        the label sheets QUILLSET_LABELS can name (LABELSHT.TXT and\n"
         "                           the glabels template database), those holding every word\n"
         "  sheets --test NAME [OUT.pdf]  a test sheet: every cell's outline on the sheet's paper\n"
         "                           (default OUT: sheet-test.pdf, else the next free name), to\n"
         "                           measure the printer's offset; --force replaces an OUT.pdf\n"
         "\n"
         "Find criteria (any together; a range is LOW..HIGH, LOW.., ..HIGH or one value):\n"
         "  --zip RANGE              ZIP codes by their leading digits (--zip 606, --zip 3..4)\n"
         "  --phone RANGE            telephone numbers by their leading digits (--phone 312)\n"
         "  --ref RANGE              Reference Nrs, 0 to 9999\n"
         "  --date RANGE --date-field date1,date2,update   dates (YYYY-MM-DD) in the named fields\n"
         "  one field search: --range A..C (first letter), --wildcard PATTERN (? is any letter),\n"
         "  --exact PATTERN (contained), --approx PATTERN (a letter wrong, missing, doubled or\n"
         "  swapped); blanks, commas and periods are ignored and letter case does not count\n"
         "  --field FIELD,...        the fields searched: address, last-name, first-name, company,\n"
         "                           city, state, comments, title, or all (the default: all but title)\n"
         "  --fold                   letters match without their accents (Ibanez finds Ib\u00e1\u00f1ez)\n"
         "  --format csv|vcard|line  the cards as CSV (the default), vCards or one line a card\n"
         "\n"
         "Sort keys: zipcode, state, city, company, last-name, title, first-name, mi, address,\n"
         "ref-code, phone, date1, date2, update (the first named is compared first).\n"
         "\n"
         "A file to read (not sort's, which is rewritten) may be - for standard input; -- ends\n"
         "the options.\n"
         "\n"
         "CSV columns: title, last_name, first_name, middle, company, address, city, state, zip,\n"
         "phone, comments, date1, date2, updated (dates as YYYY-MM-DD), ref_nr.\n"
         "\n"
         "Options of import and vcard in:\n"
         "  --force, -f              replace OUT.CFD when it exists (without it an existing\n"
         "                           file is left as it is and the command fails)\n"
         "  --dates dmy|mdy|ymd      how dates of three numbers read (1/5/1988 is 1 May in dmy,\n"
         "                           5 January in mdy); without it such a date that reads two\n"
         "                           ways stops the import. ISO dates always read.\n"
         "  --charset NAME           the input's character set when it is not UTF-8\n"
         "                           (windows-1252, ISO-8859-1, ...: any name iconv knows)\n"
         "  --delimiter SEP          import: comma, semicolon or tab (default: found from the\n"
         "                           header row)\n"
         "  --wait SECONDS           how long a directory a program of the suite holds is\n"
         "                           waited for before the command fails (5 seconds)\n"
         "OUT.CFD must be a name the suite's prompts take: at most 31 characters, a name\n"
         "before .CFD, not beginning with ZIP or a dot.\n"
         "\n"
         "A card file is never written in place: the new version is written beside it, flushed\n"
         "and renamed over it in one step.\n"
         "\n"
         "Environment: QUILLSET_TODAY (YYYY-MM-DD) is today for imported cards' date of last\n"
         "update; QUILLSET_SORT_MEMORY (bytes) bounds the cards sorted in memory at once;\n"
         "pdf and sheets --test move the page by QUILLSET_PRINT_OFFSET (X,Y in mm or in, as\n"
         "1.5mm,-0.5mm); sheets reads the template database of QUILLSET_LABEL_TEMPLATES (a\n"
         "directory; default /usr/share/libglabels-3.0/templates).\n"
         "\n"
         "Exit status: 0 all well, 1 a problem found or a command failed (find: also no card\n"
         "matched, as grep), 2 a usage error.\n"
         "  --help     this text\n"
         "  --version  the version\n";
}

namespace {

// Pass it by reference: the destructor closes stdin_copy, so a second copy of the object would
// close the same descriptor again. The streams and the machine belong to the caller and must
// outlive it.
struct Context {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
  std::string cwd;
  Machine& machine;

  // dir becomes cwd, the base path() puts before every relative name; the process's own working
  // directory is not asked.
  Context(std::istream& i, std::ostream& o, std::ostream& e, const std::string& dir, Machine& m)
      : in(i), out(o), err(e), cwd(dir), machine(m) {}
  unsigned lock_wait_seconds = kDefaultLockWaitSeconds;  // --wait
  DirectoryLock lock;                                     // held to the end of the command

  // The data lock of the directory a card file is written in (see directory_lock.h).
  bool lock_directory_of(const std::string& file_path) {
    // file_path must come from path(), so that it holds a slash. "/cards/A.CFD" gives "/cards";
    // for "/A.CFD" the slash is at 0 and the part before it would be empty, hence the special case
    // for the root.
    const std::size_t slash = file_path.find_last_of('/');
    const std::string dir = slash == 0 ? "/" : file_path.substr(0, slash);
    return lock.take(dir, lock_wait_seconds, dir, err);
  }
  // The copy of standard input has no name any more, so closing its last descriptor is what frees
  // its disk space.
  ~Context() {
    if (stdin_copy >= 0) ::close(stdin_copy);
  }

  // An absolute name is kept as it is. With cwd "/" the name "A.CFD" gives "/A.CFD", not
  // "//A.CFD", which keeps the paths comparable as text.
  std::string path(const std::string& p) const {
    if (!p.empty() && p[0] == '/') return p;
    return cwd == "/" ? "/" + p : cwd + "/" + p;
  }
  // The path a card file to read is opened by; "-" is standard input, copied once into a
  // temporary file (the card file readers work on files). The copy is unlinked at once, so that
  // not even a killed run leaves it behind, and read back through /proc/self/fd.
  std::optional<std::string> input_path(const std::string& name) {
    // Returns nullopt only for "-", when the temporary copy cannot be made. Whether a named file
    // exists is found out later by whoever opens it.
    if (name != "-") return path(name);
    // Standard input can be read only once, so a second "-" in the same run finds the copy already
    // made and reads the same cards again.
    if (stdin_copy < 0) {
      // A TMPDIR that is set but empty counts as unset; otherwise the pattern would point into the
      // root directory.
      const char* tmp = std::getenv("TMPDIR");
      std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/cfdtool-stdin-XXXXXX";
      // mkstemp writes the name it chose over the six X's, so it needs the string's own writable
      // buffer, and unlink then gets the real name from the same string.
      int fd = ::mkstemp(pattern.data());
      if (fd < 0) return std::nullopt;
      ::unlink(pattern.c_str());
      char buf[65536];
      bool ok = true;
      // The last, short piece puts the stream into a failed state, so gcount decides and not the
      // stream. 70000 bytes come as 65536, then 4464, then 0, which ends the loop.
      while (ok && in.read(buf, sizeof buf).gcount() > 0) {
        for (std::streamsize at = 0, n = in.gcount(); ok && at < n;) {
          // write may take fewer bytes than it is offered, so the inner loop goes on from at until
          // the whole piece is out. A result of 0 or less ends the copy as failed.
          ssize_t w = ::write(fd, buf + at, static_cast<std::size_t>(n - at));
          ok = w > 0;
          at += w > 0 ? w : 0;
        }
      }
      if (!ok) {
        ::close(fd);
        return std::nullopt;
      }
      // Set only once everything is copied, so a copy cut short, by a full disk for instance, is
      // never read as if it were the whole input.
      stdin_copy = fd;
    }
    // Opening this path gives a new read position at the start of the file, although the
    // descriptor itself stands at the end after the writing. No rewind is needed, even for a
    // second reading.
    return "/proc/self/fd/" + std::to_string(stdin_copy);
  }
  // A file as messages name it.
  static std::string shown(const std::string& name) { return name == "-" ? "stdin" : name; }
  Disk& disk() { return machine.disk(); }
  // Returns the exit status as well, so that a command can leave with one return statement.
  int usage(const std::string& why) {
    err << "cfdtool: " << why << "\nTry 'cfdtool --help' for more information.\n";
    return kExitUsage;
  }
  // Only writes the message. The caller must still set its own ok to false or return kExitProblem,
  // or the run would end with status 0.
  void problem(const std::string& file, const std::string& what) { err << "cfdtool: " << file << ": " << what << "\n"; }

 private:
  // -1 until the first "-" has been copied; the destructor and input_path both test for it.
  int stdin_copy = -1;
};

// The files a command reads: the names given, or with --master the ten MASTER FILES of a
// directory (those that exist).
struct FileList {
  std::vector<std::string> names;  // as the user gave them (for messages)
  // Kept after the names are worked out because stat prints its total line for --master even when
  // a single file, or none, was found.
  bool master = false;
  // Empty when the list can be used. Callers test it before they look at names.
  std::string error;
  bool error_is_usage = true;  // false: a problem with the files (exit 1), not with the command line
};

// Gives status 2 with the hint to --help when the command line was wrong, and status 1 without the
// hint when the directory was.
int file_list_failure(Context& cx, const std::string& command, const FileList& fl) {
  if (fl.error_is_usage) return cx.usage(command + ": " + fl.error);
  cx.err << "cfdtool: " << command << ": " << fl.error << "\n";
  return kExitProblem;
}

// from is the index of the first word after the command: 1 for dump, 2 for "vcard out". Without a
// quiet pointer, -q is refused like any unknown option, which is how only check accepts it.
FileList file_list(Context& cx, const std::vector<std::string>& args, std::size_t from, bool* quiet = nullptr) {
  FileList fl;
  std::vector<std::string> rest;
  bool options = true;
  for (std::size_t i = from; i < args.size(); ++i) {
    // This test comes first so that after "--" even "--master" or "-q" is a file name. A lone "-"
    // has size 1, passes the option test further down and is kept as standard input.
    if (!options) rest.push_back(args[i]);
    else if (args[i] == "--") options = false;
    else if (args[i] == "--master") fl.master = true;
    else if (quiet && (args[i] == "-q" || args[i] == "--quiet")) *quiet = true;
    else if (args[i].size() > 1 && args[i][0] == '-') {
      fl.error = "unknown option '" + args[i] + "'";
      return fl;
    } else rest.push_back(args[i]);
  }
  if (fl.master) {
    if (rest.size() > 1) {
      fl.error = "--master takes one directory";
      return fl;
    }
    std::string dir = rest.empty() ? "." : rest[0];
    std::error_code ec;
    // The form with an error_code answers false when the directory cannot be examined; the form
    // without one would throw.
    if (!std::filesystem::is_directory(cx.path(dir), ec)) {
      fl.error = "--master: '" + dir + "' is not a directory";
      fl.error_is_usage = false;
      return fl;
    }
    // A MASTER FILE that does not exist holds no cards.
    for (int d = 0; d <= 9; ++d) {
      // The current directory is left out of the name so that messages say ZIP0000.CFD and not
      // ./ZIP0000.CFD, while --master cards gives cards/ZIP0000.CFD.
      std::string name = (dir == "." ? "" : dir + "/") + master_file_name(d);
      if (cx.disk().exists(cx.path(name))) fl.names.push_back(name);
    }
    // The list may be empty without an error: a directory that holds none of the ten files counts
    // as holding no cards, and stat then prints a total of 0.
    return fl;
  }
  // With error_is_usage still true this ends as a usage error. Without it a command given no file
  // would do nothing and report success.
  if (rest.empty()) fl.error = "no card file named";
  fl.names = rest;
  return fl;
}

// Reads the cards of every file; damaged files and damaged cards are named and what they held
// before the damage is still handed on. False when any file had a problem.
// The cards are turned into text in batches (see CardTextBatches), which are written out before
// a file's problem is named.
bool for_each_card(Context& cx, const FileList& fl, CardTextBatches& text) {
  bool ok = true;
  for (const std::string& name : fl.names) {
    // A name that cannot be read costs only itself: ok turns false, the loop goes on, and the exit
    // status tells of it at the end.
    auto path = cx.input_path(name);
    if (!path) {
      cx.problem(Context::shown(name), "cannot be copied into a temporary file to be read");
      ok = false;
      continue;
    }
    // A damaged card is written as it reads and named, with its place in the file.
    std::vector<std::string> damaged;
    // Damage is collected and not printed at once, because the card's text may still wait in a
    // batch. The messages follow after flush, so they come behind the cards they speak of.
    CardFileScan scan = scan_card_file(cx.disk(), *path, [&](const CardRecord& c, const CardPlace& at) {
      if (auto damage = card_damage_text(c)) damaged.push_back(card_place_text(at) + ": " + *damage + "; written as it reads");
      text.add(c);
    });
    text.flush();
    for (const std::string& d : damaged) cx.problem(Context::shown(name), d);
    // The damaged card has been written, but the status must still be 1 so that a script does not
    // take the output as sound.
    if (!damaged.empty()) ok = false;
    if (scan.problem) {
      cx.problem(Context::shown(name), *scan.problem);
      ok = false;
    }
  }
  return ok;
}

// Whether every file named can be opened, so that a run that fails at its first file writes
// nothing to standard output (not even a header row); each one that cannot is named.
bool all_openable(Context& cx, const FileList& fl) {
  // Goes through the whole list instead of stopping at the first failure, so one run names every
  // file that is missing. Standard input is left out because input_path copies it only when its
  // turn comes.
  bool ok = true;
  for (const std::string& name : fl.names) {
    if (name == "-") continue;
    FileHandle h = -1;
    DosStatus st = cx.disk().open(cx.path(name), OpenMode::Read, h);
    if (!st) {
      cx.problem(name, system_words(st));
      ok = false;
    } else {
      (void)cx.disk().close(h);  // read only: nothing to lose
    }
  }
  return ok;
}

// The order matters: arguments, then all_openable, then the header row. A script that gets status
// 1 for a missing file has therefore received no output at all.
int cmd_dump(Context& cx, const std::vector<std::string>& args) {
  FileList fl = file_list(cx, args, 1);
  if (!fl.error.empty()) return file_list_failure(cx, "dump", fl);
  if (!all_openable(cx, fl)) return kExitProblem;
  cx.out << csv_lead();
  // The conversion gets only the card and the text to append to. CardTextBatches is given a number
  // of worker threads, so the function must not touch cx or other shared state.
  CardTextBatches text(cx.out, [](const CardRecord& c, std::string& t) { t += csv_record(card_to_csv_row(c)); },
                       worker_threads(cx.machine.processor_count()));
  bool ok = for_each_card(cx, fl, text);
  cx.out.flush();
  return ok ? kExitOk : kExitProblem;
}

// The suite can open only the card files its own prompts take: a name of at most 31
// characters (what the holding file records), ending in .CFD, not beginning with ZIP (the
// MASTER FILES' names), and of characters its prompts can type.
bool refuse_card_file_name(Context& cx, const std::string& out) {
  // Returns true when the name is refused, after naming the reason. For a name without a slash
  // find_last_of gives npos, and npos + 1 wraps round to 0, so the whole name is the leaf.
  std::string leaf = out.substr(out.find_last_of('/') + 1);
  std::size_t dot = leaf.rfind('.');
  std::string ext = dot == std::string::npos ? "" : leaf.substr(dot + 1);
  // Raises only a to z, whatever the locale, so .cfd and .Cfd are accepted like .CFD.
  for (char& ch : ext) ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
  std::string why;
  // Setting bit 0x20 makes an ASCII capital small, so ZIP, zip and Zip all match. This test comes
  // before the one for the ending, so that zip.csv hears about the reserved names first.
  if (leaf.size() >= 3 && (leaf[0] | 0x20) == 'z' && (leaf[1] | 0x20) == 'i' && (leaf[2] | 0x20) == 'p') {
    why = "names beginning with ZIP are kept for the MASTER FILES; import into another card file and add its cards to "
          "the MASTER FILES with the suite";
  } else if (ext != "CFD") {
    // An empty leaf, as in "cards/", has no ending and stops here, which is why the later tests
    // may look at leaf[0].
    why = "a card file's name ends in .CFD, or the suite cannot open it";
  } else if (dot == 0) {
    why = "a card file needs a name before .CFD";
  } else if (leaf[0] == '.') {
    // ".CFD" itself was caught by the test for a dot at 0, so this one is for names such as
    // ".old.CFD".
    why = "a name beginning with a dot is hidden: the suite's directory lists never show it";
  } else if (leaf.size() > kHoldingNameMax) {
    why = "the name has " + std::to_string(leaf.size()) + " characters; the suite's prompts take card file names of at most " +
          std::to_string(kHoldingNameMax);
  } else if (std::any_of(leaf.begin(), leaf.end(), [](char ch) { return ch < 0x20 || ch > 0x7E || ch == '\\' || ch == ':'; })) {
    // Bytes above 0x7E are refused whether char is signed or not: as signed values they are
    // negative and fall under 0x20, as unsigned ones they exceed 0x7E. So a UTF-8 letter with an
    // accent does not pass.
    why = "the name holds characters the suite's prompts cannot type (only ASCII letters, digits and marks, no \\ or :)";
  }
  if (why.empty()) return false;
  cx.problem(message_text(out), why);
  return true;
}

// A command that makes a new file leaves one already there alone unless --force says to replace
// it (a link of that name counts as a file: what it points to is someone's).
bool refuse_existing_output(Context& cx, const std::string& out) {
  // True means refused, with the message written. The link test stands apart from exists, so a
  // link is refused even when its target is gone or is a directory.
  FileInfo info;
  if (!cx.disk().file_info(cx.path(out), info) || !((info.exists && !info.directory) || info.link)) return false;
  cx.problem(message_text(out), "already exists; nothing written (--force replaces it)");
  return true;
}

// The input read a piece at a time into the new card file (see import_in_pieces): warnings as
// they come, and on an error nothing written.
int stream_import(Context& cx, const std::string& name, const std::string& out, ImportFormat format,
                  const ImportOptions& opt) {
  const std::string source = Context::shown(name);
  // Stays -1 for standard input, which is read through cx.in and must not be closed here.
  FileHandle h = -1;
  if (name != "-") {
    DosStatus st = cx.disk().open(cx.path(name), OpenMode::Read, h);
    if (!st) {
      cx.problem(source, system_words(st));
      return kExitProblem;
    }
  }
  // Returns false only for a read error. At the end of a stream a short read sets the fail and end
  // bits, which is normal, so only bad() counts; got then holds what was still read.
  InputSource input = [&](char* into, std::size_t room, std::size_t& got) {
    if (name == "-") {
      got = static_cast<std::size_t>(cx.in.read(into, static_cast<std::streamsize>(room)).gcount());
      return !cx.in.bad();
    }
    return static_cast<bool>(cx.disk().read(h, into, room, got));
  };
  // The file as the import function writes it: kind 'S', unsorted.
  CardFileWriter writer(cx.disk(), cx.path(out), CardFileHeader::make(kKindOther, SortDescriptor{}));
  // put's result goes back to the importer, so a failed write can be noticed while the input is
  // still being read.
  PieceSink sink{[&](const CardRecord& c) { return writer.put(c); },
                 [&](const std::string& w) { cx.err << "cfdtool: " << source << ": " << w << "\n"; }};
  PieceImportResult r;
  // When the output could not be started the input is not read at all. r then keeps its default
  // values, and the writer's error is reported by the last test below.
  if (writer.error().empty()) r = import_in_pieces(format, input, opt, sink, worker_threads(cx.machine.processor_count()));
  // Closed before the results are looked at, so none of the returns below has to do it.
  if (h >= 0) (void)cx.disk().close(h);  // read only: nothing to lose
  // On the input's failures the writer is abandoned and the output name is left as it was, so an
  // earlier card file replaced with --force survives a failed import.
  if (r.read_failed) {
    writer.abandon();
    cx.problem(source, "read error; nothing written");
    return kExitProblem;
  }
  if (!r.error.empty()) {
    writer.abandon();
    cx.problem(source, r.error + "; nothing written");
    return kExitProblem;
  }
  // The writer's error is tested first because a failed write can also leave the count at 0, and
  // "no card imported" would then hide the real reason.
  if (writer.error().empty() && writer.cards() == 0) {
    // Never a file of no cards in place of anything.
    writer.abandon();
    cx.problem(source, "no card imported; nothing written");
    return kExitProblem;
  }
  // finish() is not called when an error is already there. In both cases error() holds the reason
  // afterwards.
  if (!writer.error().empty() || !writer.finish()) {
    cx.problem(out, writer.error());
    return kExitProblem;
  }
  return kExitOk;
}

// The cards of a vdir's vCard files into a new card file; on an error nothing written.
int vdir_import(Context& cx, const std::string& dir, const std::string& out, const ImportOptions& opt) {
  CardFileWriter writer(cx.disk(), cx.path(out), CardFileHeader::make(kKindOther, SortDescriptor{}));
  if (!writer.error().empty()) {
    cx.problem(out, writer.error());
    return kExitProblem;
  }
  // Tells a stop caused by the writer from an error in the vCard files, since both end read_vdir
  // early.
  bool stopped = false;
  // The inner assignment notes a failed put and the outer negation hands false back to read_vdir:
  // put gives false, stopped becomes true, the result is false.
  VdirRead r = read_vdir(cx.path(dir), opt, [&](const CardRecord& c) { return !(stopped = !writer.put(c)); });
  for (const std::string& w : r.warnings) cx.err << "cfdtool: " << dir << "/" << w << "\n";
  // After a failed put the writer's own error is the one to report, so this branch is skipped and
  // the test below does it. A message that starts with the full path is cut by that path and the
  // two characters after it, because problem() adds its own colon and blank behind the name the
  // user gave.
  if (!r.error.empty() && !stopped) {
    writer.abandon();
    // The directory's own problem, or one of its files' ("a.vcf: line 3: ...").
    if (r.error.rfind(cx.path(dir), 0) == 0) cx.problem(dir, r.error.substr(cx.path(dir).size() + 2) + "; nothing written");
    else cx.err << "cfdtool: " << dir << "/" << r.error << "; nothing written\n";
    return kExitProblem;
  }
  if (!writer.error().empty() || !writer.finish()) {
    cx.problem(out, writer.error());
    return kExitProblem;
  }
  return kExitOk;
}

// Serves both "import" (from 1) and "vcard in" (from 2). The whole command line is read before any
// file is touched, so a wrong option late in the line leaves everything as it was.
int cmd_import(Context& cx, const std::vector<std::string>& args, std::size_t from, bool vcard) {
  const std::string what = vcard ? "vcard in" : "import";
  std::vector<std::string> pos;
  ImportOptions opt;
  std::optional<std::string> vdir;
  bool options = true;
  bool force = false;
  for (std::size_t i = from; i < args.size(); ++i) {
    std::string a = args[i], value;
    // A lone "-" is standard input and an empty word is taken as a name, so neither is treated as
    // an option; after "--" nothing is.
    if (!options || a == "-" || a.empty() || a[0] != '-') {
      pos.push_back(a);
      continue;
    }
    if (a == "--force" || a == "-f") {
      force = true;
      continue;
    }
    if (a == "--") {
      options = false;
      continue;
    }
    // Kept apart from value, which may be empty on purpose: "--charset=" has a value, an empty
    // one, and must not take the next word instead.
    bool has_value = false;
    // "--dates=dmy" is split into "--dates" and "dmy", so the tests below compare bare names. Only
    // words with two dashes are split.
    if (auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = a.substr(eq + 1);
      a.resize(eq);
      has_value = true;
    }
    if (a == "--delimiter" && !vcard) {
      if (!has_value) {
        if (i + 1 >= args.size()) return cx.usage(what + ": --delimiter needs a value");
        // Moving i on keeps the loop from reading the value again as a file name. The other
        // options with a value do the same.
        value = args[++i];
      }
      // "\\t" is a backslash and a t, which is what arrives when a shell passes \t on unchanged; a
      // real tab is accepted too.
      if (value == "," || value == "comma") opt.separator = ',';
      else if (value == ";" || value == "semicolon") opt.separator = ';';
      else if (value == "\t" || value == "\\t" || value == "tab") opt.separator = '\t';
      else return cx.usage(what + ": --delimiter takes comma, semicolon or tab (or , ; \\t), not '" + value + "'");
    } else if (a == "--vdir" && vcard) {
      if (!has_value) {
        if (i + 1 >= args.size()) return cx.usage(what + ": --vdir needs a directory");
        value = args[++i];
      }
      vdir = value;
    } else if (a == "--dates" || a == "--charset") {
      if (!has_value) {
        if (i + 1 >= args.size()) return cx.usage(what + ": " + a + " needs a value");
        value = args[++i];
      }
      if (a == "--dates") {
        auto order = date_order_named(value);
        if (!order) return cx.usage(what + ": --dates takes dmy, mdy or ymd, not '" + value + "'");
        opt.dates = *order;
      } else {
        // Tested here so that a misspelt character set is a usage error, found before the output
        // directory is locked or the input opened.
        if (!charset_known(value)) return cx.usage(what + ": unknown character set '" + value + "' (see iconv --list)");
        opt.charset = value;
      }
    } else {
      // Shows args[i] and not a, because a has lost its "=value" part by now.
      return cx.usage(what + ": unknown option '" + args[i] + "'");
    }
  }
  // The directory takes the place of the input, so the output is pos[1] in both forms and the
  // checks below serve both.
  if (vdir) {
    if (pos.size() != 1) return cx.usage(what + ": --vdir DIR needs the card file to write, and no other input");
    pos.insert(pos.begin(), *vdir);
  }
  if (pos.size() != 2) return cx.usage(what + ": needs the input and the card file to write");
  // The new file is written beside the old one and renamed over it, which standard output cannot
  // do.
  if (pos[1] == "-") return cx.usage(what + ": the card file must be a file, not standard output");
  if (refuse_card_file_name(cx, pos[1])) return kExitProblem;
  if (!force && refuse_existing_output(cx, pos[1])) return kExitProblem;
  // Taken after the refusals, so a command that must fail anyway does not wait for a busy
  // directory. The lock belongs to cx and is therefore still held when the writer's finish() puts
  // the file in place.
  if (!cx.lock_directory_of(cx.path(pos[1]))) return kExitProblem;
  // Read once for the whole run, so cards that need today's date all get the same one, even when
  // the import runs past midnight.
  opt.today = cardstore::today(cx.machine);
  if (vdir) return vdir_import(cx, *vdir, pos[1], opt);
  return stream_import(cx, pos[0], pos[1], vcard ? ImportFormat::VCard : ImportFormat::Csv, opt);
}

// The cards as a vdir (vdir.h): one UID.vcf a card, only changed files rewritten, the files of
// cards no longer there removed, unless a card file could not be read whole. A line on what
// changed goes to standard output.
int vdir_export(Context& cx, const FileList& fl, const std::string& dir, VcardVersion version) {
  // The cards of all files are gathered before anything is written, because a vCard file can be
  // seen as left over only when the full set is known. Memory use therefore grows with the number
  // of cards.
  std::vector<CardRecord> cards;
  bool ok = true;
  for (const std::string& name : fl.names) {
    auto path = cx.input_path(name);
    if (!path) {
      cx.problem(Context::shown(name), "cannot be copied into a temporary file to be read");
      ok = false;
      continue;
    }
    CardFileScan scan = scan_card_file(cx.disk(), *path, [&](const CardRecord& c, const CardPlace&) { cards.push_back(c); });
    if (scan.problem) {
      cx.problem(Context::shown(name), *scan.problem);
      ok = false;
    }
  }
  // ok tells write_vdir whether the set is complete. If a card file could not be read, its cards
  // are missing from the list, and their vCard files must not be removed as if the cards were
  // gone.
  VdirWrite w = write_vdir(cx.path(dir), cards, version, ok);
  for (const std::string& m : w.warnings) cx.err << "cfdtool: " << dir << "/" << m << "\n";
  if (!w.error.empty()) {
    // An error that starts with the full path is shown with the directory as the user typed it:
    // "/home/cards: ..." becomes "cards: ..." for --vdir cards.
    cx.err << "cfdtool: " << (w.error.rfind(cx.path(dir), 0) == 0 ? dir + w.error.substr(cx.path(dir).size()) : w.error) << "\n";
    return kExitProblem;
  }
  std::string counts = std::to_string(w.written) + " written, " + std::to_string(w.unchanged) + " unchanged, " +
                       std::to_string(w.removed) + " removed";
  // What could be read has been written, yet the status is 1 and the counts go to standard error,
  // so a script does not mistake it for a full export.
  if (!ok) {
    cx.err << "cfdtool: " << dir << ": " << counts << "; no file removed, since not every card could be read\n";
    return kExitProblem;
  }
  // Reached only when every file was read without a problem, so an empty set is a remark here and
  // the status stays 0.
  if (cards.empty()) cx.err << "cfdtool: " << dir << ": no card read; no file removed\n";
  cx.out << dir << ": " << counts << "\n";
  return kExitOk;
}

// Every whole, sound card of a damaged card file into a new one (see salvage_cards): what was
// saved on standard output, what could not be saved and what was read otherwise on standard
// error. Exit 0 when every card was saved, 1 when something was lost (the copy is still written
// when any card was saved).
int cmd_salvage(Context& cx, const std::vector<std::string>& args) {
  std::vector<std::string> pos;
  bool force = false;
  bool options = true;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (!options) pos.push_back(args[i]);
    else if (args[i] == "--") options = false;  // the rest are names, whatever they look like
    else if (args[i] == "--force" || args[i] == "-f") force = true;
    else if (args[i].size() > 1 && args[i][0] == '-') return cx.usage("salvage: unknown option '" + args[i] + "'");
    else pos.push_back(args[i]);
  }
  if (pos.size() != 2) return cx.usage("salvage: needs the damaged card file and the card file to write");
  const std::string& name = pos[0];
  const std::string& out = pos[1];
  if (out == "-") return cx.usage("salvage: the card file must be a file, not standard output");
  if (refuse_card_file_name(cx, out)) return kExitProblem;
  // Resolved before the output is tested, because the comparison below needs the path the input is
  // really opened by.
  auto input = cx.input_path(name);
  if (!input) {
    cx.problem(Context::shown(name), "cannot be copied into a temporary file to be read");
    return kExitProblem;
  }
  // Compares the real paths, so the same file is recognised through a link or another spelling
  // such as ./A.CFD. It stands before the test of force, so not even --force can replace the
  // damaged file by its own salvage. Standard input has no name to compare.
  FileInfo in_info, out_info;
  if (name != "-" && cx.disk().file_info(*input, in_info) && in_info.exists &&
      cx.disk().file_info(cx.path(out), out_info) && out_info.exists && in_info.real_path == out_info.real_path) {
    cx.problem(out, "is the damaged file itself; salvage into a new file and keep the damaged one until the copy is checked");
    return kExitProblem;
  }
  if (!force && refuse_existing_output(cx, out)) return kExitProblem;
  if (!cx.lock_directory_of(cx.path(out))) return kExitProblem;
  FileHandle h = -1;
  if (DosStatus st = cx.disk().open(*input, OpenMode::Read, h); !st) {
    cx.problem(Context::shown(name), system_words(st));
    return kExitProblem;
  }
  // size comes from a seek to the end, since salvage_cards is told the length and asks for pieces
  // by offset. pos_now only receives the position each seek reports.
  std::uint64_t size = 0, pos_now = 0;
  if (!cx.disk().seek(h, 0, SeekFrom::End, size)) {
    (void)cx.disk().close(h);  // only read
    cx.problem(Context::shown(name), "cannot be read");
    return kExitProblem;
  }
  // Gives the number of bytes read, less than n only at the end of the file, or -1 when a seek or
  // read fails. With 1000 bytes in the file, a request for 512 at offset 900 gives 100.
  SalvageRead read = [&](std::uint64_t offset, std::uint8_t* into, std::size_t n) -> long long {
    if (!cx.disk().seek(h, static_cast<std::int64_t>(offset), SeekFrom::Start, pos_now)) return -1;
    std::size_t total = 0;
    // One read may give fewer bytes than asked without being at the end, so only a read of 0 bytes
    // ends the loop early.
    while (total < n) {
      std::size_t got = 0;
      if (!cx.disk().read(h, into + total, n - total, got)) return -1;
      if (got == 0) break;
      total += got;
    }
    return static_cast<long long>(total);
  };
  // Empty until the first card is saved, because the header for the new file arrives only with
  // that card. An input with no usable card therefore never starts an output file.
  std::optional<CardFileWriter> writer;
  SalvageResult r = salvage_cards(size, read, [&](const CardFileHeader& header, const CardRecord& c) {
    if (!writer) writer.emplace(cx.disk(), cx.path(out), header);
    return writer->put(c);
  });
  (void)cx.disk().close(h);  // only read
  const std::string source = Context::shown(name);
  // Repaired entries are only reported. Entries in lost also turn the exit status to 1 further
  // down.
  for (const std::string& w : r.repaired) cx.err << "cfdtool: " << source << ": " << w << "\n";
  for (const std::string& w : r.lost) cx.err << "cfdtool: " << source << ": " << w << "\n";
  if (r.read_failed && r.lost.empty()) cx.problem(source, "read error; the cards after it are not saved");
  // Comes before the test for 0 saved cards: when the very first put fails, the user must hear of
  // the output's trouble and not that the damaged file held no card.
  if (writer && !writer->error().empty()) {
    writer->abandon();
    cx.problem(out, writer->error() + "; nothing written");
    return kExitProblem;
  }
  // The writer may or may not exist here, so it is tested before abandon().
  if (r.saved == 0) {
    if (writer) writer->abandon();
    cx.problem(source, "no whole card found; nothing written");
    return kExitProblem;
  }
  // No test for an empty writer is needed: a card counts as saved by going through the function
  // above, which makes the writer at its first call.
  if (!writer->finish()) {
    cx.problem(out, writer->error() + "; nothing written");
    return kExitProblem;
  }
  // Decides both the text and the status, so they cannot disagree. A partly saved file reads
  // "OUT.CFD: 12 cards saved from BAD.CFD; not saved: 1 card and 30 bytes that held no whole card"
  // and gives status 1.
  const bool all = r.lost.empty() && !r.read_failed;
  cx.out << out << ": " << r.saved << (r.saved == 1 ? " card" : " cards") << " saved from " << source;
  if (!all) {
    cx.out << "; not saved: " << r.cards_left_out << (r.cards_left_out == 1 ? " card" : " cards");
    if (r.bytes_left_out) cx.out << " and " << r.bytes_left_out << (r.bytes_left_out == 1 ? " byte" : " bytes") << " that held no whole card";
  }
  cx.out << "\n";
  return all ? kExitOk : kExitProblem;
}

// "vcard in" goes to cmd_import whole. For "vcard out" the words are sorted in two steps: this
// function takes its own two options and file_list judges what is left.
int cmd_vcard(Context& cx, const std::vector<std::string>& args) {
  if (args.size() < 2) return cx.usage("vcard: say 'out' or 'in'");
  if (args[1] == "in") return cmd_import(cx, args, 2, true);
  if (args[1] != "out") return cx.usage("vcard: say 'out' or 'in', not '" + args[1] + "'");
  // Its own options first; the rest (--master, the files) as every reading command takes them.
  std::vector<std::string> rest(args.begin(), args.begin() + 2);
  VcardVersion version = VcardVersion::V4;
  std::optional<std::string> vdir;
  for (std::size_t i = 2; i < args.size(); ++i) {
    std::string a = args[i], value;
    // The "--" is passed on together with what follows it, so that file_list also stops looking
    // for options there.
    if (a == "--") {
      rest.insert(rest.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
      break;
    }
    bool has_value = false;
    if (auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = a.substr(eq + 1);
      a.resize(eq);
      has_value = true;
    }
    if (a != "--vcard-version" && a != "--vdir") {
      // Passes the word on uncut, with any "=value", so file_list can name an unknown option just
      // as it was typed.
      rest.push_back(args[i]);
      continue;
    }
    if (!has_value) {
      if (i + 1 >= args.size()) return cx.usage("vcard out: " + a + " needs a value");
      value = args[++i];
    }
    if (a == "--vdir") {
      // An empty name would become the current directory in path(), and the export would then
      // write and remove files there; "--vdir=$DIR" with DIR unset is enough for that.
      if (value.empty()) return cx.usage("vcard out: --vdir needs a directory");
      vdir = value;
    } else if (value == "4.0" || value == "4") {
      version = VcardVersion::V4;
    } else if (value == "3.0" || value == "3") {
      version = VcardVersion::V3;
    } else {
      return cx.usage("vcard out: --vcard-version takes 4.0 or 3.0, not '" + value + "'");
    }
  }
  FileList fl = file_list(cx, rest, 2);
  if (!fl.error.empty()) return file_list_failure(cx, "vcard out", fl);
  // Stands before both kinds of output, so a missing card file stops the run before a vCard is
  // printed or the directory is changed.
  if (!all_openable(cx, fl)) return kExitProblem;
  if (vdir) return vdir_export(cx, fl, *vdir, version);
  // version is captured by value and nothing else is, which keeps the function free of shared
  // state when batches are converted on worker threads.
  CardTextBatches text(cx.out, [version](const CardRecord& c, std::string& t) { t += card_to_vcard(c, version); },
                       worker_threads(cx.machine.processor_count()));
  bool ok = for_each_card(cx, fl, text);
  cx.out.flush();
  return ok ? kExitOk : kExitProblem;
}

int cmd_check(Context& cx, const std::vector<std::string>& args) {
  bool quiet = false;
  FileList fl = file_list(cx, args, 1, &quiet);
  if (!fl.error.empty()) return file_list_failure(cx, "check", fl);
  bool ok = true;
  for (const std::string& name : fl.names) {
    auto path = cx.input_path(name);
    CardFileScan scan;
    std::optional<std::string> p;
    // Takes name and not the opened path to find the MASTER FILE's digit, since the path of a
    // copied standard input says nothing about it. scan is filled along the way and used for the
    // line printed when all is well.
    if (path) p = check_card_file(cx.disk(), *path, master_digit_of(name), scan);
    else p = "cannot be copied into a temporary file to be read";
    if (p) {
      cx.problem(Context::shown(name), *p);
      ok = false;
    } else if (!quiet) {
      cx.out << Context::shown(name) << ": ok, " << scan.cards << (scan.cards == 1 ? " card" : " cards") << " in "
             << scan.blocks << (scan.blocks == 1 ? " block" : " blocks") << ", "
             << describe_order(scan.header.descriptor()) << "\n";
    }
  }
  return ok ? kExitOk : kExitProblem;
}

int cmd_stat(Context& cx, const std::vector<std::string>& args) {
  FileList fl = file_list(cx, args, 1);
  if (!fl.error.empty()) return file_list_failure(cx, "stat", fl);
  bool ok = true;
  std::uint64_t total = 0;
  for (const std::string& name : fl.names) {
    auto path = cx.input_path(name);
    CardFileScan scan;
    // The block counts tell the cards; the cards themselves are not read.
    if (path) scan = scan_card_file_structure(cx.disk(), *path);
    else scan.problem = "cannot be copied into a temporary file to be read";
    // A problem does not always drop the file: if it was recognised as a card file, its count is
    // still printed and added to the total, and only the status shows the damage.
    if (scan.problem) {
      cx.problem(Context::shown(name), *scan.problem);
      ok = false;
      // A file that could not be read as a card file has no count; one damaged further on
      // counts the cards of its sound blocks.
      if (!scan.card_file) continue;
    }
    total += scan.cards;
    cx.out << scan.cards << "\t" << Context::shown(name) << "\n";
  }
  // Files of 120 and 30 cards give their own lines and then "150", a tab and "total". For one file
  // named directly the line would only repeat the count.
  if (fl.names.size() > 1 || fl.master) cx.out << total << "\ttotal\n";
  return ok ? kExitOk : kExitProblem;
}

}  // namespace

// For callers without a machine of their own: the one made here lives until the command has ended,
// as Context only refers to it.
int run_cfdtool(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
                const std::string& cwd) {
  BatchMachine machine(cwd);
  return run_cfdtool(args, in, out, err, cwd, machine);
}

// --wait is taken out before anything else, so it may stand before the command or anywhere among
// its words, and no command has to know it.
int run_cfdtool(const std::vector<std::string>& all_args, std::istream& in, std::ostream& out, std::ostream& err,
                const std::string& cwd, Machine& machine) {
  Context cx(in, out, err, cwd, machine);
  // --wait SECONDS, for any command that writes a card file: how long a directory in use is
  // waited for.
  std::vector<std::string> args;
  bool names_only = false;  // after "--"
  for (std::size_t i = 0; i < all_args.size(); ++i) {
    std::string a = all_args[i], value;
    // The "--" stays in args because each command looks for it itself. From there on even "--wait"
    // is a file name.
    if (names_only || a == "--") {
      names_only = true;
      args.push_back(a);
      continue;
    }
    if (a.rfind("--wait=", 0) == 0) {
      value = a.substr(7);
    } else if (a == "--wait") {
      if (i + 1 >= all_args.size()) return cx.usage("--wait needs the seconds to wait");
      value = all_args[++i];
    } else {
      args.push_back(a);
      continue;
    }
    // Only digits, and at most six of them, so the largest value is 999999: stoul cannot throw and
    // the result fits an unsigned.
    if (value.empty() || value.size() > 6 || value.find_first_not_of("0123456789") != std::string::npos) {
      return cx.usage("--wait takes a number of seconds, not '" + value + "'");
    }
    cx.lock_wait_seconds = static_cast<unsigned>(std::stoul(value));
  }
  if (args.empty()) return cx.usage("no command given");
  const std::string& cmd = args[0];
  // Looks at every word up to "--", the command itself included, so "cfdtool --help" works without
  // a command. It also finds --help where an option's value should stand, as in "import --dates
  // --help".
  for (const std::string& a : args) {
    if (a == "--") break;  // what follows is a name, whatever it looks like
    if (a == "--help" || a == "-h") {
      // The suite's settings, which the programs cfdtool works beside understand.
      out << cfdtool_usage() << "\nThe suite's programs understand these; cfdtool pdf reads QUILLSET_PAPER and\n"
          << "QUILLSET_LABELS as the pdf: printer does.\n" << machine_settings_help();
      return kExitOk;
    }
    if (a == "--version") {
      out << "cfdtool (QUILLSET) " QUILLSET_VERSION "\n";
      return kExitOk;
    }
  }
  if (cmd == "dump") return cmd_dump(cx, args);
  if (cmd == "import") return cmd_import(cx, args, 1, false);
  if (cmd == "vcard") return cmd_vcard(cx, args);
  if (cmd == "check") return cmd_check(cx, args);
  if (cmd == "stat") return cmd_stat(cx, args);
  if (cmd == "salvage") return cmd_salvage(cx, args);
  if (cmd == "find") {
    // "-" is standard input, as for the other commands that read card files; empty when it
    // cannot be copied to be read.
    return run_find_command(args, out, err, [&](const std::string& p) { return cx.input_path(p).value_or(""); });
  }
  // The lock is taken through cx.lock, so it is still held after run_sort_command returns and ends
  // with cx. Paths are resolved here too, so sort follows the same cwd as the other commands.
  if (cmd == "sort")
    return run_sort_command(
        cx.machine, args, out, err, [&](const std::string& p) { return cx.path(p); },
        [&](const std::string& dir) { return cx.lock.take(dir, cx.lock_wait_seconds, dir, err); });
  if (cmd == "pdf") {
    // The PDF printer's outputs (paper, scratch file) are the batch machine's own services; a
    // caller's machine of another kind gets one for this command.
    auto* batch = dynamic_cast<BatchMachine*>(&cx.machine);
    // own is declared outside the if so that the machine made for this command lives until
    // run_pdf_command has returned; batch points into it.
    std::optional<BatchMachine> own;
    if (!batch) batch = &own.emplace(cwd);
    return run_pdf_command(args, in, out, err, *batch, [&](const std::string& p) { return cx.path(p); });
  }
  if (cmd == "sheets") {
    auto* batch = dynamic_cast<BatchMachine*>(&cx.machine);
    // As for pdf, own must outlive the call that uses batch.
    std::optional<BatchMachine> own;
    if (!batch) batch = &own.emplace(cwd);
    return run_sheets_command(args, out, err, *batch, [&](const std::string& p) { return cx.path(p); });
  }
  // Commands are compared exactly, letter case included, so "Dump" ends here with status 2.
  return cx.usage("unknown command '" + cmd + "'");
}

}  // namespace qs::cfdtool
