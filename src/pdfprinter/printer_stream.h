// The printer stream interpreter: the bytes the suite sends to its dot-matrix printer (CR, LF,
// FF, the printer reset ESC @ and the ESC/P option commands of the print settings) turned into
// text runs placed on pages, as the printer would have put ink on paper. It knows the print head
// position, the pitch (10, 12 and 15 characters per inch, condensed, double width, ESC X), the
// line spacing and the form length, emphasized, double strike, italic and underline; commands it
// does not carry out are skipped by their length and counted. The PDF printer and `cfdtool pdf`
// feed it and hand its runs to the PDF renderer; the unit tests read the runs themselves.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>

#include "pdfprinter/paper.h"

namespace qs::pdf {

// How the characters of a run are printed. Widths are in 1/360 inch.
struct PrintStyle {
  int advance = 36;     // from one character to the next (36: 10 per inch)
  int glyph_width = 36; // the width the character itself is drawn in
  int half_points = 21; // character height: 10.5 point
  bool emphasized = false;
  bool double_strike = false;
  bool italic = false;
  bool underline = false;
  friend bool operator==(const PrintStyle&, const PrintStyle&) = default;
};

// Characters printed one after another on one line in one style. x is in 1/360 inch from the
// left print limit, y the top of the line in 1/216 inch from the top of form; both are measured
// from the print origin (see paper.h). Text is UTF-8, the PC character set mapped to Unicode.
struct TextRun {
  int page = 0;  // 0 for the first page that has ink on it
  int x = 0;
  int y = 0;
  PrintStyle style;
  std::string text;
  int length = 0;  // characters in text
};

// Where the interpreter puts its pages: a page is begun before its first run and ended once.
// Pages with nothing printed on them never reach the sink.
class PageSink {
 public:
  virtual ~PageSink() = default;
  virtual void begin_page(const Paper& paper) = 0;
  virtual void text(const TextRun& run) = 0;
  virtual void end_page() = 0;
};

class PrinterStream {
 public:
  // auto_line_feed: the printer feeds a line by itself on carriage return (PRNPARAM.CFS).
  PrinterStream(PageSink& sink, Paper paper, bool auto_line_feed);

  void feed(std::span<const std::uint8_t> bytes);
  void feed(std::string_view bytes);
  // The end of a print job: the page being printed is ejected and the next job starts at the
  // top of a fresh page. The printer keeps its settings, as a real one does between jobs.
  void end_job();
  void set_auto_line_feed(bool on) { auto_line_feed_ = on; }

  // Commands skipped since the start, by name ("ESC x", "ESC ( d"): for the note on stderr.
  const std::map<std::string, int>& skipped() const { return skipped_; }
  int skipped_count() const;
  // "3 printer commands skipped: ESC x (2), ESC k", or "" when none were.
  std::string skipped_note() const;
  int pages_printed() const { return page_; }

 private:
  struct Modes {
    int base_pitch = 36;  // 36 pica, 30 elite, 24 fifteen per inch, or the ESC X pitch
    bool scalable_pitch = false;  // set by ESC X: condensed does not change it
    bool condensed = false;
    bool double_width = false;
    bool one_line_double = false;  // SO: until the line ends
    int extra_space = 0;           // ESC SP, in 1/360 inch
    int half_points = 21;
    bool emphasized = false, double_strike = false, italic = false, underline = false;
    int line_spacing = 36;   // 1/216 inch: 1/6 inch
    int form_length = 2376;  // 1/216 inch: 11 inches
    int left_margin = 0;     // 1/360 inch
    int right_margin = 0;    // 1/360 inch; 0: the print limit
    bool custom_tabs = false;
    std::uint8_t tab_count = 0;
    int tabs[32] = {};
  };

  void reset_modes();
  PrintStyle style() const;
  int right_limit() const;
  int depth() const;  // how far below the top of form the sheet goes, in 1/216 inch

  // One byte in the ground state; the bytes of an ESC sequence are gathered in pending_.
  void take(std::uint8_t b);
  // Tries to carry out pending_ (an ESC sequence); false while it needs more bytes.
  bool command();
  void skip(std::string name);
  void print_char(std::uint8_t b);
  void return_carriage();
  void new_line(int amount);
  void feed_form();
  void end_page();
  void close_run();
  void next_tab();

  PageSink& sink_;
  Paper default_paper_;
  Paper paper_;
  bool auto_line_feed_;
  Modes m_;
  int x_ = 0, y_ = 0;
  int page_ = 0;
  bool page_begun_ = false;
  std::string pending_;
  TextRun run_;
  bool run_open_ = false;
  int run_blank_tail_ = 0;  // blanks at the run's end, dropped when it closes
  std::map<std::string, int> skipped_;
};

}  // namespace qs::pdf
