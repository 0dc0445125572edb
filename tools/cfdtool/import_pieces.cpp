#include "cfdtool/import_pieces.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "cardstore/parallel_sort.h"
#include "cfdtool/card_vcard.h"
#include "cfdtool/csv.h"
#include "vocabulary/ascii.h"

namespace qs::cfdtool {
namespace {

// The bytes a piece holds at least (a record longer than that makes its piece longer).
constexpr std::size_t kPieceBytes = std::size_t{256} << 10;

// Where the CSV records of `text` end: the end of the first whole one, or of the last.
std::size_t csv_record_end(std::string_view text, bool first_only, char sep) {
  std::size_t last = 0;
  bool quoted = false, field_start = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Most bytes are ordinary text in the middle of a field, where even a quote means nothing.
    if (!quoted && !field_start && c != sep && c != '\r' && c != '\n') continue;
    if (quoted) {
      if (c == '"') {
        if (i + 1 >= text.size()) return last;  // a doubled quote may follow in the next piece
        if (text[i + 1] == '"') ++i;
        else quoted = false;
      }
      continue;
    }
    if (c == '\r' || c == '\n') {
      if (c == '\r') {
        if (i + 1 >= text.size()) return last;  // its LF may come with the next piece
        if (text[i + 1] == '\n') ++i;
      }
      last = i + 1;
      if (first_only) return last;
      field_start = true;
    } else if (c == sep) {
      field_start = true;
    } else if (c == '"' && field_start) {
      quoted = true;
      field_start = false;
    } else {
      field_start = false;
    }
  }
  return last;
}

// "line N: ..." with N moved by `shift`; N at most `drop_upto` drops the text (""); other texts
// stay as they are.
std::string renumbered(const std::string& text, long long shift, std::size_t drop_upto) {
  if (text.rfind("line ", 0) != 0) return text;
  std::size_t at = 5, n = 0;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) n = n * 10 + static_cast<std::size_t>(text[at++] - '0');
  if (at == 5 || at >= text.size() || text[at] != ':') return text;
  if (n <= drop_upto) return std::string();
  return "line " + std::to_string(static_cast<long long>(n) + shift) + text.substr(at);
}

// Inputs whose line ends are not single bytes: read whole.
bool wide_input(std::string_view start, const ImportOptions& options) {
  if (start.substr(0, 2) == "\xFF\xFE" || start.substr(0, 2) == "\xFE\xFF") return true;
  const std::string cs = upper_letters(options.charset);
  return cs.find("16") != std::string::npos || cs.find("32") != std::string::npos || cs.find("UCS") != std::string::npos;
}

struct Piece {
  std::string text;       // as handed to the reader (a later CSV piece: the header row first)
  std::size_t lines_before = 0;
  bool later = false;     // not the input's first piece
  CardImport result;
};

}  // namespace

std::size_t csv_records_end(std::string_view text, char separator) { return csv_record_end(text, false, separator); }

std::size_t vcards_end(std::string_view text) {
  std::size_t last = 0;
  for (std::size_t line = 0, i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') continue;
    std::string_view l = text.substr(line, i - line);
    if (c == '\r') {
      if (i + 1 >= text.size()) break;  // its LF may come with the next piece
      if (text[i + 1] == '\n') ++i;
    }
    line = i + 1;
    while (!l.empty() && (l.back() == ' ' || l.back() == '\t')) l.remove_suffix(1);
    if (l.size() != 9) continue;
    if (same_letters(l, "END:VCARD")) last = line;
  }
  return last;
}

std::size_t count_lines(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++n;
    } else if (text[i] == '\r') {
      ++n;
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
  }
  return n;
}

PieceImportResult import_in_pieces(ImportFormat format, const InputSource& source, const ImportOptions& given,
                                   const PieceSink& sink, int thread_count) {
  PieceImportResult out;
  ImportOptions options = given;  // a CSV input's separator, once its header row is read
  auto separator = [&] { return options.separator ? options.separator : ','; };
  const int threads = std::max(thread_count, 1);
  std::string pending;  // read but not yet in a piece
  bool eof = false;
  bool whole = false;    // the input is read as one piece
  bool first = true;
  std::string header;    // a CSV input's header row as read, byte order mark included
  std::size_t header_lines = 0;
  std::size_t lines_before = 0;

  auto read_more = [&](std::size_t want) {
    while (!eof && pending.size() < want) {
      const std::size_t at = pending.size();
      pending.resize(at + std::max<std::size_t>(want - at, 65536));
      std::size_t got = 0;
      if (!source(pending.data() + at, pending.size() - at, got)) {
        pending.resize(at);
        out.read_failed = true;
        return false;
      }
      pending.resize(at + got);
      if (got == 0) eof = true;
    }
    return true;
  };
  // The next piece's text, cut at a record boundary; empty at the end of the input.
  auto next_piece = [&](std::string& text) {
    std::size_t want = kPieceBytes;
    for (;;) {
      if (!read_more(want)) return false;
      if (first && !whole && wide_input(pending, options)) whole = true;
      // Every piece is cut and read with the separator of the header row.
      if (first && format == ImportFormat::Csv && !options.separator && !whole) options.separator = detect_separator(pending);
      if (whole && !eof) {
        want = std::max(pending.size() * 2, kPieceBytes);
        continue;
      }
      std::size_t end = eof ? pending.size()
                            : format == ImportFormat::Csv ? csv_records_end(pending, separator())
                                                          : vcards_end(pending);
      // The first CSV piece holds the header row and at least one whole record after it, however
      // long that record is: a piece of the header row alone would read as an input without cards.
      const bool header_alone =
          format == ImportFormat::Csv && first && end > 0 && end <= csv_record_end(pending, true, separator());
      if ((end == 0 || header_alone) && !eof) {
        want = std::max(pending.size() * 2, kPieceBytes);  // one record longer than a piece
        continue;
      }
      text.assign(pending, 0, end);
      pending.erase(0, end);
      return true;
    }
  };

  // Up to one piece a thread, read and cut; empty at the end of the input (or on a read error).
  auto next_round = [&] {
    std::vector<Piece> round;
    while (static_cast<int>(round.size()) < threads && !(eof && pending.empty() && !first)) {
      Piece p;
      std::string text;
      if (!next_piece(text)) break;
      if (text.empty()) {
        if (!first) break;
        // An empty input: the reader says what it lacks.
      }
      p.lines_before = lines_before;
      p.later = !first;
      lines_before += count_lines(text);
      if (format == ImportFormat::Csv && !first) {
        p.text = header + text;
      } else {
        if (format == ImportFormat::Csv) {
          header = text.substr(0, csv_record_end(text, true, separator()));
          header_lines = count_lines(header);
        }
        p.text = std::move(text);
      }
      round.push_back(std::move(p));
      first = false;
    }
    return round;
  };
  std::string no_card_error;  // what a reader said of a piece without cards
  // Hands a parsed round on in input order; false when the import stops.
  auto emit = [&](std::vector<Piece>& round) {
    for (Piece& p : round) {
      // A later CSV piece: its header row is the input's first record, said once already.
      const bool later_csv = format == ImportFormat::Csv && p.later;
      const long long shift = later_csv ? static_cast<long long>(p.lines_before) - static_cast<long long>(header_lines)
                                        : static_cast<long long>(p.lines_before);
      const std::size_t drop = later_csv ? header_lines : 0;
      for (const std::string& w : p.result.warnings) {
        std::string t = renumbered(w, shift, drop);
        if (!t.empty()) sink.warning(t);
      }
      // A piece without a card (empty lines only, say) is no error of the input: whether the
      // import found any card is told once it has read the whole input.
      if (!p.result.error.empty() && !p.result.no_card) {
        out.error = renumbered(p.result.error, shift, 0);
        return false;
      }
      if (p.result.no_card && no_card_error.empty()) no_card_error = p.result.error;
      for (const cardstore::CardRecord& c : p.result.cards) {
        if (!sink.card(c)) {
          out.stopped = true;
          return false;
        }
        ++out.cards;
      }
    }
    return true;
  };

  // While the pieces of one round are read side by side, the calling thread hands on the round
  // before and cuts the next one.
  std::vector<Piece> done, current = next_round(), coming;
  bool going = !out.read_failed;
  while (going && !(current.empty() && done.empty())) {
    cardstore::run_side_by_side(static_cast<int>(current.size()) + 1, [&](int i) {
      if (i == 0) {
        going = emit(done);
        if (going) coming = next_round();
        going = going && !out.read_failed;
        return;
      }
      Piece& p = current[static_cast<std::size_t>(i - 1)];
      p.result = format == ImportFormat::Csv ? import_csv(p.text, options) : import_vcards(p.text, options);
      p.text.clear();
      p.text.shrink_to_fit();
    });
    done = std::move(current);
    current = std::move(coming);
    coming.clear();
  }
  if (going && emit(done) && out.cards == 0) out.error = no_card_error;
  return out;
}

}  // namespace qs::cfdtool
