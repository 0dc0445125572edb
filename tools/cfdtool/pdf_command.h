// cfdtool pdf: a saved printer file (PRINTER.PRN, or any file the suite printed to) rendered as
// PDF pages by the same engine as the suite's pdf: printer, so that a run printed to a file can
// still be printed on today's printers. The auto line feed byte comes from PRNPARAM.CFS beside
// the printer file unless an option says otherwise; the paper follows --paper, QUILLSET_PAPER
// and the system's paper size. A named output file is written beside itself and renamed into
// place once whole. The batch machine gives it the output, the paper and the printer settings.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "pdfprinter/pdf_fonts.h"
#include "pdfprinter/pdf_renderer.h"
#include "platform/batch_machine.h"

namespace qs::cfdtool {

// args: "pdf" and its arguments; path_of makes a relative path absolute.
int run_pdf_command(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
                    BatchMachine& machine, const std::function<std::string(const std::string&)>& path_of);

// What a drawing put into a PDF: whether it was finished whole, its pages, and a problem that
// stops the PDF ("" when none).
struct PdfDrawn {
  bool rendered = false;
  int pages = 0;
  std::string problem;
};
// Draws the pages with the fonts through the writer (write_ok: whether every write so far went).
using PdfDrawing = std::function<PdfDrawn(const pdf::PrinterFonts& fonts, const pdf::PdfRenderer::Writer& writer,
                                          const std::function<bool()>& write_ok)>;
// A PDF on standard output ("-") or in a named file, written beside it and renamed into place
// once whole; the exit status. With `written` given, a name of the program's own choosing: the
// PDF takes the first free one of NAME.pdf, NAME-2.pdf, ... (nothing there is ever written
// over or followed), told in `written`.
int write_pdf_file(const std::string& out_name, std::ostream& out, std::ostream& err, BatchMachine& machine,
                   const std::function<std::string(const std::string&)>& path_of, const PdfDrawing& draw,
                   std::string* written = nullptr);

}  // namespace qs::cfdtool
