// PRINTING: the print menu (LABELS, FORM LETTER, LISTS, ZIP REPORT), the list formats menu and
// the document prompt; then the selection with the kind of output, whose segments go to a label
// run or a document run. The ZIP REPORT prints the counts of the last label run at once. The
// list formats are system files: one missing from the data directory is looked for on drive A:,
// the system directory with the shipped formats.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "cardstore/file_slot.h"
#include "cardstore/printer_parameters.h"
#include "listops/list_context.h"
#include "printing/print_run.h"
#include "ui/dialogue.h"

namespace qs::listops {

// Kinds of the selection a print run asks for.
namespace print_kind {
inline constexpr int kLabels = 1;
inline constexpr int kFormLetter = 2;
inline constexpr int kList = 0x12;
inline constexpr int kOtherFile = 7;  // added when the other-files flag is set
inline constexpr int kListBit = 0x10;
}  // namespace print_kind

// The selection as printing uses it: the "DEFINING FILE SEARCH CRITERIA" dialogue for the kind,
// then every segment handed to the consumer while it accepts more. False when the user left the
// dialogue with ESC.
using DefineAndSelect = std::function<bool(int kind, PrintRun& consumer)>;

struct PrintingContext {
  ui::Dialogue& d;
  cardstore::FileSlotTable& slots;
  cardstore::PrinterParameters& params;
  std::string& other_file_name;
  std::uint8_t& sample_n;
  DefineAndSelect define_and_select;
};

// The list format files, in the order of the FORMAT menu.
inline constexpr std::string_view kListFormatFiles[] = {"DRECFORM.CFS", "FONEFORM.CFS", "CARDFORM.CFS",
                                                        "RLDXFORM.CFS"};

// The print menu and the runs over the given selection; other_files chooses an other card file
// instead of the MASTER FILES.
void print_menu(PrintingContext& pc, bool other_files);

// PRINTING from QSETLIST's dispatcher, with the work frame drawn and the other-card-file slot
// given the card block buffer; it returns to the main panel.
void printing(ListContext& ctx, bool other_files);

// The ZIP REPORT from Zipcount.cfs; false when the user aborted at the printer.
bool print_zip_report(PrintingContext& pc);

}  // namespace qs::listops
