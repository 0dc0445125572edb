#include "typewriter/document_file.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "vocabulary/cp437.h"

namespace qs::typewriter {
namespace {

void append(std::vector<std::uint8_t>& out, std::string_view s) { out.insert(out.end(), s.begin(), s.end()); }

std::string two_digits(int v) {
  v %= 100;
  return {static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)};
}

}  // namespace

std::vector<std::uint8_t> build_document_image(const LineStore& lines, const DocumentSettings& settings) {
  std::vector<std::uint8_t> out;
  int last = std::min(settings.last_line, kWorkSpaceLines);
  for (int n = 1; n <= last; ++n) {
    std::string_view t = lines.text(n);
    if (t.empty()) {
      if (n != last) append(out, "\x8D\x0A");
      continue;
    }
    append(out, t.substr(0, t.size() - 1));
    if (t.back() == static_cast<char>(kParagraphMark)) {
      append(out, "\r\n");
    } else {
      out.push_back(static_cast<std::uint8_t>(t.back()));
      append(out, "\x8D\x0A");
    }
  }
  append(out, "[LEFT MARGIN=" + two_digits(settings.left_margin) + "]");
  append(out, "[PAGE=" + two_digits(settings.page_length) + "]");
  out.push_back(kEndMark);
  auto block = settings.block();
  out.insert(out.end(), block.begin() + 2, block.begin() + 2 + kTrailerBytes);
  return out;
}

bool load_document_image(std::span<const std::uint8_t> file, LineStore& lines, DocumentSettings& settings,
                         TextReading* reading) {
  if (reading) *reading = {};
  lines.clear_all();
  settings.current_line = 1;
  settings.column = 1;
  settings.top_line = 1;
  settings.window_row = 0;

  std::size_t n = file.size();
  std::span<const std::uint8_t> text = file;
  // A saved document: not ending with the end mark, which stands 512 bytes before the end. An
  // empty saved document is exactly the overhead long and is recognised too.
  std::string converted;
  if (n > 0 && file[n - 1] != kEndMark && n >= kFileOverhead && file[n - kTrailerBytes - 1] == kEndMark) {
    settings.take_trailer(file.subspan(n - kTrailerBytes));
    text = file.first(n - kFileOverhead);
  } else {
    // A text written on Linux is UTF-8: its letters become the PC's (one the PC lacks is "?"),
    // so that Zürich reads as Zürich, not as the two PC characters of its UTF-8 bytes.
    const std::string_view raw(reinterpret_cast<const char*>(file.data()), n);
    if (auto pc = cp437::pc_text_of_utf8(raw)) {
      converted = std::move(*pc);
      if (reading) {
        reading->utf8 = true;
        // Each "?" more than the text had is a letter the PC lacks.
        reading->letters_lost = std::ranges::count(converted, '?') > std::ranges::count(raw, '?');
      }
      text = std::span(reinterpret_cast<const std::uint8_t*>(converted.data()), converted.size());
    }
  }

  int line = 1;
  std::string cur;
  bool closed_full = false;  // the line before was closed at 72 characters
  bool whole = true;
  auto close = [&](bool paragraph) {
    if (paragraph) cur.push_back(static_cast<char>(kParagraphMark));
    lines.set(line, cur);
    cur.clear();
    ++line;
  };
  std::uint8_t prev = 0;
  for (std::uint8_t b : text) {
    const std::uint8_t before = prev;
    prev = b;
    // A line feed after a carriage return (hard or soft) belongs to it; a lone one, as text
    // files from Linux end their lines, ends a paragraph as carriage return and line feed do.
    if (b == '\n' && (before == '\r' || before == kSoftLineEnd)) continue;
    if (b == '\n') b = '\r';
    if (b == kEndMark) continue;
    if (b == '\r') {
      if (cur.empty() && closed_full) {
        // A line of exactly 72 characters ending its paragraph: the mark belongs to it.
        std::string prev_line = lines.str(line - 1) + static_cast<char>(kParagraphMark);
        lines.set(line - 1, prev_line);
        closed_full = false;
        continue;
      }
      if (line > kWorkSpaceLines) {
        whole = false;
        break;
      }
      close(true);
    } else if (b == kSoftLineEnd) {
      if (!cur.empty()) close(false);
    } else {
      if (line > kWorkSpaceLines) {
        whole = false;
        break;
      }
      cur.push_back(static_cast<char>(b));
      closed_full = false;
      if (cur.size() == kMaxLineWidth) {
        close(false);
        closed_full = true;
      }
      continue;
    }
    closed_full = false;
  }
  if (!cur.empty()) lines.set(line, cur);
  settings.last_line = std::min(line, kWorkSpaceLines);
  settings.keep_in_range();
  return whole;
}

}  // namespace qs::typewriter
