// What a label run fills with its labels: a row of continuous label stock (one to four across,
// as the WIDTH setting says), or the cells of a label sheet when QUILLSET_LABELS names one. On a
// sheet the run's labels go across the sheet's columns instead, row by row, each label's lines
// scaled to fit its cell: the printer is told the sheet's paper size (ESC ( S), its form length
// (ESC C), a pitch and height that fit the label's text in the cell (ESC X), and where each
// line goes (ESC J down from the top of the sheet, ESC $ across); a full sheet is ejected with a
// form feed and the printer reset to its power-on modes (ESC @). A run on a sheet partly used
// begins at a later cell (QUILLSET_LABELS_START): the cells before it stay blank on the first
// sheet of the run and of each proof. The label run uses it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <span>
#include <string_view>
#include <vector>

#include "cardstore/card_record.h"
#include "printing/label_sheet.h"
#include "printing/labels.h"
#include "ui/dialogue.h"

namespace qs::listops {

class LabelSink {
 public:
  virtual ~LabelSink() = default;
  virtual int across() const = 0;
  virtual int count() const = 0;
  bool full() const { return count() >= across(); }
  // Puts the card's label into the next position of the row; the row must not be full.
  virtual void add(const cardstore::CardRecord& card) = 0;
  // The bytes of the row so far. Empties the row.
  virtual std::span<const std::uint8_t> take() = 0;
  // The bytes that finish a sheet begun (nothing for continuous labels): after a proof row and
  // at the end of the run.
  virtual std::span<const std::uint8_t> end_sheet() { return {}; }
};

class ContinuousLabels final : public LabelSink {
 public:
  explicit ContinuousLabels(LabelLayout layout) : row_(layout) {}
  int across() const override { return row_.layout().across; }
  int count() const override { return row_.count(); }
  void add(const cardstore::CardRecord& card) override { row_.add(card); }
  std::span<const std::uint8_t> take() override { return row_.take(); }

 private:
  LabelRow row_;
};

// How the label text is fitted to a cell: pitch in 1/360 inch, height in half points, line
// spacing in 1/216 inch.
struct CellFit {
  int pitch = 36;
  int half_points = 21;
  int line_spacing = 36;
};
CellFit fit_to_cell(const LabelSheet& sheet, int text_width);

class SheetLabels final : public LabelSink {
 public:
  // text_width: the characters of a label line (W of the label layout); start_cell: the cell,
  // from 0, row by row, the first label of the run goes on.
  SheetLabels(LabelSheet sheet, int text_width, int start_cell = 0);
  int across() const override { return sheet_.across; }
  int count() const override { return static_cast<int>(labels_.size()); }
  void add(const cardstore::CardRecord& card) override;
  std::span<const std::uint8_t> take() override;
  std::span<const std::uint8_t> end_sheet() override;

 private:
  void start_sheet();
  void move_down_to(int y);
  void finish_sheet();

  LabelSheet sheet_;
  int text_width_;
  CellFit fit_;
  std::vector<LabelText> labels_;
  std::vector<std::uint8_t> out_;
  bool sheet_started_ = false;
  int start_cell_ = 0;
  int cells_to_skip_ = 0;  // before the next label, on a sheet not begun
  int first_row_ = 0;      // the row the next sheet begun starts on
  int sheet_row_ = 0;
  int y_ = 0;  // the printer's line, 1/216 inch below the top of the sheet's form
};

// The labels of a run: the cells of the sheet QUILLSET_LABELS names, else continuous labels of
// the labels-across byte. When the setting names no sheet the tables or the template database
// know, a message says so (with the close names there are) and nothing is returned: the run
// ends; so it does for a QUILLSET_LABELS_START that is no cell of the sheet.
std::unique_ptr<LabelSink> labels_for_run(ui::Dialogue& d, std::uint8_t across_byte);

// "NO LABEL SHEET 5106 - DID YOU MEAN AVERY 5160, 5161?" (names of one maker told once), or
// "NO LABEL SHEET X IN LABELSHT.TXT" when no name is close; at most 63 characters.
std::string no_sheet_text(std::string_view name, const std::vector<std::string>& close);

// The start cell of QUILLSET_LABELS_START, from 1; nothing when the text is no number.
std::optional<int> parse_start_cell(std::string_view text);

}  // namespace qs::listops
