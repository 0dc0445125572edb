/*
 * Checks and messages around the card files a user names: each function speaks to the user through
 * the dialogue, and all but the report of moved cards tell the caller by their result how to go
 * on. The two name checks answer in opposite senses: true from refuse_scratch_name means stop,
 * true from replace_allowed means go on.
 */
#include "listops/card_file_open.h"

#include <algorithm>
#include <string>

#include "ui/store_messages.h"
#include "ui/file_messages.h"

namespace qs::listops {

bool refuse_scratch_name(ui::Dialogue& d, std::string_view name) {
  // A drive prefix is skipped and ASCII letters are compared without case, so b:tempfile.cfd is
  // refused too.
  if (name.size() >= 2 && name[1] == ':') name.remove_prefix(2);
  constexpr std::string_view kScratch = "TEMPFILE.CFD";
  bool same = name.size() == kScratch.size();
  for (std::size_t i = 0; same && i < name.size(); ++i) {
    char c = name[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    same = c == kScratch[i];
  }
  if (same) ui::file_name_invalid(d);
  return same;
}

bool replace_allowed(ui::Dialogue& d, std::string_view name) {
  FileInfo info;
  // A link of that name counts as a file: what it points to is someone's.
  if (!d.machine().disk().file_info(name, info) || !((info.exists && !info.directory) || info.link)) return true;
  ui::ScreenUnit& s = d.screen();
  constexpr std::string_view kQuestion = " already is on file. Replace it? ";
  const std::size_t room = 63 - kQuestion.size();
  // The question takes 33 of the 63 characters, leaving 30 for the name; a 40-character name loses
  // its first 10 and keeps its end.
  std::string shown(name.size() > room ? name.substr(name.size() - room) : name);
  d.clear_help_lines();
  s.write_at(1, 12, shown + std::string(kQuestion), ui::attr::kNormal);
  bool replace = false;
  // Escape counts as no, whatever replace holds.
  const bool yes = d.answer(true, replace) != ui::InputEnd::Escaped && replace;
  d.clear_help_lines();
  return yes;
}

void show_cards_moved(ui::Dialogue& d, std::uint64_t cards, std::string_view what, std::string_view where) {
  ui::ScreenUnit& s = d.screen();
  d.clear_help_lines();
  std::string text = std::to_string(cards) + (cards == 1 ? " CARD " : " CARDS ") + std::string(what) + " ";
  // The min keeps the unsigned subtraction from wrapping when the text already fills the 63
  // characters; nothing of where is then shown.
  text += std::string(where.substr(0, 63 - std::min<std::size_t>(text.size(), 63)));
  s.write_at(1, 12, text, ui::attr::kHighlight);
  d.press_any_key_line();
  s.timed_key_wait(20);
  d.clear_bottom_line();
}

OpenOutcome open_card_file(ui::Dialogue& d, cardstore::FileSlotTable& slots, int slot) {
  DosStatus st = slots.open(slot);
  if (st) st = slots.read_header(slot);
  if (st) return OpenOutcome::Opened;
  // st keeps the first failure through the close, as the choice of message below depends on it.
  slots.close_quietly(slot);  // only read
  ui::ScreenUnit& s = d.screen();
  if (st.code == doserr::kFileNotFound || st.code == doserr::kPathNotFound) {
    return ui::file_not_found(d) ? OpenOutcome::Leave : OpenOutcome::AskAgain;
  }
  if (st.code == cardstore::kNotCardFile) {
    ui::show_not_card_file(s, slots.at(slot).name);
    d.clear_help_lines();
  } else {
    ui::file_name_invalid(d);
  }
  return OpenOutcome::AskAgain;
}

}  // namespace qs::listops
