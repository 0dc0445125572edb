#include "printing/printer_channel.h"
#include "typewriter/print_document.h"
#include "typewriter/qsettype.h"
#include "typewriter_fixture.h"

namespace qs::typewriter {
namespace {

using test_support::P;
using test_support::TypewriterTest;

struct PrintTest : TypewriterTest {
  std::string print() {
    listops::PrinterChannel channel(tw->s, tw->auto_line_feed);
    EXPECT_TRUE(print_document(*tw, channel));
    return m.buffer_printer().text();
  }
};

TEST_F(PrintTest, LeftMarginBlanksBeforeEveryLine) {
  doc({"Dear Sir," + P, "", "Yours" + P, ""});
  EXPECT_EQ(print(), "     Dear Sir,\r\n     \r\n     Yours\r\n");
}

TEST_F(PrintTest, PageMarkFeedsToTheNextPageWithLineFeeds) {
  tw->set.page_length = 6;
  tw->set.left_margin = 0;
  doc({"a" + P, "b[ff]" + P, "c" + P, "d[FF] ignored" + P, "e" + P});
  // a, then "b" and four more line ends: the page of six lines is full; "c" tops page two.
  EXPECT_EQ(print(), "a\r\nb\r\n\r\n\r\n\r\n\r\nc\r\nd\r\n\r\n\r\n\r\n\r\ne\r\n");
  EXPECT_EQ(m.buffer_printer().text().find('\f'), std::string::npos);
}

TEST_F(PrintTest, AutoLineFeedLeavesLineFeedsOut) {
  tw->auto_line_feed = true;
  tw->set.left_margin = 0;
  doc({"a" + P, "b" + P});
  EXPECT_EQ(print(), "a\rb\r");
}

TEST_F(PrintTest, PrintCommandSendsOptionCommandsFirst) {
  tw->set.left_margin = 1;
  doc({"x" + P});
  run("{F9}{F10}Y\\27E\\15{ENTER}");
  EXPECT_EQ(m.buffer_printer().text(), "\x1B" "E\x0F x\r\n");
  EXPECT_EQ(tw->option_buffer, "\\27E\\15");
  EXPECT_TRUE(tw->printed);
  // Asked again the stored commands are offered with YES; NO clears them.
  m.buffer_printer().clear();
  run("{F9}{F10}N");
  EXPECT_EQ(m.buffer_printer().text(), " x\r\n");
  EXPECT_EQ(tw->option_buffer, "");
}

TEST_F(PrintTest, EscAtThePrinterErrorStopsPrinting) {
  doc({"x" + P, "y" + P});
  m.buffer_printer().set_status(prnstatus::kIoError);
  run("{F9}{F10}N{ESC}");
  EXPECT_TRUE(m.buffer_printer().bytes().empty());
  EXPECT_EQ(m.text_at(24, 0, 8), "MARGINS:");
}

// A print given up at "PRINTER ERROR" does not count as printed; one that ends does.
TEST_F(PrintTest, AnAbortedPrintLeavesTheRunUnprinted) {
  doc({"x" + P});
  m.buffer_printer().set_status(prnstatus::kIoError);
  run("{F9}{F10}N{ESC}");
  EXPECT_FALSE(tw->printed);
  m.buffer_printer().set_status(prnstatus::kReady);
  run("{F9}{F10}N");
  EXPECT_TRUE(tw->printed);
}

// The whole program: a form feed goes out on leaving only when something was printed.
struct ProgramTest : ::testing::Test {
  qs::test::TempDir dir;
  HeadlessMachine m{dir.path()};
};

TEST_F(ProgramTest, FormFeedOnLeavingAfterPrinting) {
  m.type("Hi{ENTER}{F9}{F10}N{ESC}Y");
  EXPECT_EQ(run_qsettype(m, 4), 0);
  EXPECT_EQ(m.buffer_printer().text(), "     Hi\r\n\f");
}

TEST_F(ProgramTest, NoFormFeedWithoutPrinting) {
  m.type("Hi{ENTER}{ESC}Y");
  EXPECT_EQ(run_qsettype(m, 0), 0);
  EXPECT_TRUE(m.buffer_printer().bytes().empty());
}

// Leaving after an aborted print sends no form feed, so the printer error is not met again.
TEST_F(ProgramTest, NoFormFeedOnLeavingAfterAnAbortedPrint) {
  m.buffer_printer().set_status(prnstatus::kIoError);
  m.type("Hi{ENTER}{F9}{F10}N{ESC}{ESC}Y");
  EXPECT_EQ(run_qsettype(m, 4), 0);
  EXPECT_TRUE(m.buffer_printer().bytes().empty());
}

TEST_F(ProgramTest, ShortMemoryEndsWithChainCode8) {
  m.set_setting("QUILLSET_MEMORY_LIMIT", "1000");
  EXPECT_EQ(run_qsettype(m, 0), 8);
}

TEST_F(ProgramTest, AutoLineFeedByteIsReadFromPrinterParameters) {
  std::vector<std::uint8_t> params(195, 0);
  params[193] = 1;
  qs::test::write_file(dir.file("PRNPARAM.CFS"), params);
  m.type("Hi{ENTER}{F9}{F10}N{ESC}Y");
  EXPECT_EQ(run_qsettype(m, 0), 0);
  EXPECT_EQ(m.buffer_printer().text(), "     Hi\r\f");
  EXPECT_EQ(qs::test::read_file(dir.file("PRNPARAM.CFS")), params);
}

}  // namespace
}  // namespace qs::typewriter
