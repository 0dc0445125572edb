// The PDF renderer: the pages of the printer stream drawn with cairo's PDF surface, each page
// written out as soon as it is ended, so a run of any length is streamed page by page and never
// held whole. Runs are drawn in DejaVu Sans Mono, each character in its cell of the printer's
// pitch (condensed and double width are narrower and wider glyphs, as on the dot-matrix
// printer), emphasized and double strike in the bold face, italic in the oblique one, underline
// as a rule under the run. Everything is drawn moved by the printer's offset
// (QUILLSET_PRINT_OFFSET), and a page may carry the outlines of a label sheet's cells (the test
// sheet of `cfdtool sheets --test`). The PDF printer and `cfdtool pdf` use it.
#pragma once

#include <cstddef>
#include <functional>

#include "pdfprinter/pdf_fonts.h"
#include "pdfprinter/printer_stream.h"

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo cairo_t;

namespace qs::pdf {

class PdfRenderer final : public PageSink {
 public:
  // Takes the PDF's bytes as cairo makes them; false when they could not be written.
  using Writer = std::function<bool(const unsigned char* data, std::size_t size)>;

  PdfRenderer(const PrinterFonts& fonts, Writer writer, PrintOffset offset = {});
  ~PdfRenderer() override;
  PdfRenderer(const PdfRenderer&) = delete;
  PdfRenderer& operator=(const PdfRenderer&) = delete;

  void begin_page(const Paper& paper) override;
  void text(const TextRun& run) override;
  void end_page() override;
  // A rectangle's outline on the page begun, in points from the paper's top left corner.
  void outline(double x_pt, double y_pt, double width_pt, double height_pt);

  // Writes the end of the PDF; false when any write failed. Nothing may be drawn after it.
  bool finish();
  bool failed() const;
  int pages() const { return pages_; }

 private:
  static int write_bytes(void* closure, const unsigned char* data, unsigned int length);

  const PrinterFonts& fonts_;
  Writer writer_;
  PrintOffset offset_;
  bool write_failed_ = false;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  int pages_ = 0;
  bool finished_ = false;
};

}  // namespace qs::pdf
