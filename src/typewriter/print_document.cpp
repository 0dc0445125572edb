/*
 * Sends the document to the printer line by line while counting lines, so that a page mark can be
 * turned into the right number of line feeds. Each send is checked, and the first failure ends the
 * job with false.
 */
#include "typewriter/print_document.h"

#include <string>

#include "printing/option_commands.h"

namespace qs::typewriter {
namespace {

bool is_f(char c) { return c == 'f' || c == 'F'; }

}  // namespace

bool print_document(Typewriter& tw, listops::PrinterChannel& channel) {
  if (!tw.option_buffer.empty()) {
    auto bytes = listops::translate_option_commands(tw.option_buffer);
    if (!channel.send(bytes)) return false;
  }
  const int page = tw.set.page_length;
  int counter = 0;
  int last = std::min(tw.last(), kWorkSpaceLines);
  // One empty line at the end is not printed.
  if (last > 1 && tw.lines.length(last) == 0) --last;
  if (last == 1 && tw.lines.length(1) == 0) return true;
  for (int n = 1; n <= last; ++n) {
    std::string_view t = tw.lines.text(n);
    if (!t.empty() && t.back() == static_cast<char>(kParagraphMark)) t.remove_suffix(1);
    bool page_mark = false;
    for (std::size_t i = 0; i + 2 < t.size(); ++i) {
      if (t[i] == '[' && is_f(t[i + 1]) && is_f(t[i + 2])) {
        // The mark and what follows it on the line are dropped: "Yours[ff]" prints as "Yours".
        t = t.substr(0, i);
        page_mark = true;
        break;
      }
    }
    if (!channel.send(std::string(static_cast<std::size_t>(tw.set.left_margin), ' '))) return false;
    if (!channel.send(t)) return false;
    if (!channel.new_line()) return false;
    if (!page_mark) {
      if (++counter >= page) counter = 0;
      continue;
    }
    while (counter < page - 1) {
      if (!channel.new_line()) return false;
      ++counter;
    }
    counter = 0;
  }
  return channel.flush();
}

}  // namespace qs::typewriter
