// The writers added to the catalogue beside writer_cases.cpp: cfdtool's import, vcard in and
// sort; EXPORT from the MASTER FILES; the card editor and extract and combine on other card
// files; SORTING of a MASTER FILE; the printer file.
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "card_image.h"
#include "case_steps.h"
#include "cardstore/card_generator.h"
#include "cfdtool/commands.h"
#include "listops/extract_combine.h"
#include "listops/import_export.h"
#include "listops/qsetlist.h"
#include "listops/sorting.h"
#include "vocabulary/chain_exit.h"
#include "support/temp_dir.h"
#include "writer_case.h"
#include "writer_models.h"

namespace qs::reliability {
namespace {

// cfdtool on the machine's disk; what it says on standard error is put on the screen's help
// lines, where the harnesses look for a failure told.
const std::string kCfdtoolSays = "cfdtool:";

void run_cfdtool_on(HeadlessMachine& m, const std::vector<std::string>& args) {
  // Nobody types at cfdtool: the sort looks for keys as it goes, and finds none however long.
  m.set_idle_limit_seconds(1'000'000'000);
  std::istringstream in;
  std::ostringstream out, err;
  cfdtool::run_cfdtool(args, in, out, err, m.disk().current_directory(), m);
  std::string said = err.str();
  std::replace(said.begin(), said.end(), '\n', ' ');
  for (int i = 0; i < static_cast<int>(said.size()) && i < 3 * 80; ++i)
    m.screen().put(i / 80, i % 80, Cell{static_cast<std::uint8_t>(said[static_cast<std::size_t>(i)]), 0x07});
  m.present();
}

// What cfdtool writes on standard output for the arguments, as a file of the directory.
void cfdtool_output_to_file(const std::string& dir, const std::vector<std::string>& args, const std::string& name) {
  std::istringstream in;
  std::ostringstream out, err;
  if (cfdtool::run_cfdtool(args, in, out, err, dir) != cfdtool::kExitOk) throw std::runtime_error(err.str());
  test::write_file(dir + "/" + name, out.str());
}

void generated_card_file(const std::string& path, std::uint64_t seed, std::uint64_t count) {
  std::string error;
  if (!cardstore::generate_card_file(path, seed, count, error)) throw std::runtime_error(error);
}

// cfdtool import of a CSV of 450 cards (what cfdtool dump made of a card file) into a new card
// file: three blocks, in the order of the rows.
WriterCase cfdtool_import() {
  WriterCase c;
  c.name = "cfdtool import";
  c.files = {"NEW.CFD", "PEOPLE.CSV", "MEMBERS.CFD"};
  c.set_up = [](const std::string& dir) {
    generated_card_file(dir + "/MEMBERS.CFD", 51, 450);
    cfdtool_output_to_file(dir, {"dump", "MEMBERS.CFD"}, "PEOPLE.CSV");
  };
  c.run = [](HeadlessMachine& m) { run_cfdtool_on(m, {"import", "PEOPLE.CSV", "NEW.CFD"}); };
  c.full_disk_messages = {kCfdtoolSays};
  c.expected = [](const Snapshot& before) {
    return ModelFiles{{"NEW.CFD", card_file('S', kUnsorted, cards_of(before, "MEMBERS.CFD"))}};
  };
  return c;
}

// cfdtool vcard in of the vCards of 450 cards over an existing card file of 120 others.
WriterCase cfdtool_vcard_in() {
  WriterCase c;
  c.name = "cfdtool vcard in over an existing card file";
  c.files = {"OLD.CFD", "PEOPLE.VCF", "MEMBERS.CFD"};
  c.set_up = [](const std::string& dir) {
    generated_card_file(dir + "/OLD.CFD", 52, 120);
    generated_card_file(dir + "/MEMBERS.CFD", 53, 450);
    cfdtool_output_to_file(dir, {"vcard", "out", "MEMBERS.CFD"}, "PEOPLE.VCF");
  };
  c.run = [](HeadlessMachine& m) { run_cfdtool_on(m, {"vcard", "in", "--force", "PEOPLE.VCF", "OLD.CFD"}); };
  c.full_disk_messages = {kCfdtoolSays};
  c.expected = [](const Snapshot& before) {
    return ModelFiles{{"OLD.CFD", card_file('S', kUnsorted, cards_of(before, "MEMBERS.CFD"))}};
  };
  return c;
}

// cfdtool sort of an other card file of 700 cards in no order by last name, first name and ZIP.
WriterCase cfdtool_sort() {
  WriterCase c;
  c.name = "cfdtool sort";
  c.files = {"LIST.CFD"};
  c.set_up = [](const std::string& dir) { generated_card_file(dir + "/LIST.CFD", 54, 700); };
  c.run = [](HeadlessMachine& m) { run_cfdtool_on(m, {"sort", "--keys", "last-name,first-name,zipcode", "LIST.CFD"}); };
  c.full_disk_messages = {kCfdtoolSays};
  c.expected = [](const Snapshot& before) {
    Order by_name = kUnsorted;
    by_name[4] = 1;  // LAST NAME
    by_name[6] = 2;  // FIRST NAME
    by_name[0] = 3;  // ZIPCODE
    return sorted_model(before, "LIST.CFD", by_name);
  };
  return c;
}

// A MASTER FILE come from elsewhere with its cards in the reverse order: ZIP3030.CFD of the
// generated MASTER FILES, its cards turned round.
void lay_out_reversed_master_file(const std::string& dir) {
  lay_out_master_files(dir);
  const std::string path = dir + "/ZIP3030.CFD";
  Bytes bytes = test::read_file(path);
  std::vector<std::string> cards = card_image(bytes).value();
  std::reverse(cards.begin(), cards.end());
  test::write_file(path, card_file_image(bytes, cards));
}

// cfdtool sort --standard of that MASTER FILE: its order back, its kind kept.
WriterCase cfdtool_sort_master_file() {
  WriterCase c;
  c.name = "cfdtool sort of a MASTER FILE";
  c.files = {"ZIP3030.CFD"};
  c.set_up = lay_out_reversed_master_file;
  c.run = [](HeadlessMachine& m) { run_cfdtool_on(m, {"sort", "--standard", "ZIP3030.CFD"}); };
  c.full_disk_messages = {kCfdtoolSays};
  c.expected = [](const Snapshot& before) { return sorted_model(before, "ZIP3030.CFD", kStandardOrder); };
  return c;
}

// An other card file of generated cards sorted by last name and first name (by cfdtool).
void lay_out_file_by_name(const std::string& dir, const std::string& name, std::uint64_t seed, std::uint64_t count) {
  generated_card_file(dir + "/" + name, seed, count);
  cfdtool_output_to_file(dir, {"sort", "--keys", "last-name,first-name", name}, "SORTED.TXT");
  std::filesystem::remove(dir + "/SORTED.TXT");
}

// ADD NEW DATA into a new OTHER FILE, FRIENDS.CFD: made at the start (empty, its header put in
// place whole through FRIENDS.$$$), then 23 cards
// (the holding file written after each), END and YES.
WriterCase add_new_data_to_new_other_file() {
  WriterCase c;
  c.name = "ADD NEW DATA into a new OTHER FILE";
  c.files = {"FRIENDS.CFD"};
  c.scratch = {"TEMPFILE.CFD", "QUILLSET.LCK", "FRIENDS.$$$"};
  c.journal = "HOLDFORM.CFD";
  c.set_up = lay_out_master_files;
  c.run = [](HeadlessMachine& m) {
    const char* zips[] = {"60601", "02134", "94110"};
    std::string keys = "FRIENDS{ENTER}";
    for (int i = 0; i < 23; ++i) keys += card_keys(i, zips[i % 3]);
    run_card_editor(m, 0x11, keys + "{END}Y{ESC}Y");
  };
  c.next_start = card_editor_next_start;
  c.full_disk_messages = {kDiskFull, kSaveIncomplete};
  // The new file stands empty (its header only) from the start of the entry until the save.
  c.well_formed = card_file_well_formed;
  c.open_finding = "the new file is made at the start, before the holding file: a kill before the save leaves it "
                   "made and empty (its header only, a card file of no cards), where the model expects no file";
  c.full_disk_open_finding = "a full disk at the holding file leaves the new file made and empty (its header only), "
                             "where the model expects no file";
  c.changes = [](const Snapshot&) { return typed_new_cards(23, {"60601", "02134", "94110"}); };
  c.expected = [changes = c.changes](const Snapshot& before) {
    return saved_model(before, "FRIENDS.CFD", kStandardOrder, changes(before));
  };
  return c;
}

// REVIEW/CHANGE FILES on an OTHER FILE sorted by name: ten cards changed (their last names, so
// that they move in the file's order), two deleted, END and YES.
WriterCase review_other_file() {
  WriterCase c;
  c.name = "REVIEW/CHANGE FILES on an OTHER FILE";
  c.files = {"MEMBERS.CFD"};
  c.scratch = {"TEMPFILE.CFD", "QUILLSET.LCK"};
  c.journal = "HOLDFORM.CFD";
  c.set_up = [](const std::string& dir) { lay_out_file_by_name(dir, "MEMBERS.CFD", 55, 450); };
  c.run = [](HeadlessMachine& m) {
    std::string keys = "MEMBERS{ENTER}{ENTER}{ENTER}{ENTER}{END}";
    for (int i = 0; i < 10; ++i) keys += "{F1}{ENTER}Changed" + std::to_string(i) + "{PGDN}Y";
    keys += "{F9}Y{PGDN}{F9}Y{PGDN}";
    run_card_editor(m, 0x16, keys + "{END}Y{ESC}Y");
  };
  c.next_start = card_editor_next_start;
  c.full_disk_messages = {kDiskFull, kSaveIncomplete};
  c.changes = [](const Snapshot& before) { return reviewed_changes(before, "MEMBERS.CFD", 10, 2); };
  c.expected = [changes = c.changes](const Snapshot& before) {
    return saved_model(before, "MEMBERS.CFD", kUnsorted, changes(before));
  };
  return c;
}

// COMBINE of an other file of 260 cards into another of 420, both sorted by name.
WriterCase combine_with_other_file() {
  WriterCase c;
  c.name = "COMBINE with an other file";
  c.files = {"NEW.CFD", "CLUB.CFD"};
  c.scratch = {"TEMPFILE.CFD"};
  c.set_up = [](const std::string& dir) {
    lay_out_file_by_name(dir, "NEW.CFD", 56, 260);
    lay_out_file_by_name(dir, "CLUB.CFD", 57, 420);
  };
  c.run = [](HeadlessMachine& m) { run_list_function(m, listops::extract_combine, "{ENTER}NEW{ENTER}NCLUB{ENTER}"); };
  c.full_disk_messages = {kDiskFull};
  c.expected = [](const Snapshot& before) { return combined_model(before, "NEW.CFD", "CLUB.CFD"); };
  return c;
}

// EXTRACT from an other file of 450 cards of the ZIP codes 20000 to 69999-9999, into OUT.CFD.
WriterCase extract_from_other_file() {
  WriterCase c;
  c.name = "EXTRACT from an other file";
  c.files = {"OUT.CFD", "CLUB.CFD"};
  c.scratch = {"TEMPFILE.CFD"};
  c.set_up = [](const std::string& dir) { lay_out_file_by_name(dir, "CLUB.CFD", 58, 450); };
  c.run = [](HeadlessMachine& m) {
    run_list_function(m, listops::extract_combine, "{DOWN}{ENTER}OUT{ENTER}NCLUB{ENTER}20000{ENTER}69999-9999{ENTER}{END}");
  };
  c.full_disk_messages = {kDiskFull};
  // As EXTRACT from the MASTER FILES: the name is tried by making the file and removing it.
  c.well_formed = [](const std::string& name, const Bytes& b) {
    return (name == "OUT.CFD" && b.empty()) || card_file_well_formed(name, b);
  };
  c.expected = [](const Snapshot& before) {
    return extracted_model(before, "CLUB.CFD", "20000-0000", "69999-9999", "OUT.CFD");
  };
  return c;
}

// EXPORT of the cards of the MASTER FILES with ZIP codes 30000 to 30999-9999 over a text file of
// an earlier export, through an export format of the directory's own (last name, first name and
// ZIP code a line), so that the model can say the text.
const std::string kExportFormat = "[Lastname]|[Firstname]|[ZZZZZ-ZZZZ]\r\n\x1a";
std::string zip_text(const ModelCard& c) {
  std::string d(1, static_cast<char>('0' + (c.zip[0] & 0x0F)));
  for (std::size_t i = 1; i < 5; ++i) {
    d += static_cast<char>('0' + (c.zip[i] >> 4));
    d += static_cast<char>('0' + (c.zip[i] & 0x0F));
  }
  return d.substr(0, 5) + "-" + d.substr(5);
}
WriterCase export_from_master_files() {
  WriterCase c;
  c.name = "EXPORT of a ZIP range of the MASTER FILES";
  c.files = master_file_names();
  c.files.push_back("LIST.TXT");
  c.set_up = [](const std::string& dir) {
    lay_out_master_files(dir);
    test::write_file(dir + "/EXPTFORM.CFS", kExportFormat);
    test::write_file(dir + "/LIST.TXT", std::string("Earlier|Export|00000-0000\r\n\x1a"));
  };
  c.run = [](HeadlessMachine& m) {
    run_list_function(m, listops::import_export, "{DOWN}{ENTER}LIST.TXT{ENTER}YY30000{ENTER}30999-9999{ENTER}{END}");
  };
  c.full_disk_messages = {kDiskFull};
  c.expected = [](const Snapshot& before) {
    std::string text;
    for (const auto& card : master_cards(before)) {
      if (card.zip < packed_zip("30000") || packed_zip("30999-9999") < card.zip) continue;
      text += card.text[kLastName] + "|" + card.text[kFirstName] + "|" + zip_text(card) + "\r\n";
    }
    text += '\x1a';
    return ModelFiles{{"LIST.TXT", text_file(Bytes(text.begin(), text.end()))}};
  };
  return c;
}

// SORTING of a MASTER FILE through the list operations: its name with the drive, C:ZIP3030, is
// the one way the file-name prompt lets it through.
WriterCase sorting_master_file() {
  WriterCase c;
  c.name = "SORTING of a MASTER FILE";
  c.files = {"ZIP3030.CFD"};
  c.scratch = {"TEMPFILE.CFD"};
  c.set_up = lay_out_reversed_master_file;
  c.run = [](HeadlessMachine& m) { run_list_function(m, listops::sorting, "C:ZIP3030{ENTER}Y"); };
  c.full_disk_messages = {kDiskFull};
  c.expected = [](const Snapshot& before) { return sorted_model(before, "ZIP3030.CFD", kStandardOrder); };
  return c;
}

// PRINTING of labels 3-ACROSS from every card of the MASTER FILES to the printer file, which
// holds an earlier run's bytes: the file is only ever added to.
WriterCase labels_to_printer_file() {
  WriterCase c;
  c.name = "PRINTING labels to the printer file";
  c.files = {"PRINTER.PRN", "Zipcount.cfs", "PRNPARAM.CFS"};
  c.scratch = {"PRNPARAM.$$$", "ZIPCOUNT.$$$", "QUILLSET.LCK"};
  c.appended = {"PRINTER.PRN"};
  c.prints = true;
  c.set_up = [](const std::string& dir) {
    lay_out_master_files(dir);
    test::write_file(dir + "/PRINTER.PRN", std::string("The labels of an earlier run.\r\n\f"));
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

}  // namespace

std::vector<WriterCase> more_writer_cases() {
  return {cfdtool_import(),
          cfdtool_vcard_in(),
          cfdtool_sort(),
          cfdtool_sort_master_file(),
          add_new_data_to_new_other_file(),
          review_other_file(),
          combine_with_other_file(),
          extract_from_other_file(),
          export_from_master_files(),
          sorting_master_file(),
          labels_to_printer_file()};
}

}  // namespace qs::reliability
