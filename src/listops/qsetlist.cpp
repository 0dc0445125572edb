#include "listops/qsetlist.h"
#include "cardstore/data_lock.h"
#include "ui/choice_menu.h"
#include "listops/extract_combine.h"
#include "listops/import_export.h"
#include "listops/list_help.h"
#include "listops/printing.h"
#include "listops/sorting.h"
#include "panel/panel.h"
#include "vocabulary/chain_code.h"
#include "ui/disk_error_handler.h"

namespace qs::listops {
namespace {

constexpr int kSorting = 2;
constexpr int kPrinting = 3;
constexpr int kFiles = 5;

constexpr ui::ChoiceItem kFunctionItems[] = {
    {" EXTRACT/COMBINE FILES  ", 1},
    {"  IMPORT/EXPORT FILES   ", 2},
};

// Clears the screen but the status column and draws the work frame.
void work_frame(ListContext& ctx) {
  ctx.d.screen().clear_window(0, 0, 24, 74);
  ctx.d.box(3, 11, 23, 75, ui::attr::kNormal);
}

// Request 5: the FUNCTION menu over the panel's lower right cell; nothing after ESC.
std::optional<int> function_menu(ListContext& ctx) {
  ui::ScreenUnit& s = ctx.d.screen();
  ctx.d.clear_bottom_line();
  s.clear_window(16, 44, 21, 67);
  ui::ChoiceMenu menu{18, 44, kFunctionItems, help::kFunctionMenu, false, false, false};
  return single_choice(ctx.d, menu, 0);
}

}  // namespace

void run_list_function(ListContext& ctx, int cell, bool other_files) {
  ui::ScreenUnit& s = ctx.d.screen();
  switch (cell) {
    case kSorting:
      work_frame(ctx);
      s.write_at(3, 36, "FILE SORTING", ui::attr::kNormal);
      sorting(ctx);
      break;
    case kPrinting:
      work_frame(ctx);
      ctx.slots.set_buffer(cardstore::slot::kCardFile, ctx.areas->card_block, cardstore::kCardFileCapacity);
      printing(ctx, other_files);
      break;
    case kFiles: {
      const std::optional<int> choice = function_menu(ctx);
      if (!choice) break;
      work_frame(ctx);
      if (*choice == 0) {
        s.write_at(3, 32, "FILE EXTRACT/COMBINE", ui::attr::kNormal);
        extract_combine(ctx);
      } else {
        s.write_at(3, 33, "FILE IMPORT/EXPORT", ui::attr::kNormal);
        import_export(ctx);
      }
      break;
    }
    default:
      s.two_tone_alert();
      break;
  }
  // Back to the panel: nothing stays open, the slots get their panel names and buffers.
  s.clear_screen();
  ctx.panel_slots();
}

int run_qsetlist(Machine& m, std::uint8_t chain_code) {
  if (!m.memory_available(kAreasBytes)) return launcher::request::kNoMemory;
  ListContext ctx(m);
  ui::ScreenUnit& s = ctx.d.screen();
  s.cursor_shape(true);
  ui::install_disk_error_handler(ctx.d);
  // One card program at a time on the data directory: held until this program ends.
  cardstore::DataLock lock(ctx.d.screen().machine().disk(), ctx.d.screen());
  if (!lock.held()) return 0;  // the user left: back to the main panel
  ui::DirectoryFollower follow(ctx.d, [&lock](bool& waited) { return lock.follow_directory(waited); });
  ctx.criteria.clear();
  ctx.other_file_name = kDefaultOtherFileName;
  ctx.load_printer_parameters();
  ctx.current_sort = cardstore::kStandardSortOrder;
  s.clear_screen();

  int f = launcher::request_of(chain_code);
  if (f >= panel::kCellCount) {
    s.two_tone_alert();
    chain_code = 0;
  }
  panel::OwnedCells owned;
  owned.cells = (1u << kSorting) | (1u << kPrinting) | (1u << kFiles);
  owned.draw_panel_first = 1u << kFiles;
  owned.run = [&ctx](ui::Dialogue&, int cell, bool other_files) { run_list_function(ctx, cell, other_files); };
  try {
    panel::run_main_panel(ctx.d, chain_code, owned);
  } catch (const ChainExit& e) {
    return e.code;
  }
}

}  // namespace qs::listops
