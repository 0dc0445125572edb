// Label runs to the real printer stand-in: the default printer file, a pipe to a command, and a
// pipe whose command dies in the middle of the run, which shows "PRINTER ERROR" until ESC.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cardstore/file_slot.h"
#include "listops/list_help.h"
#include "listops/print_run.h"
#include "platform/chain_exit.h"
#include "platform/headless_machine.h"
#include "platform/printer.h"
#include "print_fixtures.h"
#include "support/temp_dir.h"
#include "ui/dialogue.h"

namespace qs::listops {
namespace {

using cardstore::CardRecord;

// The headless machine with the device printer in place of its byte buffer.
class DeviceMachine : public HeadlessMachine {
 public:
  DeviceMachine(const std::string& dir, const std::string& device) : HeadlessMachine(dir), device_(device, dir) {}
  Printer& printer() override { return device_; }

 private:
  DevicePrinter device_;
};

struct DeviceBench {
  qs::test::TempDir dir;
  std::unique_ptr<DeviceMachine> m;
  std::unique_ptr<ui::Dialogue> d;
  std::unique_ptr<cardstore::FileSlotTable> slots;
  cardstore::PrinterParameters params = cardstore::PrinterParameters::defaults();
  std::uint8_t sample_n = 1;

  explicit DeviceBench(const std::string& device) {
    std::string s = device;
    const std::size_t at = s.find("$DIR");
    if (at != std::string::npos) s.replace(at, 4, dir.path());
    m = std::make_unique<DeviceMachine>(dir.path(), s);
    d = std::make_unique<ui::Dialogue>(*m, [](ui::Dialogue& dd, int n) { list_help(dd, n); });
    slots = std::make_unique<cardstore::FileSlotTable>(*m, d->screen());
  }
  // Ends the machine: the printer file is closed, a pipe's command waited for.
  void close() {
    slots.reset();
    d.reset();
    m.reset();
  }
  // 1-ACROSS, no option commands, ALL SELECTED, then `after`.
  bool labels(int cards, const std::string& after = "") {
    m->type("{ENTER}N{DOWN}{ENTER}" + after);
    std::vector<CardRecord> v;
    for (int i = 0; i < cards; ++i) v.push_back(print_test::numbered_card(i % 10));
    LabelRun run({*d, *slots, params, sample_n, 31685});
    print_test::feed_segments(run, v);
    run.finish(run.escaped());
    return !run.escaped();
  }
};

std::size_t label_bytes(int cards) { return static_cast<std::size_t>(cards) * (2 + 5 * (36 + 2)); }

TEST(PrinterDevice, TheDefaultIsThePrinterFileInTheDataDirectory) {
  DeviceBench b("");
  ASSERT_TRUE(b.labels(3));
  b.close();
  EXPECT_EQ(qs::test::read_file(b.dir.file("PRINTER.PRN")).size(), label_bytes(3));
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
  EXPECT_FALSE(qs::test::file_exists(b.dir.file("Zipcount.cfs")));
}

}  // namespace
}  // namespace qs::listops
