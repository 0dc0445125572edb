// qs_pdf_letters: form letters printed to the pdf: printer, the figure for the README. N cards
// (default 10,000, seed 1986) go through a form-letter run of a one-page letter with the usual
// merge codes, the printer bytes interpreted and rendered as PDF pages into one file; the wall
// time, the pages and the peak resident memory are printed. The PDF is streamed page by page, so
// the peak stays the same whether 1,000 or 100,000 letters are printed.
//
//   qs_pdf_letters [N] [OUT.pdf]
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cardstore/card_generator.h"
#include "cardstore/file_slot.h"
#include "cardstore/printer_parameters.h"
#include "printing/document.h"
#include "listops/list_help.h"
#include "printing/print_run.h"
#include "pdfprinter/pdf_printer.h"
#include "platform/headless_machine.h"
#include "platform/terminal_printer_port.h"
#include "ui/dialogue.h"

namespace {

using namespace qs;

// The headless machine with the PDF printer over the terminal's port.
class PdfMachine : public HeadlessMachine {
 public:
  PdfMachine(const std::string& dir, const std::string& out)
      : HeadlessMachine(dir), printer_(std::make_unique<TerminalPdfPort>(out, dir), {}) {}
  Printer& printer() override { return printer_; }
  pdf::PdfPrinter& pdf_printer() { return printer_; }

 private:
  pdf::PdfPrinter printer_;
};

// A one-page letter with the usual merge codes, its lines within 80 columns at the left margin of 10.
std::string form_letter() {
  std::string t = "[Month DD, Year]\r\n\r\n[Nameline]\r\n[Company]\r\n[Address]\r\n[Citystzip]\r\n\r\nDear [Title] [Lastname],\r\n\r\n";
  for (int i = 0; i < 4; ++i)
    t += "Our club meets again on the first Friday of the month, and we would\r\n"
         "be glad to see you there. Please bring this letter with you; it is\r\n"
         "your ticket for the evening.\r\n\r\n";
  return t + "Yours sincerely,\r\n\r\n\r\nThe Secretary\r\n[FF]";
}

}  // namespace

int main(int argc, char** argv) {
  const long n = argc > 1 ? std::stol(argv[1]) : 10000;
  const std::string dir = std::filesystem::temp_directory_path() / ("qs-pdf-letters-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string out = argc > 2 ? argv[2] : dir + "/letters.pdf";

  cardstore::CardGenerator gen(1986);
  std::vector<cardstore::CardRecord> segment;  // made as the selection would hand them over

  const auto start = std::chrono::steady_clock::now();
  std::string made;
  int pages = 0;
  {
    PdfMachine m(dir, out);
    ui::Dialogue d(m, [](ui::Dialogue& dd, int k) { listops::list_help(dd, k); });
    cardstore::FileSlotTable slots(m, d.screen());
    cardstore::PrinterParameters params = cardstore::PrinterParameters::defaults();
    std::uint8_t sample_n = 1;
    auto doc = std::make_unique<listops::DocumentBuffer>();
    listops::MergeTable table;
    const std::string text = form_letter();
    std::copy(text.begin(), text.end(), doc->raw.begin() + 2);
    doc->length = text.size();
    listops::prepare_document(*doc, params, table);
    m.type("{ENTER}{ENTER}N{DOWN}{ENTER}");  // margin and page length kept, ALL SELECTED
    listops::DocumentRun run({d, slots, params, sample_n, 31685}, *doc, table, false);
    for (long at = 0; at < n; at += 200) {
      segment.clear();
      for (long i = at; i < std::min(n, at + 200); ++i) segment.push_back(gen.next());
      if (!run.take(segment, at == 0)) break;
    }
    run.finish(run.escaped());
    (void)m.printer().flush();
    pages = m.pdf_printer().stream().pages_printed();
    if (!m.pdf_printer().files().empty()) made = m.pdf_printer().files().front();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  rusage ru{};
  ::getrusage(RUSAGE_SELF, &ru);
  const auto size = made.empty() ? 0 : std::filesystem::file_size(made);
  std::printf("%ld letters, %d pages, %.2f s (%.0f pages/s), PDF %.1f MB, peak memory %.1f MiB\n", n, pages, seconds,
              pages / seconds, size / 1e6, ru.ru_maxrss / 1024.0);
  if (argc <= 2) std::filesystem::remove_all(dir);
  return made.empty() ? 1 : 0;
}
