// The device printer: the default printer file, a pipe to a command, a command that dies, a
// device that cannot take the bytes (reported, retried for real, never counted as printed), a
// PDF job lost and printed again, the UTF-8 printer file, and PROOF output that is at the
// printer while the settings are asked again. Bytes are checked one by one.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cardstore/file_slot.h"
#include "printing/document.h"
#include "listops/list_help.h"
#include "printing/print_run.h"
#include "pdfprinter/pdf_printer.h"
#include "vocabulary/chain_exit.h"
#include "platform/headless_machine.h"
#include "vocabulary/printer.h"
#include "platform/printer_command.h"
#include "platform/terminal_printer_port.h"
#include "print_fixtures.h"
#include "support/pdf_reading.h"
#include "support/temp_dir.h"
#include "ui/dialogue.h"

namespace qs::listops {
namespace {

using cardstore::CardRecord;

// A port whose device is a byte vector. Every write fails while it is `broken`; the first
// `failed_opens` opens fail; and one write comes up short after `room` bytes (the device is put
// right after that).
struct TestPort : PrinterPort {
  std::vector<std::uint8_t> device;
  bool broken = false;
  int failed_opens = 0;
  long room = -1;
  bool is_open = false;

  bool open() override {
    if (is_open) return true;
    if (failed_opens > 0) {
      --failed_opens;
      return false;
    }
    return is_open = true;
  }
  std::size_t write(std::span<const std::uint8_t> bytes) override {
    if (!is_open || broken) return 0;
    std::size_t n = bytes.size();
    if (room >= 0 && static_cast<std::size_t>(room) < n) {
      n = static_cast<std::size_t>(room);
      room = -1;
    }
    device.insert(device.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    return n;
  }
  bool alive() override { return true; }
  void close() override { is_open = false; }
  std::string text() const { return std::string(device.begin(), device.end()); }
};

// The headless machine with a device printer in place of its byte buffer.
class DeviceMachine : public HeadlessMachine {
 public:
  DeviceMachine(const std::string& dir, std::unique_ptr<Printer> p) : HeadlessMachine(dir), printer_(std::move(p)) {}
  Printer& printer() override { return *printer_; }

 private:
  std::unique_ptr<Printer> printer_;
};

struct DeviceBench {
  qs::test::TempDir dir;
  TestPort* port = nullptr;  // owned by the printer, when the bench was made with a test port
  std::unique_ptr<DeviceMachine> m;
  std::unique_ptr<ui::Dialogue> d;
  std::unique_ptr<cardstore::FileSlotTable> slots;
  cardstore::PrinterParameters params = cardstore::PrinterParameters::defaults();
  std::uint8_t sample_n = 1;

  // The printer QUILLSET_PRINTER names ("$DIR" stands for the test's directory).
  explicit DeviceBench(const std::string& device) {
    std::string s = device;
    const std::size_t at = s.find("$DIR");
    if (at != std::string::npos) s.replace(at, 4, dir.path());
    make(make_terminal_printer(s, "", [d = dir.path()] { return d; }));
  }
  // Another printer of the machine's.
  explicit DeviceBench(std::unique_ptr<Printer> p) { make(std::move(p)); }
  // A device printer over a test port.
  explicit DeviceBench(PrinterCharset charset = PrinterCharset::Pc) {
    auto p = std::make_unique<TestPort>();
    port = p.get();
    make(std::make_unique<DevicePrinter>(std::move(p), charset));
  }
  void make(std::unique_ptr<Printer> p) {
    m = std::make_unique<DeviceMachine>(dir.path(), std::move(p));
    d = std::make_unique<ui::Dialogue>(*m, [](ui::Dialogue& dd, int n) { list_help(dd, n); });
    slots = std::make_unique<cardstore::FileSlotTable>(*m, d->screen());
  }
  // Ends the machine: the printer file is closed, a pipe's command waited for.
  void close() {
    slots.reset();
    d.reset();
    m.reset();
  }
  // A label run of `cards` numbered cards with the settings keys given (by default 1-ACROSS, no
  // option commands, ALL SELECTED), then `after`. True when it was not escaped.
  bool labels(int cards, const std::string& after = "", const std::string& settings = "{ENTER}N{DOWN}{ENTER}") {
    m->type(settings + after);
    std::vector<CardRecord> v;
    for (int i = 0; i < cards; ++i) v.push_back(print_test::numbered_card(i % 10));
    LabelRun run({*d, *slots, params, sample_n, 31685});
    print_test::feed_segments(run, v);
    run.finish(run.escaped());
    return !run.escaped();
  }
  bool has_zip_counts() const { return qs::test::file_exists(dir.file("Zipcount.cfs")); }
};

// One label of numbered_card(i), 1-ACROSS: the row's line feed, then five lines of 36.
std::string label_row(int i) {
  auto line = [](const std::string& text) {
    std::string l(36, ' ');
    l.replace(1, text.size(), text);
    return l + "\r\n";
  };
  const std::string n = std::to_string(i);
  return "\r\n" + line("") + line("Ann Name" + n) + line(n + " Main St") + line("Austin, TX 7870" + n) + line("");
}

std::size_t label_bytes(int cards) { return static_cast<std::size_t>(cards) * (2 + 5 * (36 + 2)); }

TEST(PrinterDevice, TheDefaultIsThePrinterFileInTheDataDirectory) {
  DeviceBench b("");
  ASSERT_TRUE(b.labels(3));
  b.close();
  EXPECT_EQ(print_test::bytes_text(qs::test::read_file(b.dir.file("PRINTER.PRN"))),
            label_row(0) + label_row(1) + label_row(2));
}

TEST(PrinterDevice, ThePrinterFileFollowsAChangeOfDirectoryBeforeTheFirstByte) {
  // The machine makes its printer when a program first asks for it; the user may change
  // directory (ALT+F7) before anything is printed, and PRINTER.PRN belongs to the new one.
  qs::test::TempDir first, second;
  std::string current = first.path();
  auto printer = make_terminal_printer("", "", [&current] { return current; });
  current = second.path();
  ASSERT_EQ(printer->send('A'), prnstatus::kReady);
  ASSERT_EQ(printer->flush(), prnstatus::kReady);
  EXPECT_FALSE(std::filesystem::exists(first.file("PRINTER.PRN")));
  EXPECT_EQ(qs::test::read_file(second.file("PRINTER.PRN")), std::vector<std::uint8_t>{'A'});
}

TEST(PrinterDevice, APipeHandsTheBytesToTheCommand) {
  DeviceBench b("|cat > $DIR/piped.prn");
  ASSERT_TRUE(b.labels(50));
  b.close();  // closes the pipe and waits for the command
  EXPECT_EQ(qs::test::read_file(b.dir.file("piped.prn")).size(), label_bytes(50));
}

TEST(PrinterDevice, ACommandThatDiesShowsPrinterErrorUntilEsc) {
  {
    DeviceBench b("|head -c 10 > /dev/null");
    b.m->set_idle_limit_seconds(200);
    // No key after the dialogue: the message stays up, retrying, until the keys are exhausted.
    EXPECT_THROW(b.labels(5000), KeysExhausted);
    EXPECT_EQ(b.m->text_at(1, 11, 13), "PRINTER ERROR");
    EXPECT_EQ(b.m->text_at(24, 12, 28), "PRESS ANY KEY TO CONTINUE...");
  }
  DeviceBench b("|head -c 10 > /dev/null");
  EXPECT_FALSE(b.labels(5000, "{ESC}"));
  EXPECT_NE(b.m->text_at(1, 11, 13), "PRINTER ERROR");  // the screen comes back
  EXPECT_FALSE(b.has_zip_counts());
}

// Three labels stay below the 4 KB the printer gathers: the failure shows at the run's last flush.
TEST(PrinterDevice, AFullDeviceIsAPrinterErrorAndItsLabelsAreNotCounted) {
  DeviceBench b("/dev/full");
  b.m->set_idle_limit_seconds(200);
  EXPECT_THROW(b.labels(3), KeysExhausted);
  EXPECT_EQ(b.m->text_at(1, 11, 13), "PRINTER ERROR");
  EXPECT_FALSE(b.has_zip_counts());

  DeviceBench again("/dev/full");
  EXPECT_FALSE(again.labels(3, "x{ESC}"));  // a key tries again and fails again; ESC gives up
  EXPECT_EQ(again.m->keys_left(), 0u);
  EXPECT_FALSE(again.has_zip_counts());
}

// The PDF printer's job ends at the run's last flush; a command that fails with it is an error
// of the run, not a run printed.
TEST(PrinterDevice, APdfJobLostAtTheRunsEndIsAPrinterError) {
  DeviceBench b(std::make_unique<pdf::PdfPrinter>(std::make_unique<TerminalPdfPort>("|cat > /dev/null; exit 3", "/tmp"),
                                                 pdf::PdfPrinter::Options{}));
  EXPECT_FALSE(b.labels(3, "{ESC}"));
  EXPECT_EQ(b.m->keys_left(), 0u);
  EXPECT_FALSE(b.has_zip_counts());
}

// The user puts the printer right and presses a key: the lost job is rendered again and goes
// to the command whole, and the run completes. The command here fails on its first run only.
TEST(PrinterDevice, APdfJobLostAtTheRunsEndIsPrintedAgainAtAKey) {
  if (!qs::test::have_poppler()) GTEST_SKIP() << "poppler-utils is not installed";
  qs::test::TempDir out;
  const std::string command = "|if [ -e '" + out.file("tried") + "' ]; then cat > '" + out.file("labels.pdf") +
                              "'; else touch '" + out.file("tried") + "'; cat > /dev/null; exit 3; fi";
  DeviceBench b(std::make_unique<pdf::PdfPrinter>(std::make_unique<TerminalPdfPort>(command, out.path()),
                                                 pdf::PdfPrinter::Options{}));
  ASSERT_TRUE(b.labels(3, "x"));
  EXPECT_EQ(b.m->keys_left(), 0u);
  EXPECT_TRUE(b.has_zip_counts());
  const std::string text = qs::test::pdf_layout_text(out.file("labels.pdf"));
  for (const char* name : {"Ann Name0", "Ann Name1", "Ann Name2"}) EXPECT_NE(text.find(name), std::string::npos) << text;
}

TEST(PrinterDevice, AKeyAtTheErrorWritesWhatFailedAndTheRunCompletes) {
  const struct {
    const char* what;
    int failed_opens;
    long room;
  } cases[] = {
      {"the device cannot be opened", 1, -1},
      {"the device takes part of the bytes", 0, 100},
  };
  for (const auto& c : cases) {
    DeviceBench b;
    b.port->failed_opens = c.failed_opens;
    b.port->room = c.room;
    // The labels fail at the run's last flush; the user puts the printer right and presses a key.
    ASSERT_TRUE(b.labels(2, "x")) << c.what;
    EXPECT_EQ(b.m->keys_left(), 0u) << c.what;
    EXPECT_EQ(b.port->text(), label_row(0) + label_row(1)) << c.what;
    EXPECT_TRUE(b.has_zip_counts()) << c.what;
  }
}

TEST(PrinterDevice, ATakenByteIsNeverLostAndACancelledOneNeverPrinted) {
  auto owned = std::make_unique<TestPort>();
  TestPort& port = *owned;
  DevicePrinter p(std::move(owned));
  std::vector<std::uint8_t> bytes(10000);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);

  port.broken = true;
  const std::size_t taken = p.send_while_ready(bytes);
  ASSERT_GT(taken, 0u);
  ASSERT_LT(taken, bytes.size());
  EXPECT_EQ(p.status(), prnstatus::kIoError);
  EXPECT_EQ(p.send(0xAA), prnstatus::kIoError);  // not taken
  EXPECT_EQ(p.send_while_ready(std::span<const std::uint8_t>(bytes).subspan(taken)), 0u);
  EXPECT_EQ(p.flush(), prnstatus::kIoError);
  p.retry();  // still broken
  EXPECT_EQ(p.status(), prnstatus::kIoError);

  port.broken = false;
  p.retry();
  EXPECT_EQ(p.status(), prnstatus::kReady);
  EXPECT_EQ(p.send_while_ready(std::span<const std::uint8_t>(bytes).subspan(taken)), bytes.size() - taken);
  EXPECT_EQ(p.flush(), prnstatus::kReady);
  EXPECT_EQ(port.device, bytes);

  // A run given up at the error takes its unwritten bytes with it.
  port.device.clear();
  port.broken = true;
  EXPECT_GT(p.send_while_ready(bytes), 0u);
  p.cancel();
  port.broken = false;
  EXPECT_EQ(p.status(), prnstatus::kReady);
  EXPECT_EQ(p.send('B'), prnstatus::kReady);
  EXPECT_EQ(p.flush(), prnstatus::kReady);
  EXPECT_EQ(port.text(), "B");
}

TEST(PrinterDevice, ThePrinterFileMayBeUtf8) {
  const std::string card_text = "Gr\x81\xE1" "e aus Z\x81rich \x8C\x8D";
  const struct {
    PrinterCharset charset;
    std::string want;
  } cases[] = {
      {PrinterCharset::Pc, card_text},
      {PrinterCharset::Utf8, "Gr\xC3\xBC\xC3\x9F" "e aus Z\xC3\xBCrich \xC3\xAE\xC3\xAC"},
  };
  for (const auto& c : cases) {
    auto owned = std::make_unique<TestPort>();
    TestPort& port = *owned;
    DevicePrinter p(std::move(owned), c.charset);
    const std::span<const std::uint8_t> b(reinterpret_cast<const std::uint8_t*>(card_text.data()), card_text.size());
    EXPECT_EQ(p.send_while_ready(b.first(4)), 4u);
    for (std::uint8_t x : b.subspan(4)) EXPECT_EQ(p.send(x), prnstatus::kReady);
    EXPECT_EQ(p.flush(), prnstatus::kReady);
    EXPECT_EQ(port.text(), c.want);
  }
}

// A form letter written on Linux in UTF-8 and the cards it takes reach the printer in one
// character set: the PC's, or UTF-8 all through with the UTF-8 printer file; so does a PC letter.
TEST(PrinterDevice, ALetterAndItsCardDataShareTheCharacterSet) {
  const std::string utf8_letter = "Gr\xC3\xBC\xC3\x9F" "e, [Firstname]\n";
  const std::string pc_letter = "Gr\x81\xE1" "e, [Firstname]\r\n";
  const struct {
    const std::string& letter;
    PrinterCharset charset;
    std::string want;
  } cases[] = {
      {utf8_letter, PrinterCharset::Pc, "Gr\x81\xE1" "e, J\x81rgen\r\n\r\x0C"},
      {utf8_letter, PrinterCharset::Utf8, "Gr\xC3\xBC\xC3\x9F" "e, J\xC3\xBCrgen\r\n\r\x0C"},
      {pc_letter, PrinterCharset::Pc, "Gr\x81\xE1" "e, J\x81rgen\r\n\r\x0C"},
      {pc_letter, PrinterCharset::Utf8, "Gr\xC3\xBC\xC3\x9F" "e, J\xC3\xBCrgen\r\n\r\x0C"},
  };
  for (const auto& c : cases) {
    DeviceBench b(c.charset);
    auto doc = std::make_unique<DocumentBuffer>();
    std::copy(c.letter.begin(), c.letter.end(), doc->raw.begin() + 2);
    doc->length = c.letter.size();
    MergeTable table;
    prepare_document(*doc, b.params, table);
    b.m->type("0{ENTER}66{ENTER}N{DOWN}{ENTER}");  // margin 0, 66 lines, no option commands, ALL SELECTED
    DocumentRun run({*b.d, *b.slots, b.params, b.sample_n, 31685}, *doc, table, false);
    print_test::feed_segments(run, {print_test::make_card({.first = "J\x81rgen"})});
    run.finish(run.escaped());
    EXPECT_EQ(b.port->text(), c.want) << c.want;
  }
}

// PROOF prints one row of labels, or one letter, and shows the settings again so that the paper
// can be adjusted: while they wait for a key, the proof is at the printer.
TEST(PrinterDevice, ProofIsAtThePrinterWhileTheSettingsWait) {
  {
    DeviceBench b;
    EXPECT_THROW(b.labels(5, "", "{ENTER}N{ENTER}"), KeysExhausted);  // 1-ACROSS, PROOF
    EXPECT_NE(b.m->dump().find("PRINT CONTROL"), std::string::npos);
    EXPECT_EQ(b.port->text(), label_row(0));
  }
  {
    DeviceBench b;
    auto doc = std::make_unique<DocumentBuffer>();
    const std::string text = "Dear [Lastname],\r\n";
    std::copy(text.begin(), text.end(), doc->raw.begin() + 2);
    doc->length = text.size();
    MergeTable table;
    prepare_document(*doc, b.params, table);
    b.m->type("0{ENTER}66{ENTER}N{ENTER}");  // margin 0, 66 lines, no option commands, PROOF
    DocumentRun run({*b.d, *b.slots, b.params, b.sample_n, 31685}, *doc, table, false);
    std::vector<CardRecord> v = {print_test::numbered_card(0), print_test::numbered_card(1)};
    EXPECT_THROW(print_test::feed_segments(run, v), KeysExhausted);
    EXPECT_EQ(b.port->text(), "Dear Name0,\r\n\r");
  }
}


// A printer file nobody reads (a FIFO: a printer that is off) is a PRINTER ERROR at once, with
// the usual retry and ESC, not a program stuck in open().
TEST(PrinterDevice, AFifoNobodyReadsIsAPrinterErrorAndEscLeaves) {
  qs::test::TempDir fifo_dir;
  const std::string fifo = fifo_dir.file("lp0");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  {
    DeviceBench b(fifo);
    b.m->set_idle_limit_seconds(200);
    EXPECT_THROW(b.labels(3), KeysExhausted);
    EXPECT_EQ(b.m->text_at(1, 11, 13), "PRINTER ERROR");
  }
  DeviceBench b(fifo);
  EXPECT_FALSE(b.labels(3, "x{ESC}"));
  EXPECT_FALSE(b.has_zip_counts());
}

// PRINTER.PRN of a shared directory planted as a colleague's link, or as a second name of a file
// elsewhere: nothing is printed into the file it leads to.
TEST(PrinterDevice, APlantedPrinterFileIsNotWrittenThrough) {
  if (::geteuid() != 0) GTEST_SKIP() << "a link of another user's needs the superuser to make";
  for (bool hard : {false, true}) {
    qs::test::TempDir outside;
    qs::test::write_file(outside.file("victim"), "keep me");
    DeviceBench b("");
    if (hard) {
      ASSERT_EQ(::link(outside.file("victim").c_str(), b.dir.file("PRINTER.PRN").c_str()), 0);
    } else {
      ASSERT_EQ(::symlink(outside.file("victim").c_str(), b.dir.file("PRINTER.PRN").c_str()), 0);
      ASSERT_EQ(::lchown(b.dir.file("PRINTER.PRN").c_str(), 65534, 65534), 0);
    }
    b.m->set_idle_limit_seconds(200);
    EXPECT_FALSE(b.labels(3, "{ESC}"));
    b.close();
    EXPECT_EQ(print_test::bytes_text(qs::test::read_file(outside.file("victim"))), "keep me") << "hard " << hard;
  }
}

// A printer command that does not end holds nobody: the program's end gives it up when the
// user says so (ESC at the message), and it is ended with SIGTERM.
TEST(PrinterDevice, ACommandStillPrintingAtTheEndIsGivenUpAtTheUsersWord) {
  unsigned asked = 0;
  PrinterCommand::set_still_printing([&](unsigned waited_ms) {
    ++asked;
    return waited_ms < 200;  // the user's ESC after a while
  });
  DeviceBench b("|sleep 1000");
  ASSERT_TRUE(b.labels(1));
  b.close();  // the port's command gets its end of input: still running, then given up
  PrinterCommand::set_still_printing(nullptr);
  EXPECT_GT(asked, 1u);
}

}  // namespace
}  // namespace qs::listops
