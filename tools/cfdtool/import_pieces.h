// An import that reads its input a piece at a time, whatever the input's size: the text is cut
// into pieces of a quarter megabyte at record boundaries (after a CSV record, after a vCard's
// END:VCARD line), the pieces of one round are read by the CSV or vCard reader side by side on
// the machine's cores, and their cards go to the new card file in input order while their
// warnings are reported in input order with the input's own line numbers. Each CSV piece after
// the first is read with the header row in front of it. An input in UTF-16 (or a --charset
// whose line ends are not single bytes) is read as one piece. Used by import and vcard in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "cardstore/card_record.h"
#include "cfdtool/card_csv.h"

namespace qs::cfdtool {

enum class ImportFormat { Csv, VCard };

struct PieceSink {
  // Each card in input order; false stops the import (the card file could not be written).
  std::function<bool(const cardstore::CardRecord&)> card;
  // Each warning in input order, "line N: ..." with N the input's line.
  std::function<void(const std::string&)> warning;
};

// Reads up to `room` bytes into `into` and says how many came (0 at the end); false on a read
// error.
using InputSource = std::function<bool(char* into, std::size_t room, std::size_t& got)>;

struct [[nodiscard]] PieceImportResult {
  std::string error;      // the reader's error (with the input's line), or empty
  bool read_failed = false;
  bool stopped = false;   // the sink refused a card
  std::uint64_t cards = 0;
};

// `threads`: how many pieces are read side by side (the machine's cores, see worker_threads).
PieceImportResult import_in_pieces(ImportFormat format, const InputSource& source, const ImportOptions& options,
                                   const PieceSink& sink, int threads);

// Where the last whole CSV record of `text` ends (0 when none does), read by the same rules as
// the CSV reader: quotes open a field only at its start, line ends inside quotes belong to the
// field, and a CR at the very end may still be followed by its LF.
std::size_t csv_records_end(std::string_view text, char separator = ',');
// Where the last line "END:VCARD" of `text` ends, line end included (0 when there is none).
std::size_t vcards_end(std::string_view text);
// The line ends in `text` as the readers count them: CR LF, LF or a lone CR, each one.
std::size_t count_lines(std::string_view text);

}  // namespace qs::cfdtool
