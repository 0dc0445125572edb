// Reading back the PDFs the PDF printer makes, through poppler-utils: the page sizes and every
// word with its box (pdftotext -bbox), and the text laid out as on the page (pdftotext -layout).
// Tests skip themselves where poppler-utils is not installed.
#pragma once

#include <string>
#include <vector>

namespace qs::test {

bool have_poppler();

struct PdfWord {
  int page = 0;  // from 0
  double x_min = 0, y_min = 0, x_max = 0, y_max = 0;  // points from the page's top left
  std::string text;
};

struct PdfPage {
  double width = 0, height = 0;  // points
};

struct PdfContents {
  std::vector<PdfPage> pages;
  std::vector<PdfWord> words;
  // The first word with this text at or after `from`, or nullptr.
  const PdfWord* find(const std::string& text, std::size_t from = 0) const;
};

PdfContents read_pdf(const std::string& path);
// pdftotext -layout of the whole file; pages are separated by form feeds.
std::string pdf_layout_text(const std::string& path);

}  // namespace qs::test
