// The print runs of PRINTING: the consumers the selection hands its segments of cards to. A label
// run puts each card's label into rows one to four across and counts the labels per ZIP code; a
// document run expands the form letter or list format for each card and prints it with the
// documents' left margin and page length. Both show the print settings dialogue on the first
// segment, send the option commands once, and follow the print control: PROOF (one row or one
// card, then the settings again), ALL SELECTED, SAMPLE N (cards N, 2N, ...), REPEAT N (labels).
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "cardstore/card_record.h"
#include "cardstore/file_slot.h"
#include "cardstore/printer_parameters.h"
#include "printing/document.h"
#include "printing/labels.h"
#include "printing/merge_codes.h"
#include "printing/print_settings.h"
#include "printing/printer_channel.h"
#include "printing/sheet_labels.h"
#include "printing/zip_count.h"
#include "ui/dialogue.h"

namespace qs::listops {

// A print run as the selection drives it: the card counter is shown before each segment that holds
// cards, then the segment is handed over.
class PrintRun {
 public:
  virtual ~PrintRun() = default;
  // One segment of selected cards in selection order; `first` for the run's first segment.
  // False ends the run: ESC, or nothing to print.
  virtual bool take(std::span<const cardstore::CardRecord> cards, bool first) = 0;
  // The selection is over; `escaped` when the run was stopped.
  virtual void finish(bool escaped) = 0;
  // The run was stopped by the user (ESC in the settings or at the printer).
  virtual bool escaped() const = 0;
};

// What every print run works with.
struct PrintEnvironment {
  ui::Dialogue& d;
  cardstore::FileSlotTable& slots;
  cardstore::PrinterParameters& params;
  std::uint8_t& sample_n;  // the interval of SAMPLE N and REPEAT N, kept between runs
  std::uint16_t today;
};

inline constexpr std::string_view kNoCardsMessage = "NO CARDS MEET SELECTION CRITERIA";
inline constexpr std::string_view kZipCountFile = "Zipcount.cfs";

// Shows "NO CARDS MEET SELECTION CRITERIA" and waits a little.
void no_cards_message(ui::Dialogue& d);

// Says that ZIP codes did not fit the ZIP count table and how many pieces were counted beyond
// it: after a label run that filled the table, and when the ZIP report prints such a table.
void zip_table_full_message(ui::ScreenUnit& s, std::uint64_t pieces_beyond);

class LabelRun final : public PrintRun {
 public:
  explicit LabelRun(PrintEnvironment env);
  bool take(std::span<const cardstore::CardRecord> cards, bool first) override;
  void finish(bool escaped) override;
  bool escaped() const override { return escaped_; }

 private:
  [[nodiscard]] bool put(const cardstore::CardRecord& card);
  bool print_row();
  bool print_cards(std::span<const cardstore::CardRecord> cards);

  PrintEnvironment env_;
  PrinterChannel channel_;
  PrintSettingsDialogue settings_;
  std::unique_ptr<LabelSink> row_;
  std::unique_ptr<ZipCountTable> zips_;
  int sample_counter_ = 0;
  bool escaped_ = false;
  bool started_ = false;
};

class DocumentRun final : public PrintRun {
 public:
  // The document must stay in place for the whole run; `list` for a list format (no closing form
  // feed).
  DocumentRun(PrintEnvironment env, const DocumentBuffer& doc, const MergeTable& table, bool list);
  bool take(std::span<const cardstore::CardRecord> cards, bool first) override;
  void finish(bool escaped) override;
  bool escaped() const override { return escaped_; }

 private:
  bool print_card(const cardstore::CardRecord& card);
  bool print_cards(std::span<const cardstore::CardRecord> cards);

  PrintEnvironment env_;
  const DocumentBuffer& doc_;
  const MergeTable& table_;
  bool list_;
  PrinterChannel channel_;
  PrintSettingsDialogue settings_;
  std::unique_ptr<ExpandedText> expanded_;
  std::uint8_t line_ = 0;
  std::uint8_t margin_ = 0;
  std::uint8_t page_length_ = 66;
  int sample_counter_ = 0;
  bool escaped_ = false;
  bool started_ = false;
};

// Sends an expanded text with the left margin and page length: M blanks at each line's start, the
// line counter advanced by every line end and wrapped at the page length, a page break filled
// with line feeds to the page's end, a carriage return at the end. Only the text's controls do
// that; card text is printed as stored. False when the user aborted.
bool print_expanded(PrinterChannel& channel, const ExpandedText& text, std::uint8_t margin,
                    std::uint8_t page_length, std::uint8_t& line);

}  // namespace qs::listops
