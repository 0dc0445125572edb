#include "pdfprinter/pdf_fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include "vocabulary/cp437.h"

namespace qs::pdf {
namespace {

// Every printable byte of the PC character set has its own glyph in the printer's font: none
// falls back to another font or prints as a box.
TEST(PrinterFonts, HaveEveryPcCharacter) {
  PrinterFonts fonts;
  FT_Library lib;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  FT_Face face;
  ASSERT_EQ(FT_New_Face(lib, fonts.file().c_str(), 0, &face), 0) << fonts.file();
  EXPECT_STREQ(face->family_name, kPrinterFontFamily);
  std::string missing;
  for (int b = 0x20; b <= 0xFF; ++b) {
    if (b == 0x7F) continue;
    const char32_t cp = cp437::to_unicode(static_cast<std::uint8_t>(b));
    if (FT_Get_Char_Index(face, cp) == 0) missing += " " + std::to_string(b);
  }
  EXPECT_EQ(missing, "");
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  EXPECT_NEAR(fonts.advance_em(), 0.602, 0.01);
}

}  // namespace
}  // namespace qs::pdf
