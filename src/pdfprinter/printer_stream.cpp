#include "pdfprinter/printer_stream.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "vocabulary/cp437.h"

namespace qs::pdf {
namespace {

constexpr std::uint8_t kEsc = 0x1B;

// ESC commands that take a fixed number of parameter bytes and are not carried out here.
int ignored_parameters(std::uint8_t c) {
  switch (c) {
    case '6': case '7': case '8': case '9': case '<': case '=': case '>': case '#': case 'O':
    case 'T':
      return 0;
    case 'R': case 't': case 'x': case 'k': case 'w': case 'a': case 'p': case 'S': case 'U':
    case 's': case 'i': case 'j': case 'r': case '/': case 'I': case 'm': case 'q': case 'N':
    case '%': case 'h': case 0x19:
      return 1;
    case 'e': case 'f': case '?': case 'c':
      return 2;
    case ':':
      return 3;
    default:
      // command() treats -1 like 0: ESC and the unknown code are dropped, and the byte after them
      // is read as ordinary input.
      return -1;
  }
}

// Needs at least ESC and the code byte in seq. Codes that are not visible ASCII are written in
// decimal, so ESC 0x19 is counted as "ESC 25".
std::string command_name(std::string_view seq) {
  std::string name = "ESC ";
  auto add = [&](std::uint8_t c) {
    if (c > 0x20 && c < 0x7F) name += static_cast<char>(c);
    else name += std::to_string(c);
  };
  add(static_cast<std::uint8_t>(seq[1]));
  if (seq[1] == '(' && seq.size() > 2) {
    name += ' ';
    add(static_cast<std::uint8_t>(seq[2]));
  }
  return name;
}

int paper_units_across(const Paper& p) { return static_cast<int>(std::lround(p.width_pt / kPointsPerInch * kAcrossPerInch)); }
int paper_units_down(const Paper& p) { return static_cast<int>(std::lround(p.height_pt / kPointsPerInch * kDownPerInch)); }

}  // namespace

PrinterStream::PrinterStream(PageSink& sink, Paper paper, bool auto_line_feed)
    : sink_(&sink), default_paper_(paper), paper_(std::move(paper)), auto_line_feed_(auto_line_feed) {}

// The open run goes out first because close_run() may begin its page with paper_, which is
// replaced here. The head position and the page in progress stay as they are.
void PrinterStream::reset_modes() {
  close_run();
  m_ = Modes{};
  paper_ = default_paper_;
}

PrintStyle PrinterStream::style() const {
  PrintStyle s;
  int w = m_.base_pitch;
  // Only pica and elite have a condensed form; 24 and ESC X pitches keep their width. Doubling
  // comes after condensing and extra space after both, so condensed double-width pica with 3 units
  // of space is 42 wide and advances 45.
  if (m_.condensed && !m_.scalable_pitch) {
    if (w == 36) w = 21;       // 17.1 per inch
    else if (w == 30) w = 18;  // 20 per inch
  }
  if (m_.double_width || m_.one_line_double) w *= 2;
  s.glyph_width = w;
  s.advance = w + m_.extra_space;
  s.half_points = m_.half_points;
  s.emphasized = m_.emphasized;
  s.double_strike = m_.double_strike;
  s.italic = m_.italic;
  s.underline = m_.underline;
  return s;
}

int PrinterStream::right_limit() const {
  int r = std::min(kLineWidth, paper_units_across(paper_) - kLeftOffset);
  // A right margin that is not beyond the left one is ignored, which also makes the default 0 mean
  // no margin.
  if (m_.right_margin > m_.left_margin) r = std::min(r, m_.right_margin);
  return r;
}

int PrinterStream::depth() const { return paper_units_down(paper_) - kTopOffset; }

void PrinterStream::feed(std::string_view bytes) {
  feed(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

void PrinterStream::feed(std::span<const std::uint8_t> bytes) {
  for (std::uint8_t b : bytes) {
    if (pending_.empty()) {
      take(b);
    } else {
      pending_ += static_cast<char>(b);
      if (command()) pending_.clear();
    }
  }
}

void PrinterStream::take(std::uint8_t b) {
  switch (b) {
    case kEsc: pending_.assign(1, static_cast<char>(kEsc)); break;
    case 0x0D:
      return_carriage();
      if (auto_line_feed_) new_line(m_.line_spacing);
      break;
    case 0x0A: case 0x0B: new_line(m_.line_spacing); break;
    case 0x0C: feed_form(); break;
    case 0x08:
      close_run();
      // The step back is one advance in the current style, whatever the last character's width
      // was, and it stops at the left margin.
      x_ = std::max(m_.left_margin, x_ - style().advance);
      break;
    case 0x09: next_tab(); break;
    case 0x0E: m_.one_line_double = true; break;
    case 0x14: m_.one_line_double = false; break;
    case 0x0F: m_.condensed = true; break;
    case 0x12: m_.condensed = false; break;
    default:
      // Other control bytes (NUL, BEL, CAN, DC1, DC3, DEL) move nothing and print nothing.
      if (b >= 0x20 && b != 0x7F) print_char(b);
      break;
  }
}

void PrinterStream::skip(std::string name) { ++skipped_[std::move(name)]; }

// Runs again from the start of pending_ after each added byte. A case must therefore change
// nothing before it has all its parameters, or the change would be made more than once.
bool PrinterStream::command() {
  const std::string& s = pending_;
  if (s.size() < 2) return false;
  const auto c = static_cast<std::uint8_t>(s[1]);
  const std::size_t have = s.size() - 2;  // parameter bytes so far
  auto p = [&](std::size_t i) { return static_cast<std::uint8_t>(s[2 + i]); };
  auto on = [&](std::size_t i) { return p(i) == 1 || p(i) == '1'; };
  // Leaving an ESC X pitch also restores the 10.5 point height, and a condensed mode set meanwhile
  // takes effect again.
  auto pitch = [&](int units) {
    m_.base_pitch = units;
    m_.scalable_pitch = false;
    m_.half_points = 21;
  };
  switch (c) {
    case '@': reset_modes(); return true;
    case '!': {
      if (have < 1) return false;
      const std::uint8_t n = p(0);
      // One byte replaces all these modes, so a clear bit switches its mode off. 0x21 gives elite
      // at double width, 60 units a character, with the other modes off.
      pitch((n & 0x01) ? 30 : 36);
      m_.condensed = n & 0x04;
      m_.emphasized = n & 0x08;
      m_.double_strike = n & 0x10;
      m_.double_width = n & 0x20;
      m_.italic = n & 0x40;
      m_.underline = n & 0x80;
      return true;
    }
    case 'E': m_.emphasized = true; return true;
    case 'F': m_.emphasized = false; return true;
    case 'G': m_.double_strike = true; return true;
    case 'H': m_.double_strike = false; return true;
    case '4': m_.italic = true; return true;
    case '5': m_.italic = false; return true;
    case '-': if (have < 1) return false; m_.underline = on(0); return true;
    case 'W': if (have < 1) return false; m_.double_width = on(0); return true;
    case 'P': pitch(36); return true;
    case 'M': pitch(30); return true;
    case 'g': pitch(24); return true;
    case 0x0F: m_.condensed = true; return true;
    case 0x0E: m_.one_line_double = true; return true;
    case '0': m_.line_spacing = 27; return true;
    case '1': m_.line_spacing = 21; return true;
    case '2': m_.line_spacing = 36; return true;
    case '3': if (have < 1) return false; m_.line_spacing = p(0); return true;
    // The parameter counts 1/72 inch, three units each: 12 gives 36, or six lines an inch.
    case 'A': if (have < 1) return false; m_.line_spacing = 3 * p(0); return true;
    case 'J':
      if (have < 1) return false;
      close_run();
      y_ += p(0);
      while (y_ >= m_.form_length) {
        end_page();
        y_ -= m_.form_length;
      }
      return true;
    case 'C':
      if (have < 1) return false;
      if (p(0) != 0) {
        // Lines are converted at the spacing in force now, so 66 lines at 36 give 2376 and a later
        // spacing change leaves the form alone. A first byte of 0 means that a second one follows
        // with the length in inches.
        m_.form_length = p(0) * m_.line_spacing;
        return true;
      }
      if (have < 2) return false;
      if (p(1) != 0) m_.form_length = p(1) * kDownPerInch;
      return true;
    case 'l': {
      if (have < 1) return false;
      // Set at the start of a line, as it is meant to be, it moves the head there too.
      const bool at_margin = x_ == m_.left_margin;
      // Kept as a distance, not a column count: 10 columns at pica stay 360 units after a change
      // of pitch.
      m_.left_margin = p(0) * style().advance;
      if (at_margin) x_ = m_.left_margin;
      return true;
    }
    case 'Q': if (have < 1) return false; m_.right_margin = p(0) * style().advance; return true;
    case ' ': if (have < 1) return false; m_.extra_space = 3 * p(0); return true;
    case '$':
      if (have < 2) return false;
      close_run();
      // The position counts 1/60 inch from the left margin: 120 puts the head 720 units, two
      // inches, to the right of it.
      x_ = m_.left_margin + 6 * (p(0) + 256 * p(1));
      return true;
    case '\\':
      if (have < 2) return false;
      close_run();
      // The two bytes form a signed 16-bit number of 1/120 inch steps. F6 FF is -10 and moves the
      // head 30 units left, though not past the margin.
      x_ = std::max(m_.left_margin, x_ + 3 * static_cast<std::int16_t>(p(0) | (p(1) << 8)));
      return true;
    case 'X': {
      if (have < 3) return false;
      // A pitch below 5 keeps the current one, and a size of 0 below keeps the current height.
      if (p(0) >= 5) {
        m_.base_pitch = p(0);
        m_.scalable_pitch = true;
      }
      const int size = p(1) + 256 * p(2);
      if (size > 0) m_.half_points = size;
      return true;
    }
    case 'D': {
      // 33 parameters are the 32 stops that fit in tabs and the closing NUL. A list still open at
      // that length is dropped and counted as skipped.
      if (have < 1 || p(have - 1) != 0) return have < 33 ? false : (skip("ESC D"), true);
      const int adv = style().advance;
      m_.custom_tabs = true;
      m_.tab_count = 0;
      // The closing NUL is not stored: 8 16 0 at pica gives stops at 288 and 576. A lone NUL
      // leaves no stops, and a tab then does not move the head.
      for (std::size_t i = 0; i + 1 < have && i < 32; ++i) m_.tabs[m_.tab_count++] = p(i) * adv;
      return true;
    }
    case 'B': case 'b':
      // Vertical tab stops: a list ended by NUL.
      if (have < 1 || p(have - 1) != 0 || (c == 'b' && have < 2)) return false;
      skip(command_name(s));
      return true;
    case '(': {
      if (have < 3) return false;
      // The sequence carries its own data length, so even an unknown one is passed over whole and
      // its data never prints as text.
      const std::size_t len = p(1) + 256u * p(2);
      if (have < 3 + len) return false;
      if (p(0) == 'S' && len == 8) {
        // Paper size in 1/360 inch: width, then length, four bytes each, low byte first.
        auto u32 = [&](std::size_t i) {
          return static_cast<std::uint32_t>(p(i)) | static_cast<std::uint32_t>(p(i + 1)) << 8 |
                 static_cast<std::uint32_t>(p(i + 2)) << 16 | static_cast<std::uint32_t>(p(i + 3)) << 24;
        };
        const double w = u32(3) * kPointsPerInch / kAcrossPerInch, h = u32(7) * kPointsPerInch / kAcrossPerInch;
        // Sides outside 1 to 100 inches leave the paper unchanged.
        if (w >= 72 && h >= 72 && w <= 72 * 100 && h <= 72 * 100) {
          paper_ = {"custom", w, h};
          // A size within a point of a known sheet takes that sheet's name and exact measures.
          for (const Paper& known : {letter_paper(), a4_paper()})
            if (std::abs(known.width_pt - w) < 1 && std::abs(known.height_pt - h) < 1) paper_ = known;
        }
        return true;
      }
      skip(command_name(s));
      return true;
    }
    case '*': case '^': {
      if (have < 3) return false;
      const std::size_t cols = p(1) + 256u * p(2);
      const std::uint8_t mode = p(0);
      // Bytes per column depend on the mode: 100 columns in mode 33 bring 300 data bytes. A wrong
      // count would print the rest of the image as characters.
      std::size_t per = 1;
      if (c == '^') per = 2;
      else if (mode >= 32 && mode <= 40) per = 3;
      else if (mode >= 71 && mode <= 73) per = 6;
      if (have < 3 + cols * per) return false;
      skip(command_name(s));
      return true;
    }
    case 'K': case 'L': case 'Y': case 'Z': {
      if (have < 2) return false;
      const std::size_t cols = p(0) + 256u * p(1);
      if (have < 2 + cols) return false;
      skip(command_name(s));
      return true;
    }
    case '&': {
      // User-defined characters: NUL, first and last code, then 12 bytes a character.
      if (have < 3) return false;
      // Codes 65 to 67 make 3 characters and 36 data bytes; a reversed range counts as none.
      const std::size_t chars = p(2) >= p(1) ? p(2) - p(1) + 1u : 0u;
      if (have < 3 + 12 * chars) return false;
      skip(command_name(s));
      return true;
    }
    default: {
      const int n = ignored_parameters(c);
      if (n > 0 && have < static_cast<std::size_t>(n)) return false;
      skip(command_name(s));
      return true;
    }
  }
}

void PrinterStream::close_run() {
  if (!run_open_) return;
  run_open_ = false;
  if (!run_.style.underline && run_blank_tail_ > 0) {
    run_.text.erase(run_.text.end() - run_blank_tail_, run_.text.end());
    run_.length -= run_blank_tail_;
  }
  run_blank_tail_ = 0;
  if (run_.length == 0) return;
  if (!page_begun_) {
    sink_->begin_page(paper_);
    page_begun_ = true;
  }
  run_.page = page_;
  sink_->text(run_);
}

void PrinterStream::print_char(std::uint8_t b) {
  const PrintStyle st = style();
  // Past the right end of the line the printer starts a new line by itself, as an 80-column
  // printer does; below the sheet's end the text goes on at the top of the next sheet.
  if (x_ > m_.left_margin && x_ + st.glyph_width > right_limit()) new_line(m_.line_spacing);
  // Half points become 1/216 inch, rounded down: 21 gives 31.
  const int height = st.half_points * kDownPerInch / 144;
  // The test for y_ > 0 lets a character taller than the sheet print at the top instead of
  // ejecting a page for each one.
  if (y_ > 0 && y_ + height > depth()) {
    end_page();
    y_ = 0;
  }
  const bool blank = b == ' ';
  // A run goes on only where its last character ended: five pica characters from 0 need the head
  // at 180. This also catches moves that did not close the run, such as ESC l.
  if (run_open_ && (run_.style != st || run_.y != y_ || run_.x + run_.length * st.advance != x_)) close_run();
  if (!run_open_) {
    if (blank && !st.underline) {
      x_ += st.advance;
      return;
    }
    run_ = TextRun{};
    run_.x = x_;
    run_.y = y_;
    run_.style = st;
    run_open_ = true;
    run_blank_tail_ = 0;
  }
  cp437::append_utf8(run_.text, cp437::to_unicode(b));
  ++run_.length;
  run_blank_tail_ = blank ? run_blank_tail_ + 1 : 0;
  x_ += st.advance;
}

void PrinterStream::return_carriage() {
  close_run();
  x_ = m_.left_margin;
}

void PrinterStream::new_line(int amount) {
  return_carriage();
  m_.one_line_double = false;
  y_ += amount;
  // The excess carries over to the next form: 2370 + 36 ends the page and leaves y_ at 30. A form
  // length of 0, possible after a line spacing of 0, would keep this loop from ending without the
  // first test.
  while (m_.form_length > 0 && y_ >= m_.form_length) {
    end_page();
    y_ -= m_.form_length;
  }
}

void PrinterStream::feed_form() {
  end_page();
  y_ = 0;
  x_ = m_.left_margin;
  m_.one_line_double = false;
}

void PrinterStream::end_page() {
  close_run();
  if (!page_begun_) return;
  sink_->end_page();
  page_begun_ = false;
  ++page_;
}

void PrinterStream::end_job() {
  feed_form();
}

void PrinterStream::restore(const PrinterStream& earlier) {
  PageSink* const sink = sink_;
  *this = earlier;
  sink_ = sink;
}

void PrinterStream::next_tab() {
  close_run();
  const int adv = style().advance;
  if (m_.custom_tabs) {
    for (int i = 0; i < m_.tab_count; ++i) {
      const int stop = m_.left_margin + m_.tabs[i];
      // Stops are tried in the order ESC D gave them, so the nearest is found only if they ascend.
      if (stop > x_ && stop < right_limit()) {
        x_ = stop;
        return;
      }
    }
    return;
  }
  const int step = 8 * adv;
  // Default stops lie every 8 characters from the left margin. At pica the head goes from 100 to
  // 288, and from exactly 288 on to 576.
  const int next = m_.left_margin + ((x_ - m_.left_margin) / step + 1) * step;
  if (next < right_limit()) x_ = next;
}

int PrinterStream::skipped_count() const {
  int n = 0;
  for (const auto& [name, count] : skipped_) n += count;
  return n;
}

std::string PrinterStream::skipped_note() const {
  const int n = skipped_count();
  if (n == 0) return "";
  std::string note = std::to_string(n) + (n == 1 ? " printer command" : " printer commands") + " skipped:";
  bool first = true;
  for (const auto& [name, count] : skipped_) {
    note += first ? " " : ", ";
    first = false;
    note += name;
    if (count > 1) note += " (" + std::to_string(count) + ")";
  }
  return note;
}

}  // namespace qs::pdf
