// Fuzzes the typewriter's GET: any bytes as a document file (with or without the settings
// trailer, soft and hard line ends anywhere, end marks, lines of any length), loaded into the
// line store, then saved and loaded again. The settings taken from a trailer must stay within
// their limits and the saved image must load.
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
  std::vector<std::uint8_t> image = build_document_image(lines, settings);
  static LineStore again;
  static DocumentSettings again_settings;
  again = LineStore();
  again_settings = DocumentSettings();
  load_document_image(image, again, again_settings);
  return 0;
}
