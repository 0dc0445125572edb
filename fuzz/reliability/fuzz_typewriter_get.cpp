// Fuzzes the typewriter's GET: any bytes as a document file (with or without the settings
// trailer, soft and hard line ends anywhere, end marks, lines of any length, up to the whole
// buffer), loaded into the line store, then saved and loaded again. The settings taken from a
// trailer must stay within their limits, and what SAVE wrote must GET back as the same document:
// the same lines and the same settings. One difference is let be: a last line ended by word wrap
// is saved with its soft line end, which GET reads as one more, empty, line.
#include <cstdint>
#include <cstdlib>

#include "typewriter/document_file.h"

using namespace qs::typewriter;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kDocumentBufferBytes) return 0;  // GET reads no more
  static LineStore lines;
  static DocumentSettings settings;
  lines = LineStore();
  settings = DocumentSettings();
  load_document_image(std::span<const std::uint8_t>(data, size), lines, settings);
  if (settings.left_margin < 0 || settings.left_margin > 99) std::abort();  // 0 to 99 blank columns
  const std::vector<std::uint8_t> image = build_document_image(lines, settings);
  static LineStore again;
  static DocumentSettings again_settings;
  again = LineStore();
  again_settings = DocumentSettings();
  if (!load_document_image(image, again, again_settings)) std::abort();  // what SAVE wrote always fits
  for (int n = 1; n <= 400; ++n)
    if (lines.text(n) != again.text(n)) std::abort();
  if (again_settings.last_line == settings.last_line + 1 && again.text(again_settings.last_line).empty())
    again_settings.last_line = settings.last_line;
  if (settings.block() != again_settings.block()) std::abort();
  return 0;
}
