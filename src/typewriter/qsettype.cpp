/*
 * Runs one typewriter session from the memory check to the chain code handed back. The disk error
 * handler goes in before the first disk read, and the screen is set up before the editor draws on
 * it.
 */
#include "typewriter/qsettype.h"

#include <memory>

#include "printing/printer_channel.h"
#include "vocabulary/chain_code.h"
#include "typewriter/document_file.h"
#include "typewriter/editor.h"
#include "typewriter/printer_setting.h"
#include "typewriter/typewriter.h"
#include "ui/disk_error_handler.h"

namespace qs::typewriter {
namespace {

constexpr std::uint8_t kFormFeed = 0x0C;

}  // namespace

int run_qsettype(Machine& m, std::uint8_t /*chain_code*/) {
  if (!m.memory_available(kLineStoreBytes + kDocumentBufferBytes)) return launcher::request::kNoMemory;
  try {
    auto tw = std::make_unique<Typewriter>(m);
    ui::install_disk_error_handler(tw->d);
    tw->s.video_setup();
    tw->s.cursor_shape(true);
    tw->auto_line_feed = read_auto_line_feed(m.disk());
    start_editor(*tw);
    key_loop(*tw);
    // A form feed goes out at the end only if something was printed in this session.
    if (tw->printed) {
      listops::PrinterChannel channel(tw->s, tw->auto_line_feed);
      // The program ends either way; a failure has had its PRINTER ERROR message.
      (void)(channel.send_byte(kFormFeed) && channel.flush());
    }
    return launcher::request::kMainPanel;
  } catch (const ChainExit& e) {
    // Code deeper down can end the program by throwing; the Typewriter is already destroyed when
    // its code is returned.
    return e.code;
  }
}

}  // namespace qs::typewriter
