/*
 * Loads the four faces of the printer font through fontconfig and measures the width of a
 * character. The constructor either fills all four faces or throws, so a finished object has no
 * gaps. The renderer divides by the measured advance to fit glyphs to the printer's pitch.
 */
#include "pdfprinter/pdf_fonts.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <string_view>

namespace qs::pdf {
namespace {

// The matched pattern of one face, or nullptr when fontconfig only offers another family.
FcPattern* match_face(bool bold, bool italic) {
  FcPattern* want = FcPatternCreate();
  FcPatternAddString(want, FC_FAMILY, reinterpret_cast<const FcChar8*>(kPrinterFontFamily));
  FcPatternAddInteger(want, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(want, FC_SLANT, italic ? FC_SLANT_OBLIQUE : FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, want, FcMatchPattern);
  FcDefaultSubstitute(want);
  FcResult result;
  FcPattern* got = FcFontMatch(nullptr, want, &result);
  FcPatternDestroy(want);
  if (!got) return nullptr;
  FcChar8* family = nullptr;
  // Fontconfig answers with the nearest font it has, whatever its family, so the name has to be
  // compared to notice that the wanted one is absent.
  if (FcPatternGetString(got, FC_FAMILY, 0, &family) != FcResultMatch ||
      std::string_view(reinterpret_cast<const char*>(family)) != kPrinterFontFamily) {
    FcPatternDestroy(got);
    return nullptr;
  }
  return got;
}

}  // namespace

PrinterFonts::PrinterFonts() {
  if (!FcInit()) throw FontMissing("fontconfig could not be set up");
  for (int i = 0; i < 4; ++i) {
    // Bit 0 is bold and bit 1 italic, the same index face() computes: 3 is bold oblique.
    FcPattern* p = match_face(i & 1, i & 2);
    if (!p) {
      // The destructor does not run when a constructor throws, so the faces made so far are
      // released here.
      for (auto*& f : faces_) {
        if (f) cairo_font_face_destroy(f);
        f = nullptr;
      }
      throw FontMissing(std::string("the font ") + kPrinterFontFamily +
                        " is not installed (Debian: fonts-dejavu-core)");
    }
    if (i == 0) {
      FcChar8* path = nullptr;
      // The string belongs to the pattern and must be copied before the pattern is destroyed.
      if (FcPatternGetString(p, FC_FILE, 0, &path) == FcResultMatch) file_ = reinterpret_cast<const char*>(path);
    }
    faces_[i] = cairo_ft_font_face_create_for_pattern(p);
    FcPatternDestroy(p);
  }
  // The advance of one character at a size of 1, from the book face.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(s);
  cairo_set_font_face(cr, faces_[0]);
  // Measured large because metrics may be rounded to whole pixels: 602 at size 1000 gives 0.602,
  // while at size 1 the fraction could be lost.
  cairo_set_font_size(cr, 1000);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, "M", &ext);
  if (ext.x_advance > 0) advance_em_ = ext.x_advance / 1000.0;
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

PrinterFonts::~PrinterFonts() {
  for (auto* f : faces_)
    if (f) cairo_font_face_destroy(f);
}

}  // namespace qs::pdf
