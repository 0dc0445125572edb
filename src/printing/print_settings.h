// The print settings: PRNPARAM.CFS read at the start of QSETLIST (defaults when it is missing or
// empty) and written anew through file slot 3, and the print settings dialogue a label or
// document run shows on its first segment: WIDTH (labels) or LEFT MARGIN and NR LINES PER PAGE
// (documents), PRINTER OPTION COMMANDS?, and PRINT CONTROL with SAMPLE N and REPEAT N. The entry
// is written back when the dialogue changed it and the run is not a proof run. The option
// commands go to the printer once per run, after the printer reset ESC "@".
#pragma once

#include <cstdint>

#include "cardstore/file_slot.h"
#include "cardstore/printer_parameters.h"
#include "printing/printer_channel.h"
#include "ui/dialogue.h"

namespace qs::listops {

inline constexpr std::string_view kPrinterParameterFile = "PRNPARAM.CFS";

// Reads PRNPARAM.CFS through slot 3; defaults when it cannot be opened or reads as empty.
cardstore::PrinterParameters load_printer_parameters(cardstore::FileSlotTable& slots);
// Creates PRNPARAM.CFS anew with the 195 bytes; false when that failed.
[[nodiscard]] bool save_printer_parameters(cardstore::FileSlotTable& slots, const cardstore::PrinterParameters& params);

enum class SettingsKind { Labels = 1, Documents = 2 };

// The dialogue of one print run. It is shown on the first segment and again after each proof.
class PrintSettingsDialogue {
 public:
  // sample_n: the interval of SAMPLE N and REPEAT N, kept by the caller from run to run.
  PrintSettingsDialogue(ui::Dialogue& d, cardstore::FileSlotTable& slots, cardstore::PrinterParameters& params,
                        SettingsKind kind, std::uint8_t& sample_n);

  // False when the user left the first step with ESC: the print run ends.
  bool run();
  bool proof() const { return proof_; }
  cardstore::PrintControl control() const;
  int interval() const { return sample_n_; }

 private:
  int entry_index() const { return kind_ == SettingsKind::Labels ? 0 : 1; }
  bool step_width(int row);
  bool step_number(int row, std::string_view label, int help, int min, int max, bool margin);
  bool step_options(int row, int& used_rows);
  bool step_print_control(int row);
  void layout();

  ui::Dialogue& d_;
  cardstore::FileSlotTable& slots_;
  cardstore::PrinterParameters& params_;
  SettingsKind kind_;
  std::uint8_t& sample_n_;
  bool shown_ = false;
  bool proof_ = false;
  int first_row_ = 4;
  int control_row_ = 0;
  cardstore::PrinterParameters::Bytes before_{};
};

// Sends the printer reset and the entry's option commands when its flag is set.
[[nodiscard]] bool send_option_commands(PrinterChannel& channel, const cardstore::PrinterEntry& entry);

}  // namespace qs::listops
