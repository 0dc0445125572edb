// The printer's typeface: DejaVu Sans Mono in its four faces (book, bold, oblique, bold oblique),
// found through fontconfig and handed to cairo through FreeType. It has every character of the
// PC character set, box drawing and block elements included. The PDF renderer draws with it;
// a machine without the font gets a clear error instead of a silent stand-in.
#pragma once

#include <stdexcept>
#include <string>

typedef struct _cairo_font_face cairo_font_face_t;

namespace qs::pdf {

class PrinterFonts {
 public:
  // Throws FontMissing when fontconfig has no DejaVu Sans Mono.
  PrinterFonts();
  ~PrinterFonts();
  PrinterFonts(const PrinterFonts&) = delete;
  PrinterFonts& operator=(const PrinterFonts&) = delete;

  cairo_font_face_t* face(bool bold, bool italic) const { return faces_[(bold ? 1 : 0) + (italic ? 2 : 0)]; }
  // The width of one character in em (the font is monospaced).
  double advance_em() const { return advance_em_; }
  // The font file of the book face, for the tests that look into its character map.
  const std::string& file() const { return file_; }

 private:
  cairo_font_face_t* faces_[4] = {};
  double advance_em_ = 0.6;
  std::string file_;
};

struct FontMissing : std::runtime_error {
  using std::runtime_error::runtime_error;
};

inline constexpr const char* kPrinterFontFamily = "DejaVu Sans Mono";

}  // namespace qs::pdf
