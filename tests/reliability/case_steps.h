// The steps the writer cases are made of: the files they lay out (the MASTER FILES, an other
// card file), the keys of a new card, the card editor and a list function run as their programs
// run them, the card editor's next start, and the messages the harnesses watch for. Shared by
// the catalogues of writer cases.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "listops/list_context.h"
#include "platform/headless_machine.h"
#include "writer_case.h"

namespace qs::reliability {

inline const std::string kDiskFull = "DISK FULL: ROOM TO WRITE ONLY PARTIAL FILE";
inline const std::string kSaveIncomplete = "SAVE INCOMPLETE-CHANGES NOT SAVED ARE KEPT IN HOLDFORM.CFD";
inline constexpr const char* kToday = "1988-01-05";

std::vector<std::string> master_file_names();
// 2,400 generated cards as the ten MASTER FILES, about two blocks each; made once and copied.
void lay_out_master_files(const std::string& dir);
// The cards of the generated MASTER FILES, all together, in their (the standard) order, written
// as one other card file of kind 'S': NAME.CFD in the directory.
void lay_out_other_file(const std::string& dir, const std::string& name, std::uint64_t seed, int count);

// The keys of one new card on the form: a name, a street and a ZIP code; the rest as offered.
std::string card_keys(int i, const std::string& zip);
void run_card_editor(HeadlessMachine& m, std::uint8_t chain_code, const std::string& keys);
// The next start of the card editor: the holding file replayed, then the panel left.
void card_editor_next_start(const std::string& dir);
// A list function of QSETLIST run on its own, as its dispatcher runs it, with the keys given.
void run_list_function(HeadlessMachine& m, void (*function)(listops::ListContext&), const std::string& keys);

bool card_file_well_formed(const std::string& name, const Bytes& bytes);

}  // namespace qs::reliability
