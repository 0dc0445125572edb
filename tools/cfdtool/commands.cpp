#include "cfdtool/commands.h"

#include <filesystem>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>

#include "cardstore/dates.h"
#include "cardstore/file_slot.h"
#include "cfdtool/batch_machine.h"
#include "cfdtool/card_csv.h"
#include "cfdtool/card_file_scan.h"
#include "cfdtool/card_file_write.h"
#include "cfdtool/card_text_batches.h"
#include "cfdtool/card_vcard.h"
#include "cfdtool/csv.h"
#include "cfdtool/sort_command.h"

namespace qs::cfdtool {

using namespace qs::cardstore;

const char* cfdtool_usage() {
  return "Usage: cfdtool COMMAND [ARGUMENTS]\n"
         "Batch access to QUILLSET card files (.CFD) for scripts.\n"
         "\n"
         "Commands:\n"
         "  dump FILE...             the cards as CSV (RFC 4180, UTF-8, a header row)\n"
         "  dump --master [DIR]      the ten MASTER FILES ZIP0000.CFD ... ZIP9090.CFD in order\n"
         "  import CSV OUT.CFD       a new unsorted card file from CSV (columns by header name;\n"
         "                           CSV may be - for standard input)\n"
         "  vcard out FILE...        the cards as vCard 4.0; also vcard out --master [DIR]\n"
         "  vcard in VCF OUT.CFD     a new unsorted card file from vCards (VCF may be -)\n"
         "  check FILE...            header, blocks, counts, cards, order and the MASTER FILE\n"
         "                           partition; also check --master [DIR]; -q: problems only\n"
         "  sort FILE --keys KEY,... sort a card file by up to 14 keys, as FILE SORTING does;\n"
         "  sort FILE --standard     or in the standard order of the MASTER FILES\n"
         "  stat FILE...             cards per file; also stat --master [DIR]\n"
         "\n"
         "Sort keys: zipcode, state, city, company, last-name, title, first-name, mi, address,\n"
         "ref-code, phone, date1, date2, update (the first named is compared first).\n"
         "\n"
         "CSV columns: title, last_name, first_name, middle, company, address, city, state, zip,\n"
         "phone, comments, date1, date2, updated (dates as YYYY-MM-DD), ref_nr.\n"
         "\n"
         "A card file is never written in place: the new version is written beside it, flushed\n"
         "and renamed over it in one step.\n"
         "\n"
         "Environment: QUILLSET_TODAY (YYYY-MM-DD) is today for imported cards' date of last\n"
         "update; QUILLSET_SORT_MEMORY (bytes) bounds the cards sorted in memory at once.\n"
         "\n"
         "Exit status: 0 all well, 1 a problem found or a command failed, 2 a usage error.\n"
         "  --help     this text\n"
         "  --version  the version\n";
}

namespace {

struct Context {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
  std::string cwd;
  BatchMachine machine;

  Context(std::istream& i, std::ostream& o, std::ostream& e, const std::string& dir)
      : in(i), out(o), err(e), cwd(dir), machine(dir) {}

  std::string path(const std::string& p) const {
    if (!p.empty() && p[0] == '/') return p;
    return cwd == "/" ? "/" + p : cwd + "/" + p;
  }
  Disk& disk() { return machine.disk(); }
  int usage(const std::string& why) {
    err << "cfdtool: " << why << "\nTry 'cfdtool --help' for more information.\n";
    return kExitUsage;
  }
  void problem(const std::string& file, const std::string& what) { err << "cfdtool: " << file << ": " << what << "\n"; }
};

// The files a command reads: the names given, or with --master the ten MASTER FILES of a
// directory (those that exist).
struct FileList {
  std::vector<std::string> names;  // as the user gave them (for messages)
  bool master = false;
  std::string error;
};

FileList file_list(Context& cx, const std::vector<std::string>& args, std::size_t from, bool* quiet = nullptr) {
  FileList fl;
  std::vector<std::string> rest;
  for (std::size_t i = from; i < args.size(); ++i) {
    if (args[i] == "--master") fl.master = true;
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
    if (!std::filesystem::is_directory(cx.path(dir), ec)) {
      fl.error = "--master: '" + dir + "' is not a directory";
      return fl;
    }
    // A MASTER FILE that does not exist holds no cards.
    for (int d = 0; d <= 9; ++d) {
      std::string name = (dir == "." ? "" : dir + "/") + master_file_name(d);
      if (cx.disk().exists(cx.path(name))) fl.names.push_back(name);
    }
    return fl;
  }
  if (rest.empty()) fl.error = "no card file named";
  fl.names = rest;
  return fl;
}

// Reads a file, or standard input for "-".
bool read_input(Context& cx, const std::string& name, std::string& text) {
  if (name == "-") {
    text.assign(std::istreambuf_iterator<char>(cx.in), std::istreambuf_iterator<char>());
    return true;
  }
  FileHandle h = -1;
  DosStatus st = cx.disk().open(cx.path(name), OpenMode::Read, h);
  if (!st) {
    cx.problem(name, st.code == doserr::kFileNotFound ? "no such file" : "cannot be opened (DOS error " + std::to_string(st.code) + ")");
    return false;
  }
  char buf[65536];
  for (;;) {
    std::size_t got = 0;
    st = cx.disk().read(h, buf, sizeof buf, got);
    if (!st) {
      cx.problem(name, "read error (DOS error " + std::to_string(st.code) + ")");
      cx.disk().close(h);
      return false;
    }
    if (got == 0) break;
    text.append(buf, got);
  }
  cx.disk().close(h);
  return true;
}

// Reads the cards of every file; damaged files are named and what they held before the damage
// is still handed on. False when any file had a problem.
// The cards are turned into text in batches (see CardTextBatches), which are written out before
// a file's problem is named.
bool for_each_card(Context& cx, const FileList& fl, CardTextBatches& text) {
  bool ok = true;
  for (const std::string& name : fl.names) {
    CardFileScan scan = scan_card_file(cx.disk(), cx.path(name), [&](const CardRecord& c, const CardPlace&) { text.add(c); });
    text.flush();
    if (scan.problem) {
      cx.problem(name, *scan.problem);
      ok = false;
    }
  }
  return ok;
}

int cmd_dump(Context& cx, const std::vector<std::string>& args) {
  FileList fl = file_list(cx, args, 1);
  if (!fl.error.empty()) return cx.usage("dump: " + fl.error);
  cx.out << csv_record(csv_columns());
  CardTextBatches text(cx.out, [](const CardRecord& c, std::string& t) { t += csv_record(card_to_csv_row(c)); });
  bool ok = for_each_card(cx, fl, text);
  cx.out.flush();
  return ok ? kExitOk : kExitProblem;
}

bool refuse_master_name(Context& cx, const std::string& out) {
  std::string leaf = out.substr(out.find_last_of('/') + 1);
  if (leaf.size() >= 3 && (leaf[0] | 0x20) == 'z' && (leaf[1] | 0x20) == 'i' && (leaf[2] | 0x20) == 'p') {
    cx.problem(out, "names beginning with ZIP are kept for the MASTER FILES; import into another card file and add "
                    "its cards to the MASTER FILES with the suite");
    return true;
  }
  return false;
}

int write_import(Context& cx, const std::string& source, const std::string& out, const CardImport& imp) {
  for (const std::string& w : imp.warnings) cx.err << "cfdtool: " << source << ": " << w << "\n";
  if (!imp.error.empty()) {
    cx.problem(source, imp.error + "; nothing written");
    return kExitProblem;
  }
  // The file as the import function writes it: kind 'S', unsorted.
  CardFileHeader header = CardFileHeader::make(kKindOther, SortDescriptor{});
  std::string error;
  if (!write_card_file(cx.disk(), cx.path(out), header, imp.cards, error)) {
    cx.problem(out, error);
    return kExitProblem;
  }
  return kExitOk;
}

int cmd_import(Context& cx, const std::vector<std::string>& args, std::size_t from, bool vcard) {
  std::vector<std::string> pos(args.begin() + static_cast<std::ptrdiff_t>(from), args.end());
  const char* what = vcard ? "vcard in" : "import";
  if (pos.size() != 2) return cx.usage(std::string(what) + ": needs the input and the card file to write");
  for (const std::string& p : pos) {
    if (p.size() > 1 && p[0] == '-') return cx.usage(std::string(what) + ": unknown option '" + p + "'");
  }
  if (pos[1] == "-") return cx.usage(std::string(what) + ": the card file must be a file, not standard output");
  if (refuse_master_name(cx, pos[1])) return kExitProblem;
  std::string text;
  if (!read_input(cx, pos[0], text)) return kExitProblem;
  std::uint16_t today = cardstore::today(cx.machine);
  CardImport imp = vcard ? import_vcards(text, today) : import_csv(text, today);
  return write_import(cx, pos[0] == "-" ? "stdin" : pos[0], pos[1], imp);
}

int cmd_vcard(Context& cx, const std::vector<std::string>& args) {
  if (args.size() < 2) return cx.usage("vcard: say 'out' or 'in'");
  if (args[1] == "in") return cmd_import(cx, args, 2, true);
  if (args[1] != "out") return cx.usage("vcard: say 'out' or 'in', not '" + args[1] + "'");
  FileList fl = file_list(cx, args, 2);
  if (!fl.error.empty()) return cx.usage("vcard out: " + fl.error);
  CardTextBatches text(cx.out, [](const CardRecord& c, std::string& t) { t += card_to_vcard(c); });
  bool ok = for_each_card(cx, fl, text);
  cx.out.flush();
  return ok ? kExitOk : kExitProblem;
}

int cmd_check(Context& cx, const std::vector<std::string>& args) {
  bool quiet = false;
  FileList fl = file_list(cx, args, 1, &quiet);
  if (!fl.error.empty()) return cx.usage("check: " + fl.error);
  bool ok = true;
  for (const std::string& name : fl.names) {
    CardFileScan scan;
    if (auto p = check_card_file(cx.disk(), cx.path(name), master_digit_of(name), scan)) {
      cx.problem(name, *p);
      ok = false;
    } else if (!quiet) {
      cx.out << name << ": ok, " << scan.cards << (scan.cards == 1 ? " card" : " cards") << " in "
             << scan.blocks << (scan.blocks == 1 ? " block" : " blocks") << ", "
             << describe_order(scan.header.descriptor()) << "\n";
    }
  }
  return ok ? kExitOk : kExitProblem;
}

int cmd_stat(Context& cx, const std::vector<std::string>& args) {
  FileList fl = file_list(cx, args, 1);
  if (!fl.error.empty()) return cx.usage("stat: " + fl.error);
  bool ok = true;
  std::uint64_t total = 0;
  for (const std::string& name : fl.names) {
    // The block counts tell the cards; the cards themselves are not read.
    CardFileScan scan = scan_card_file_structure(cx.disk(), cx.path(name));
    if (scan.problem) {
      cx.problem(name, *scan.problem);
      ok = false;
      if (!scan.opened) continue;
    }
    total += scan.cards;
    cx.out << scan.cards << "\t" << name << "\n";
  }
  if (fl.names.size() > 1 || fl.master) cx.out << total << "\ttotal\n";
  return ok ? kExitOk : kExitProblem;
}

}  // namespace

int run_cfdtool(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
                const std::string& cwd) {
  Context cx(in, out, err, cwd);
  if (args.empty()) return cx.usage("no command given");
  const std::string& cmd = args[0];
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") {
      out << cfdtool_usage();
      return kExitOk;
    }
    if (a == "--version") {
      out << "cfdtool (QUILLSET) 1.0.0\n";
      return kExitOk;
    }
  }
  if (cmd == "dump") return cmd_dump(cx, args);
  if (cmd == "import") return cmd_import(cx, args, 1, false);
  if (cmd == "vcard") return cmd_vcard(cx, args);
  if (cmd == "check") return cmd_check(cx, args);
  if (cmd == "stat") return cmd_stat(cx, args);
  if (cmd == "sort") return run_sort_command(cx.machine, args, out, err,
                                             [&](const std::string& p) { return cx.path(p); });
  return cx.usage("unknown command '" + cmd + "'");
}

}  // namespace qs::cfdtool
