/*
 * Runs pdftotext through the shell and turns what it prints into laid-out text, or into a list of
 * pages and words with their boxes. Both readers quote the path and drop the tool's error output
 * and exit status, so a run that prints nothing gives an empty result instead of an error.
 */
#include "support/pdf_reading.h"

#include <cstdio>
#include <cstdlib>
#include <regex>

namespace qs::test {
namespace {

std::string run(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

// A single quote cannot stand inside single quotes, so each one closes the string, adds an escaped
// quote and opens it again: it's becomes 'it'\''s'.
std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string unescape(std::string s) {
  const std::pair<const char*, const char*> entities[] = {{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}};
  for (const auto& [from, to] : entities)
    for (std::size_t at; (at = s.find(from)) != std::string::npos;) s.replace(at, std::string(from).size(), to);
  return s;
}

}  // namespace

bool have_poppler() { return std::system("command -v pdftotext >/dev/null 2>&1") == 0; }

// The pointer leads into `words`, so it holds only while that vector is unchanged and alive. A
// `from` past the end gives nullptr.
const PdfWord* PdfContents::find(const std::string& text, std::size_t from) const {
  for (std::size_t i = from; i < words.size(); ++i)
    if (words[i].text == text) return &words[i];
  return nullptr;
}

PdfContents read_pdf(const std::string& path) {
  PdfContents c;
  const std::string html = run("pdftotext -bbox " + quoted(path) + " - 2>/dev/null");
  static const std::regex page_re(R"re(<page width="([0-9.]+)" height="([0-9.]+)">)re");
  static const std::regex word_re(
      R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  std::smatch m;
  // Lines come in order: a page, then its words.
  std::size_t start = 0;
  while (start < html.size()) {
    std::size_t end = html.find('\n', start);
    // The last line may lack its newline; start then lands past the end and the loop stops.
    if (end == std::string::npos) end = html.size();
    const std::string line = html.substr(start, end - start);
    start = end + 1;
    if (std::regex_search(line, m, page_re)) {
      c.pages.push_back({std::stod(m[1]), std::stod(m[2])});
    } else if (std::regex_search(line, m, word_re) && !c.pages.empty()) {
      // A word belongs to the page pushed last, so the first page's words get index 0.
      c.words.push_back({static_cast<int>(c.pages.size()) - 1, std::stod(m[1]), std::stod(m[2]), std::stod(m[3]),
                         std::stod(m[4]), unescape(m[5])});
    }
  }
  return c;
}

std::string pdf_layout_text(const std::string& path) { return run("pdftotext -layout " + quoted(path) + " - 2>/dev/null"); }

}  // namespace qs::test
