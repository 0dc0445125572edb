// The catalogue of writers: each writer of the suite's files that is built, with the files it
// starts from and the keys that drive it.
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "cardeditor/qsetcard.h"
#include "cardstore/card_generator.h"
#include "cardstore/file_slot.h"
#include "cardstore/printer_parameters.h"
#include "card_image.h"
#include "listops/extract_combine.h"
#include "listops/import_export.h"
#include "listops/list_context.h"
#include "printing/print_settings.h"
#include "listops/qsetlist.h"
#include "listops/sorting.h"
#include "vocabulary/chain_exit.h"
#include "ui/screen_unit.h"
#include "lfswitch/line_feed_switch.h"
#include "support/temp_dir.h"
#include "tourny/tourny.h"
#include "typewriter/qsettype.h"
#include "case_steps.h"
#include "writer_case.h"
#include "writer_models.h"

namespace qs::reliability {
namespace {

// ADD NEW DATA: 25 cards for three MASTER FILES (the holding file written after each), END and
// YES, then the panel left.
WriterCase add_new_data() {
  WriterCase c;
  c.name = "ADD NEW DATA";
  c.files = master_file_names();
  c.scratch = {"TEMPFILE.CFD", "QUILLSET.LCK"};
  c.journal = "HOLDFORM.CFD";
  c.set_up = lay_out_master_files;
  c.run = [](HeadlessMachine& m) {
    const char* zips[] = {"30301", "70112", "10001"};
    std::string keys;
    for (int i = 0; i < 25; ++i) keys += card_keys(i, zips[i % 3]);
    run_card_editor(m, 1, keys + "{END}Y{ESC}Y");
  };
  c.next_start = card_editor_next_start;
  c.full_disk_messages = {kDiskFull, kSaveIncomplete};
  c.changes = [](const Snapshot&) { return typed_new_cards(25, {"30301", "70112", "10001"}); };
  c.expected = [changes = c.changes](const Snapshot& before) {
    return saved_into_master_files_model(before, changes(before));
  };
  return c;
}

// REVIEW/CHANGE FILES over every card: twelve changed (the holding file written after each change)
// and two deleted, END and YES.
WriterCase review_change() {
  WriterCase c;
  c.name = "REVIEW/CHANGE FILES";
  c.files = master_file_names();
  c.scratch = {"TEMPFILE.CFD", "QUILLSET.LCK"};
  c.journal = "HOLDFORM.CFD";
  c.set_up = lay_out_master_files;
  c.run = [](HeadlessMachine& m) {
    std::string keys = "{ENTER}{ENTER}{ENTER}{END}";
    for (int i = 0; i < 12; ++i) keys += "{F1}{ENTER}Changed" + std::to_string(i) + "{PGDN}Y";
    keys += "{F9}Y{PGDN}{F9}Y{PGDN}";
    run_card_editor(m, 6, keys + "{END}Y{ESC}Y");
  };
  c.next_start = card_editor_next_start;
  c.full_disk_messages = {kDiskFull, kSaveIncomplete};
  c.changes = [](const Snapshot& before) { return reviewed_changes(before, "ZIP0000.CFD", 12, 2); };
  c.expected = [changes = c.changes](const Snapshot& before) {
    return saved_into_master_files_model(before, changes(before));
  };
  return c;
}

// The replay at the start of the card editor, itself cut short: a holding file of 22 new cards
// left by an ADD NEW DATA that never reached END.
WriterCase replay_at_start() {
  WriterCase c;
  c.name = "holding-file replay at start";
  c.files = master_file_names();
  c.scratch = {"TEMPFILE.CFD", "QUILLSET.LCK"};
  c.journal = "HOLDFORM.CFD";
  c.set_up = [](const std::string& dir) {
    lay_out_master_files(dir);
    HeadlessMachine m(dir);
    m.set_idle_limit_seconds(60);
    const char* zips[] = {"20001", "30301", "90210", "30302"};
    std::string keys;
    for (int i = 0; i < 22; ++i) keys += card_keys(i, zips[i % 4]);
    try {
      run_card_editor(m, 1, keys);
    } catch (const KeysExhausted&) {
    }
  };
  c.run = [](HeadlessMachine& m) { run_card_editor(m, 0, "{ESC}Y"); };
  c.next_start = card_editor_next_start;
  c.full_disk_messages = {kDiskFull, kSaveIncomplete};
  // The holding file is written after every card: it holds all 22.
  c.changes = [](const Snapshot&) { return typed_new_cards(22, {"20001", "30301", "90210", "30302"}); };
  c.expected = [changes = c.changes](const Snapshot& before) {
    return saved_into_master_files_model(before, changes(before));
  };
  return c;
}

// FILE SORTING of an other card file of 600 cards in no order, by the standard sort; with a small
// sort budget it goes through the sorted runs in scratch files.
WriterCase file_sorting(bool through_scratch_files) {
  WriterCase c;
  c.name = through_scratch_files ? "FILE SORTING through scratch files" : "FILE SORTING";
  c.files = {"LIST.CFD"};
  c.set_up = [](const std::string& dir) {
    std::string error;
    if (!cardstore::generate_card_file(dir + "/LIST.CFD", 41, 600, error)) throw std::runtime_error(error);
  };
  c.run = [through_scratch_files](HeadlessMachine& m) {
    if (through_scratch_files) m.set_setting("QUILLSET_SORT_MEMORY", "20000");
    run_list_function(m, listops::sorting, "LIST{ENTER}Y");
  };
  c.full_disk_messages = {kDiskFull};
  c.expected = [](const Snapshot& before) { return sorted_model(before, "LIST.CFD", kStandardOrder); };
  return c;
}

// COMBINE of an other file of 300 cards in the standard order WITH MASTER FILES.
WriterCase combine_with_master_files() {
  WriterCase c;
  c.name = "COMBINE with MASTER FILES";
  c.files = master_file_names();
  c.files.push_back("NEW.CFD");
  c.scratch = {"TEMPFILE.CFD"};
  c.set_up = [](const std::string& dir) {
    lay_out_master_files(dir);
    lay_out_other_file(dir, "NEW.CFD", 7, 300);
  };
  c.run = [](HeadlessMachine& m) { run_list_function(m, listops::extract_combine, "{ENTER}NEW{ENTER}Y"); };
  c.full_disk_messages = {kDiskFull};
  c.expected = [](const Snapshot& before) { return combined_into_master_files_model(before, "NEW.CFD"); };
  return c;
}

// EXTRACT FROM MASTER FILES of the ZIP codes 30000 to 39999 into OUT.CFD.
WriterCase extract_from_master_files() {
  WriterCase c;
  c.name = "EXTRACT from MASTER FILES";
  c.files = master_file_names();
  c.files.push_back("OUT.CFD");
  c.scratch = {"TEMPFILE.CFD"};
  c.set_up = lay_out_master_files;
  c.run = [](HeadlessMachine& m) {
    run_list_function(m, listops::extract_combine, "{DOWN}{ENTER}OUT{ENTER}Y30000{ENTER}39999-9999{ENTER}{END}");
  };
  c.full_disk_messages = {kDiskFull};
  c.expected = [](const Snapshot& before) {
    return extracted_from_master_files_model(before, "30000-0000", "39999-9999", "OUT.CFD");
  };
  // The name is tried by making the file and removing it again at once: between the two it
  // stands empty, the one point where a kill leaves an empty file (of a name the user just gave).
  c.well_formed = [](const std::string& name, const Bytes& b) {
    return (name == "OUT.CFD" && b.empty()) || card_file_well_formed(name, b);
  };
  return c;
}

// A text list exported from 300 cards through the shipped formats, as LIST.TXT beside MEMBERS.CFD.
void lay_out_text_list(const std::string& dir) {
  lay_out_other_file(dir, "MEMBERS.CFD", 11, 300);
  HeadlessMachine m(dir);
  m.set_idle_limit_seconds(30);
  try {
    run_list_function(m, listops::import_export, "{DOWN}{ENTER}LIST.TXT{ENTER}NMEMBERS{ENTER}{ENTER}{ENTER}{ENTER}{END}");
  } catch (const KeysExhausted&) {
  }
}

// IMPORT of the text list through the shipped format into a new BACK.CFD, or over MEMBERS.CFD
// itself: the new version is written into TEMPFILE.CFD and replaces the destination at the end.
WriterCase import_text_list(bool over_existing_file) {
  WriterCase c;
  c.name = over_existing_file ? "IMPORT over an existing card file" : "IMPORT";
  c.files = {"BACK.CFD", "MEMBERS.CFD", "LIST.TXT"};
  c.scratch = {"TEMPFILE.CFD"};
  c.set_up = lay_out_text_list;
  const std::string destination = over_existing_file ? "MEMBERS" : "BACK";
  c.run = [destination](HeadlessMachine& m) {
    // MEMBERS.CFD is on file: replacing it is asked first.
    run_list_function(m, listops::import_export,
                      "{ENTER}A:IMPTFORM.TXT{ENTER}LIST.TXT{ENTER}" + destination + "{ENTER}" + (destination == "MEMBERS" ? "Y" : ""));
  };
  c.full_disk_messages = {kDiskFull};
  // A new destination may be left as the cards that fitted on a full disk; an existing one stays.
  c.well_formed = card_file_well_formed;
  c.expected = [destination](const Snapshot& before) {
    return imported_model(before, "MEMBERS.CFD", destination + ".CFD");
  };
  return c;
}

// EXPORT of every card of MEMBERS.CFD through the shipped format over an earlier export: the new
// text is written beside OUT.TXT and takes its place at the end; a full disk leaves the old one.
WriterCase export_over_an_earlier_export() {
  WriterCase c;
  c.name = "EXPORT over an earlier export";
  c.files = {"OUT.TXT", "MEMBERS.CFD"};
  c.scratch = {"OUT.$$$"};
  c.set_up = [](const std::string& dir) {
    lay_out_other_file(dir, "MEMBERS.CFD", 13, 300);
    test::write_file(dir + "/OUT.TXT", std::string("|An|earlier|export|\r\n\x1a"));
  };
  c.run = [](HeadlessMachine& m) {
    run_list_function(m, listops::import_export, "{DOWN}{ENTER}OUT.TXT{ENTER}YNMEMBERS{ENTER}{ENTER}{ENTER}{ENTER}{END}");
  };
  c.full_disk_messages = {kDiskFull};
  return c;
}

// PRINTING of labels 3-ACROSS from every card of the MASTER FILES through QSETLIST: the run's ZIP
// counts go to Zipcount.cfs (over the one of an earlier run) and its settings to PRNPARAM.CFS.
WriterCase label_printing() {
  WriterCase c;
  c.name = "PRINTING labels to Zipcount.cfs";
  c.files = {"Zipcount.cfs", "PRNPARAM.CFS"};
  c.scratch = {"PRNPARAM.$$$", "ZIPCOUNT.$$$", "QUILLSET.LCK"};
  c.set_up = [](const std::string& dir) {
    lay_out_master_files(dir);
    // Two ZIP codes of an earlier run: 10001 twice, 10002 once.
    test::write_file(dir + "/Zipcount.cfs", Bytes{0x01, 0x00, 0x01, 2, 0, 0x01, 0x00, 0x02, 1, 0});
  };
  c.run = [](HeadlessMachine& m) {
    m.set_setting("QUILLSET_TODAY", kToday);
    // LABELS, the whole ZIP range with ALL ENTRIES, 3-ACROSS, no option commands, ALL SELECTED;
    // then QSETLIST is left.
    m.type("{ENTER}{ENTER}{ENTER}{ENTER}{END}{DOWN}{DOWN}{ENTER}N{DOWN}{ENTER}{ESC}Y");
    listops::run_qsetlist(m, 3);
  };
  c.full_disk_messages = {kDiskFull};
  return c;
}

// The list operations keep the print settings of a run in PRNPARAM.CFS.
WriterCase print_settings_saved() {
  WriterCase c;
  c.name = "PRINTING settings to PRNPARAM.CFS";
  c.files = {"PRNPARAM.CFS"};
  c.scratch = {"PRNPARAM.$$$"};
  c.set_up = [](const std::string& dir) {
    auto p = cardstore::PrinterParameters::defaults();
    auto e = p.entry(1);
    e.left_margin = 15;
    e.option_commands = "ESCE";
    p.set_entry(1, e);
    test::write_file(dir + "/PRNPARAM.CFS", Bytes(p.bytes().begin(), p.bytes().end()));
  };
  c.run = [](HeadlessMachine& m) {
    ui::ScreenUnit s(m);
    cardstore::FileSlotTable slots(m, s);
    auto p = listops::load_printer_parameters(slots);
    auto e = p.entry(0);
    e.labels_across = 3;
    p.set_entry(0, e);
    (void)listops::save_printer_parameters(slots, p);  // the files it leaves are what is checked
  };
  c.full_disk_messages = {kDiskFull};
  return c;
}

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

// TOURNY's schedule to disk over the one of an earlier run: five contestants on two sites.
WriterCase tournament_schedule() {
  WriterCase c;
  c.name = "TOURNY to tourny.sch";
  c.files = {"tourny.sch"};
  c.scratch = {"tourny.$$$"};
  c.set_up = [](const std::string& dir) { test::write_file(dir + "/tourny.sch", std::string("An earlier schedule.\r\n")); };
  c.run = [](HeadlessMachine& m) {
    m.type("N2{ENTER}Ann{ENTER}Bob{ENTER}Cy{ENTER}Dee{ENTER}Eve{ENTER}{ENTER}N{ENTER}D{ENTER}NY");
    tourny::run_tourny(m, 0);
  };
  c.full_disk_messages = {"DISK ERROR: tourny.sch could not be written."};
  return c;
}

}  // namespace

std::vector<WriterCase> writer_cases() {
  return {add_new_data(),
          review_change(),
          replay_at_start(),
          file_sorting(false),
          file_sorting(true),
          combine_with_master_files(),
          extract_from_master_files(),
          import_text_list(false),
          import_text_list(true),
          export_over_an_earlier_export(),
          typewriter_save(),
          line_feed_switch(),
          print_settings_saved(),
          label_printing(),
          tournament_schedule()};
}

}  // namespace qs::reliability
