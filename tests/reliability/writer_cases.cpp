// The catalogue of writers: each writer of the suite's files that is built, with the files it
// starts from and the keys that drive it.
#include <string>

#include "cardstore/printer_parameters.h"
#include "lfswitch/line_feed_switch.h"
#include "support/temp_dir.h"
#include "typewriter/qsettype.h"
#include "writer_case.h"

namespace qs::reliability {
namespace {

const std::string kDiskFull = "DISK FULL: ROOM TO WRITE ONLY PARTIAL FILE";

// SAVE in the typewriter over a document already on file.
WriterCase typewriter_save() {
  WriterCase c;
  c.name = "typewriter SAVE";
  c.files = {"TEXTFILE"};
  c.scratch = {"QSETTYPE.$$$"};
  c.set_up = [](const std::string& dir) {
    test::write_file(dir + "/TEXTFILE", std::string("Dear member,\r\nthe old letter.\r\n\x1a"));
  };
  c.run = [](HeadlessMachine& m) {
    std::string keys;
    for (int i = 0; i < 40; ++i) keys += "The meeting moves to the hall on Friday at eight. {ENTER}";
    m.type(keys + "{F9}{F1}{ENTER}Y");
    typewriter::run_qsettype(m, 0);
  };
  c.full_disk_messages = {kDiskFull};
  return c;
}

// The line feed switch over print settings of the user's own.
WriterCase line_feed_switch() {
  WriterCase c;
  c.name = "QSETNOLF";
  c.files = {"PRNPARAM.CFS"};
  c.set_up = [](const std::string& dir) {
    auto p = cardstore::PrinterParameters::defaults();
    auto labels = p.entry(0);
    labels.labels_across = 2;
    labels.option_commands = "ESC@ESCM";
    p.set_entry(0, labels);
    test::write_file(dir + "/PRNPARAM.CFS", Bytes(p.bytes().begin(), p.bytes().end()));
  };
  c.run = [](HeadlessMachine& m) { lfswitch::run_qsetnolf(m, 0); };
  c.full_disk_messages = {kDiskFull};
  return c;
}

}  // namespace

std::vector<WriterCase> writer_cases() { return {typewriter_save(), line_feed_switch()}; }

}  // namespace qs::reliability
