#include "pdfprinter/pdf_renderer.h"

#include <cairo-pdf.h>
#include <cairo.h>

namespace qs::pdf {
namespace {

// Where a character sits in its line: the baseline lies this far (in character heights) below
// the top of the line, the underline below the baseline.
constexpr double kBaseline = 0.8;
constexpr double kUnderlineDrop = 0.14;
// At a height of 12 points the baseline lies 9.6 below the line's top and the underline 1.68 below
// that, 0.72 thick.
constexpr double kUnderlineWeight = 0.06;

// Position 0 gives 90 * 72 / 360 = 18 points, the quarter inch margin; 360 gives 90 points.
double across_pt(int units) { return (kLeftOffset + units) * kPointsPerInch / kAcrossPerInch; }
double down_pt(int units) { return (kTopOffset + units) * kPointsPerInch / kDownPerInch; }

}  // namespace

PdfRenderer::PdfRenderer(const PrinterFonts& fonts, Writer writer, PrintOffset offset)
    : fonts_(fonts), writer_(std::move(writer)), offset_(offset) {}

// Destroying an unfinished surface finishes it, which can still call writer_, so whatever the
// writer uses must outlive this object.
PdfRenderer::~PdfRenderer() {
  if (cr_) cairo_destroy(cr_);
  if (surface_) cairo_surface_destroy(surface_);
}

int PdfRenderer::write_bytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* self = static_cast<PdfRenderer*>(closure);
  // A failure sticks: after a lost piece, later ones would only make a PDF with a hole in it.
  if (self->write_failed_ || !self->writer_(data, length)) {
    self->write_failed_ = true;
    return CAIRO_STATUS_WRITE_ERROR;
  }
  return CAIRO_STATUS_SUCCESS;
}

void PdfRenderer::begin_page(const Paper& paper) {
  if (!surface_) {
    surface_ = cairo_pdf_surface_create_for_stream(
        reinterpret_cast<cairo_write_func_t>(&PdfRenderer::write_bytes), this, paper.width_pt, paper.height_pt);
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "QUILLSET");
    cr_ = cairo_create(surface_);
  } else {
    cairo_pdf_surface_set_size(surface_, paper.width_pt, paper.height_pt);
  }
  cairo_set_source_rgb(cr_, 0, 0, 0);
  // The printer's offset moves the whole page.
  cairo_identity_matrix(cr_);
  cairo_translate(cr_, offset_.x_pt, offset_.y_pt);
}

void PdfRenderer::outline(double x_pt, double y_pt, double width_pt, double height_pt) {
  if (!cr_) return;
  cairo_save(cr_);
  cairo_set_line_width(cr_, 0.5);
  cairo_rectangle(cr_, x_pt, y_pt, width_pt, height_pt);
  cairo_stroke(cr_);
  cairo_restore(cr_);
}

void PdfRenderer::text(const TextRun& run) {
  if (!cr_) return;
  const PrintStyle& st = run.style;
  const double size = st.half_points / 2.0;
  const double cell = st.glyph_width * kPointsPerInch / kAcrossPerInch;
  const double step = st.advance * kPointsPerInch / kAcrossPerInch;
  const double x0 = across_pt(run.x);
  const double baseline = down_pt(run.y) + kBaseline * size;

  cairo_set_font_face(cr_, fonts_.face(st.emphasized || st.double_strike, st.italic));
  cairo_matrix_t m;
  // Width and height scale separately, so condensed or widened print keeps its height. A
  // glyph_width of 36 is 7.2 points; with an advance of 0.6 em the horizontal scale is 12.
  cairo_matrix_init_scale(&m, cell / fonts_.advance_em(), size);
  cairo_set_font_matrix(cr_, &m);
  cairo_scaled_font_t* font = cairo_get_scaled_font(cr_);
  cairo_glyph_t* glyphs = nullptr;
  int glyph_count = 0;
  cairo_text_cluster_t* clusters = nullptr;
  int cluster_count = 0;
  cairo_text_cluster_flags_t flags{};
  if (cairo_scaled_font_text_to_glyphs(font, x0, baseline, run.text.data(), static_cast<int>(run.text.size()), &glyphs,
                                       &glyph_count, &clusters, &cluster_count, &flags) == CAIRO_STATUS_SUCCESS) {
    // Every character in its own cell of the printer's pitch, whatever the font's advance.
    if (glyph_count == run.length)
      for (int i = 0; i < glyph_count; ++i) glyphs[i].x = x0 + i * step;
    // Passing the text and clusters along with the glyphs lets the PDF's text be searched and
    // copied.
    cairo_show_text_glyphs(cr_, run.text.data(), static_cast<int>(run.text.size()), glyphs, glyph_count, clusters,
                           cluster_count, flags);
    cairo_glyph_free(glyphs);
    cairo_text_cluster_free(clusters);
  }
  if (st.underline) {
    const double y = baseline + kUnderlineDrop * size;
    cairo_set_line_width(cr_, kUnderlineWeight * size);
    cairo_move_to(cr_, x0, y);
    cairo_line_to(cr_, x0 + run.length * step, y);
    cairo_stroke(cr_);
  }
}

void PdfRenderer::end_page() {
  if (!cr_) return;
  cairo_show_page(cr_);
  ++pages_;
}

bool PdfRenderer::finish() {
  if (!finished_ && surface_) {
    cairo_destroy(cr_);
    // With no context, later text() and end_page() calls do nothing.
    cr_ = nullptr;
    cairo_surface_finish(surface_);
  }
  finished_ = true;
  // Checked only now, because finishing the surface writes bytes that can fail too. A second call
  // just repeats the result.
  return !failed();
}

bool PdfRenderer::failed() const {
  return write_failed_ || (surface_ && cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS);
}

}  // namespace qs::pdf
