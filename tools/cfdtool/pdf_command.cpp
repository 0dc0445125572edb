/*
 * Turns a saved printer stream into a PDF. run_pdf_command settles the options, opens the input
 * and passes write_pdf_file a callback that draws the pages. write_pdf_file loads the fonts, picks
 * one of three outputs and gives the callback a writer into it. The callback's result then decides
 * whether the output is committed or abandoned. A named file needs one more step after commit, the
 * replace routine that puts the scratch file in place, so an earlier failure leaves the old PDF as
 * it was.
 */
#include "cfdtool/pdf_command.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>

#include <unistd.h>

#include "cardstore/new_version.h"
#include "cfdtool/commands.h"
#include "cfdtool/system_words.h"
#include "pdfprinter/pdf_fonts.h"
#include "pdfprinter/pdf_renderer.h"
#include "pdfprinter/printer_stream.h"
#include "platform/pdf_output.h"

namespace qs::cfdtool {
namespace {

constexpr const char* kUsage = "pdf: needs the printer file and the PDF to write (pdf [--paper letter|a4] "
                               "[--auto-line-feed|--no-auto-line-feed] [--force] PRINTER.PRN OUT.pdf)";

// Gives "/a" for "/a/x.prn", "/" for "/x.prn" and "." for a name without a slash. The root is a
// case of its own because cutting at slash 0 would leave an empty string.
std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

int usage(std::ostream& err, const std::string& why) {
  err << "cfdtool: " << why << "\nTry 'cfdtool --help' for more information.\n";
  return kExitUsage;
}

// The PDF on standard output ("-"): written as it is made.
class StandardOutput final : public pdf::JobOutput {
 public:
  explicit StandardOutput(std::ostream& out) : out_(out) {}
  bool write(const unsigned char* data, std::size_t size) override {
    out_.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out_);
  }
  // Flushing here brings out an error that buffering had hidden, so it still counts as a failed
  // write.
  bool commit() override { return static_cast<bool>(out_.flush()); }
  // Bytes already sent cannot be taken back, so a run that fails midway leaves a partial PDF on
  // standard output.
  void abandon() override {}

 private:
  std::ostream& out_;
};

// The PDF into the new version the replace routine began: written through the handle the disk
// made it with, so that no name is opened a second time; commit() only makes it reach the disk,
// and the replace routine then puts it in place.
class NewVersionOutput final : public pdf::JobOutput {
 public:
  // A constructor has no result to return, so a failed create is kept in why_, which
  // write_pdf_file asks for before it draws. Both the disk and the version are held by reference
  // and must outlive this object.
  NewVersionOutput(Disk& disk, const cardstore::NewVersion& version) : disk_(disk), version_(version) {
    if (DosStatus st = disk_.create(version_.scratch, handle_); !st) {
      handle_ = -1;
      why_ = system_words(st);
      dropped_ = true;  // nothing was made: the name is not this program's to remove
    }
  }
  ~NewVersionOutput() override { abandon(); }
  bool write(const unsigned char* data, std::size_t size) override {
    // The first failure sticks: once why_ is set nothing more is written, and the first reason is
    // the one reported.
    if (handle_ < 0 || !why_.empty()) return false;
    std::size_t written = 0;
    const DosStatus st = disk_.write(handle_, data, size, written);
    if (!st) why_ = system_words(st);
    else if (written != size) why_ = std::strerror(ENOSPC);  // a short write: the disk is full
    return why_.empty();
  }
  bool commit() override {
    if (handle_ < 0 || !why_.empty()) return false;
    const DosStatus flushed = disk_.flush(handle_);
    // Closed even when the flush failed, so that the handle is not leaked. If both fail, the flush
    // is the one reported, as it came first.
    const DosStatus closed = disk_.close(handle_);
    handle_ = -1;
    if (!flushed) why_ = system_words(flushed);
    else if (!closed) why_ = system_words(closed);
    // From here on abandon() leaves the scratch file alone, which the replace routine still needs.
    // With a failed flush or close it stays false, and the file is dropped.
    committed_ = why_.empty();
    return committed_;
  }
  // May be called more than once: write_pdf_file calls it on failure and the destructor calls it
  // again. The handle is closed before the file is dropped, and dropped_ keeps a second call from
  // removing a name that may by then belong to something else.
  void abandon() override {
    if (handle_ >= 0) (void)disk_.close(handle_);  // given up: how the close went does not matter
    handle_ = -1;
    if (!committed_ && !dropped_) cardstore::drop_new_version(disk_, version_);
    dropped_ = true;
  }
  std::string why() const override { return why_; }

 private:
  Disk& disk_;
  const cardstore::NewVersion& version_;
  FileHandle handle_ = -1;
  std::string why_;
  bool committed_ = false;
  bool dropped_ = false;
};

}  // namespace

// Goes from options to existing output, paper and line feed settings, input, and last the drawing,
// so a bad option or an unreadable input is reported before any output is begun. paper and auto_lf
// stay empty until an option sets them, which tells "not given" from a given value; when an option
// is repeated the last one wins.
int run_pdf_command(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
                    BatchMachine& machine, const std::function<std::string(const std::string&)>& path_of) {
  std::vector<std::string> pos;
  std::optional<pdf::Paper> paper;
  std::optional<bool> auto_lf;
  bool force = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--") {  // the rest are names, whatever they look like
      pos.insert(pos.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
      break;
    }
    if (a == "--force" || a == "-f") {
      force = true;
    } else if (a == "--paper") {
      if (i + 1 >= args.size()) return usage(err, "pdf: --paper needs letter or a4");
      paper = pdf::paper_named(args[++i]);
      if (!paper) return usage(err, "pdf: unknown paper '" + args[i] + "' (letter or a4)");
    } else if (a == "--auto-line-feed") {
      auto_lf = true;
    } else if (a == "--no-auto-line-feed") {
      // Stored as a set value of false, so the settings file is not consulted later.
      auto_lf = false;
    } else if (a.size() > 1 && a[0] == '-') {
      // A lone "-" is one character long and so does not get here; it is taken as a name, meaning
      // standard input or output.
      return usage(err, "pdf: unknown option '" + a + "'");
    } else {
      pos.push_back(a);
    }
  }
  if (pos.size() != 2) return usage(err, kUsage);
  const std::string& in_name = pos[0];
  const std::string& out_name = pos[1];
  const std::string in_path = in_name == "-" ? "" : path_of(in_name);
  // A PDF already there (or a link of that name) is replaced only with --force.
  if (out_name != "-" && !force) {
    FileInfo info;
    // A link counts whether or not its target exists. A plain directory is let through here and
    // refused by write_pdf_file with its own message.
    if (machine.disk().file_info(path_of(out_name), info) && ((info.exists && !info.directory) || info.link)) {
      err << "cfdtool: " << out_name << ": already exists; nothing written (--force replaces it)\n";
      return kExitProblem;
    }
  }
  if (!paper) paper = machine.pdf_paper();
  // Standard input has no directory of its own, so the current one is searched for the settings.
  if (!auto_lf) auto_lf = machine.auto_line_feed_in(in_name == "-" ? path_of(".") : directory_of(in_path));

  std::ifstream file;
  if (in_name != "-") {
    file.open(in_path, std::ios::binary);
    if (!file) {
      err << "cfdtool: " << in_name << ": " << std::strerror(errno) << "\n";
      return kExitProblem;
    }
  }
  std::istream& src = in_name == "-" ? in : file;

  std::string offset_problem;
  const pdf::PrintOffset offset = machine.pdf_offset(&offset_problem);
  // A bad offset setting is only a warning; the job goes on with the offset that was returned.
  if (!offset_problem.empty()) err << "cfdtool: " << offset_problem << "\n";
  bool read_failed = false;
  std::string note;
  const int status = write_pdf_file(
      out_name, out, err, machine, path_of, [&](const pdf::PrinterFonts& fonts, const pdf::PdfRenderer::Writer& writer,
                                                const std::function<bool()>& write_ok) -> PdfDrawn {
        pdf::PdfRenderer renderer(fonts, writer, offset);
        pdf::PrinterStream stream(renderer, *paper, *auto_lf);
        char buf[65536];
        // The last read usually comes up short and sets the fail state, yet its bytes count, hence
        // the gcount() test. A file of 70000 bytes arrives as 65536, then 4464, then 0, which ends
        // the loop.
        while (src.read(buf, sizeof buf) || src.gcount() > 0) {
          stream.feed(std::string_view(buf, static_cast<std::size_t>(src.gcount())));
          // With the output broken, reading the rest of a long job would be wasted.
          if (!write_ok()) break;
        }
        // Only bad() marks a real read error; the end of the file sets the other state bits.
        read_failed = src.bad();
        stream.end_job();
        PdfDrawn d;
        d.rendered = renderer.finish();
        d.pages = renderer.pages();
        note = stream.skipped_note();
        if (!note.empty()) err << "cfdtool: " << in_name << ": " << note << "\n";
        // Setting a problem makes write_pdf_file abandon the output, so a half-read input does not
        // replace a good PDF. The read error is named ahead of the empty job, which it may have
        // caused.
        if (read_failed) d.problem = in_name + ": read error";
        else if (d.pages == 0) d.problem = in_name + ": nothing printed in it, no PDF written";
        return d;
      });
  return status;
}

// The fonts are loaded before any output is created, so a missing font leaves nothing to clean up.
// After that each failure path reports once on err and returns kExitProblem.
int write_pdf_file(const std::string& out_name, std::ostream& out, std::ostream& err, BatchMachine& machine,
                   const std::function<std::string(const std::string&)>& path_of, const PdfDrawing& draw,
                   std::string* written) {
  std::unique_ptr<pdf::PrinterFonts> fonts;
  try {
    fonts = std::make_unique<pdf::PrinterFonts>();
  } catch (const pdf::FontMissing& e) {
    err << "cfdtool: pdf: " << e.what() << "\n";
    return kExitProblem;
  }
  auto cannot_write = [&](const std::string& why) {
    err << "cfdtool: " << out_name << ": cannot write the PDF";
    if (!why.empty()) err << ": " << why;
    err << "\n";
    return kExitProblem;
  };
  // The PDF goes to standard output, or through the suite's one replace routine: to a scratch
  // file beside the named one's real file (a link is written through), renamed over it at the
  // end with its permission bits; a PDF this user may not write is left as it is.
  Disk& disk = machine.disk();
  const std::string out_path = out_name == "-" ? "" : path_of(out_name);
  // Declared before output, and so destroyed after it: NewVersionOutput refers to it and may still
  // drop the scratch file from its destructor.
  cardstore::NewVersion version;
  std::unique_ptr<pdf::JobOutput> output;
  if (out_name == "-") {
    output = std::make_unique<StandardOutput>(out);
  } else if (written) {
    output = std::make_unique<PdfFileOutput>(out_path);
  } else {
    // The process number in the scratch name keeps two runs writing the same PDF at once apart.
    const std::string leaf = out_path.substr(out_path.rfind('/') + 1);
    if (DosStatus st = cardstore::begin_new_version(disk, out_path, leaf + ".part-" + std::to_string(::getpid()), version);
        !st) {
      // Asked only after the failure, to give a directory its own clear message.
      if (FileInfo info; disk.file_info(out_path, info) && info.directory) return cannot_write(std::strerror(EISDIR));
      err << "cfdtool: " << out_name << ": "
          << (st.code == doserr::kAccessDenied ? system_words(st) + ": the file or its directory is read-only"
                                               : "cannot be written: " + system_words(st))
          << "\n";
      return kExitProblem;
    }
    // Made by the disk, exclusively, so that only this file is put in place.
    output = std::make_unique<NewVersionOutput>(disk, version);
  }
  if (const std::string why = output->why(); !why.empty()) return cannot_write(why);
  bool write_ok = true;
  const pdf::PdfRenderer::Writer writer = [&](const unsigned char* data, std::size_t size) {
    // Once a write has failed, write_ok stays false and the output is not called again, even if
    // the renderer keeps sending data.
    return write_ok = write_ok && output->write(data, size);
  };
  const PdfDrawn drawn = draw(*fonts, writer, [&] { return write_ok; });
  const bool rendered = drawn.rendered && write_ok;
  // Checked before the write state, so that the drawing's own explanation is shown rather than a
  // general write error.
  if (!drawn.problem.empty()) {
    output->abandon();
    err << "cfdtool: " << drawn.problem << "\n";
    return kExitProblem;
  }
  // commit() runs only for a whole drawing, since || stops at the first failure. The reason is
  // fetched before abandon() clears the output away.
  if (!rendered || !output->commit()) {
    const std::string why = output->why();
    output->abandon();
    return cannot_write(why);
  }
  if (written) {
    *written = output->committed_name();
  } else if (out_name != "-") {
    // Comes after commit(), so the scratch file is flushed and closed before it takes the place of
    // the old one.
    if (DosStatus st = cardstore::put_new_version_in_place(disk, version); !st) {
      err << "cfdtool: " << out_name << ": cannot put the new file in place: " << system_words(st) << "\n";
      return kExitProblem;
    }
  }
  return kExitOk;
}

}  // namespace qs::cfdtool
