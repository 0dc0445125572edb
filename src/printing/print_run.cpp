#include "printing/print_run.h"

#include <algorithm>
#include <array>
#include <string>

#include "ui/store_messages.h"
#include "ui/indicators.h"

namespace qs::listops {
namespace {

using cardstore::CardRecord;
using cardstore::PrintControl;
using cardstore::slot::kTextFile;

constexpr std::uint8_t kCr = 0x0D;
constexpr std::uint8_t kLf = 0x0A;
constexpr std::uint8_t kFf = 0x0C;
constexpr unsigned kNoCardsWait = 10;

bool blanks(PrinterChannel& ch, std::uint8_t n) {
  static constexpr std::array<std::uint8_t, 255> kBlanks = [] {
    std::array<std::uint8_t, 255> a{};
    a.fill(' ');
    return a;
  }();
  return n == 0 || ch.send(std::span<const std::uint8_t>(kBlanks.data(), n));
}

// SAMPLE N: true for every N-th card of the run.
bool sampled(int& counter, int n) {
  if (++counter < n) return false;
  counter = 0;
  return true;
}

}  // namespace

namespace {

// The start of every run, at its first segment: nothing selected shows the message, otherwise the
// print settings are asked. False ends the run; `escaped` is set when the user left the settings.
bool open_run(ui::Dialogue& d, PrintSettingsDialogue& settings, bool no_cards, bool& escaped) {
  if (no_cards) {
    no_cards_message(d);
    return false;
  }
  if (!settings.run()) {
    escaped = true;
    return false;
  }
  return true;
}

}  // namespace

void no_cards_message(ui::Dialogue& d) {
  d.screen().write_at(2, 12, kNoCardsMessage, ui::attr::kHighlight);
  d.screen().timed_key_wait(kNoCardsWait);
  d.screen().clear_window(2, 12, 2, 74);
}

void zip_table_full_message(ui::ScreenUnit& s, std::uint64_t pieces_beyond) {
  std::string count = std::to_string(pieces_beyond);
  if (count.size() < 5) count.insert(0, 5 - count.size(), '0');
  s.clear_window(1, 11, 2, 79);
  s.write_at(1, 12, "ZIP COUNT FULL-" + count + " PIECES COUNTED WITHOUT THEIR ZIP", ui::attr::kHighlight);
  s.write_at(2, 12, "The ZIP REPORT shows 6399 ZIP codes; its total has every piece.", ui::attr::kNormal);
  s.two_tone_alert();
  s.timed_key_wait(28);
  s.clear_window(1, 11, 2, 79);
}

bool print_expanded(PrinterChannel& ch, const ExpandedText& e, std::uint8_t margin, std::uint8_t page_length,
                    std::uint8_t& line) {
  auto advance = [&] {
    ++line;
    if (line == page_length) line = 0;
  };
  const std::span<const std::uint8_t> text = e.view();
  const std::size_t n = text.size();
  // Controls move the paper; every other byte, card text and PC letters included, is printed.
  auto is_cr = [&](std::size_t at) { return at < n && e.control(at) && text[at] == kCr; };
  auto is_lf = [&](std::size_t at) { return at < n && e.control(at) && text[at] == kLf; };
  auto is_ff = [&](std::size_t at) {
    return at < n && e.control(at) && (text[at] == kFf || text[at] == merge::kPageBreak);
  };
  if (!blanks(ch, margin)) return false;
  std::size_t i = 0;
  while (i < n) {
    if (is_cr(i)) {
      ++i;
      advance();
      if (!ch.send_byte(kCr) || !ch.send_byte(kLf)) return false;
      if (is_lf(i)) ++i;
      if (i < n && !blanks(ch, margin)) return false;
    } else if (is_lf(i)) {
      ++i;
      advance();
      if (!ch.send_byte(kLf)) return false;
    } else if (is_ff(i)) {
      ++i;
      if (is_cr(i)) ++i;
      if (is_lf(i)) ++i;
      const std::uint8_t feed = ch.auto_line_feed() ? kCr : kLf;
      // The counter is one byte, as the page length is, so this always ends.
      while (line != page_length) {
        if (!ch.send_byte(feed)) return false;
        ++line;
      }
      line = 0;
      if (!blanks(ch, margin)) return false;
    } else {
      // The run of text from here goes to the printer in one piece.
      std::size_t j = i + 1;
      while (j < n && !e.control(j)) ++j;
      if (!ch.send(text.subspan(i, j - i))) return false;
      i = j;
    }
  }
  return ch.send_byte(kCr);
}

// --- labels ------------------------------------------------------------------------------------

LabelRun::LabelRun(PrintEnvironment env)
    : env_(env),
      channel_(env.d.screen(), env.params.auto_line_feed()),
      settings_(env.d, env.slots, env.params, SettingsKind::Labels, env.sample_n),
      zips_(std::make_unique<ZipCountTable>()) {}

bool LabelRun::print_row() {
  ui::IndicatorScope wait(env_.d.screen(), ui::Indicator::Wait);
  if (!channel_.send(row_->take())) escaped_ = true;
  return !escaped_;
}

bool LabelRun::put(const CardRecord& card) {
  row_->add(card);
  zips_->count(card);
  return row_->full() ? print_row() : true;
}

bool LabelRun::print_cards(std::span<const CardRecord> cards) {
  // PROOF: one row, then the settings again, until another print control is chosen.
  while (settings_.control() == PrintControl::Proof) {
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(row_->across()), cards.size());
    for (std::size_t i = 0; i < n; ++i)
      if (!put(cards[i])) return false;
    if (row_->count() > 0 && !print_row()) return false;
    if (!channel_.send(row_->end_sheet())) return !(escaped_ = true);
    if (!settings_.run()) {
      escaped_ = true;
      return false;
    }
    zips_->clear();  // the proof labels were not mailed
  }
  const PrintControl pc = settings_.control();
  const int n = settings_.interval();
  for (const CardRecord& card : cards) {
    if (pc == PrintControl::SampleN) {
      if (sampled(sample_counter_, n) && !put(card)) return false;
    } else if (pc == PrintControl::RepeatN) {
      for (int k = 0; k < n; ++k)
        if (!put(card)) return false;
    } else if (!put(card)) {
      return false;
    }
  }
  return true;
}

bool LabelRun::take(std::span<const CardRecord> cards, bool first) {
  if (escaped_) return false;
  if (first) {
    if (!open_run(env_.d, settings_, cards.empty(), escaped_)) return false;
    const cardstore::PrinterEntry e = env_.params.entry(0);
    row_ = labels_for_run(env_.d, e.labels_across);
    if (!row_) return !(escaped_ = true);
    zips_->clear();
    started_ = true;
    if (!send_option_commands(channel_, e)) {
      escaped_ = true;
      return false;
    }
  }
  if (!started_) return false;
  return print_cards(cards);
}

void LabelRun::finish(bool escaped) {
  if (!started_) return;
  if (escaped) escaped_ = true;
  if (!escaped_ && row_->count() > 0) print_row();
  if (!escaped_ && !channel_.send(row_->end_sheet())) escaped_ = true;
  // Labels count as printed only once every byte is at the printer.
  if (!channel_.flush()) escaped_ = true;
  if (escaped_) return;
  // The ZIP count table goes to Zipcount.cfs; if it cannot be written it is dropped. It is
  // written under a scratch name and takes the file's place in one step once it is whole, so a
  // crash or a full disk never leaves a torn table (the one of the last run stays instead). A
  // Zipcount.cfs this user may not write stays as it is, and said so.
  Disk& disk = env_.slots.machine().disk();
  cardstore::NewVersion v;
  if (DosStatus st = cardstore::begin_new_version(disk, kZipCountFile, "ZIPCOUNT.$$$", v); !st) {
    ui::show_not_written(env_.d.screen(), kZipCountFile, st.code);
    return;
  }
  cardstore::BorrowedSlot text_file(env_.slots, kTextFile);
  env_.slots.at(kTextFile).name = v.scratch;  // a whole path: not cut to a slot name's length
  const std::span<std::uint8_t> buf = zips_->slot_buffer();
  text_file.set_buffer(buf, static_cast<std::uint32_t>(buf.size() - 2));
  DosStatus st = env_.slots.create(kTextFile);
  if (st) st = env_.slots.append_block(kTextFile);
  if (st) {
    st = env_.slots.put_new_version_in_place(kTextFile, v);
  } else {
    env_.slots.close_quietly(kTextFile);  // the new version goes
    cardstore::drop_new_version(disk, v);
  }
  // A full disk has shown its own message; any other failure is named, the old table stays.
  if (!st && st.code != doserr::kShortWrite) ui::show_not_written(env_.d.screen(), kZipCountFile, st.code);
  if (zips_->beyond() > 0) zip_table_full_message(env_.d.screen(), zips_->beyond());
}

// --- documents -----------------------------------------------------------------------------------

DocumentRun::DocumentRun(PrintEnvironment env, const DocumentBuffer& doc, const MergeTable& table, bool list)
    : env_(env),
      doc_(doc),
      table_(table),
      list_(list),
      channel_(env.d.screen(), env.params.auto_line_feed()),
      settings_(env.d, env.slots, env.params, SettingsKind::Documents, env.sample_n),
      expanded_(std::make_unique<ExpandedText>()) {}

bool DocumentRun::print_card(const CardRecord& card) {
  expand_for_card(doc_.text(), table_, card, env_.today, *expanded_);
  if (!print_expanded(channel_, *expanded_, margin_, page_length_, line_)) escaped_ = true;
  return !escaped_;
}

bool DocumentRun::print_cards(std::span<const CardRecord> cards) {
  while (settings_.control() == PrintControl::Proof) {
    if (!print_card(cards.front())) return false;
    if (!settings_.run()) {
      escaped_ = true;
      return false;
    }
  }
  const PrintControl pc = settings_.control();
  const int n = settings_.interval();
  for (const CardRecord& card : cards) {
    if (pc == PrintControl::SampleN && !sampled(sample_counter_, n)) continue;
    if (!print_card(card)) return false;
  }
  return true;
}

bool DocumentRun::take(std::span<const CardRecord> cards, bool first) {
  if (escaped_) return false;
  if (first) {
    if (!open_run(env_.d, settings_, cards.empty(), escaped_)) return false;
    started_ = true;
    line_ = 0;
    const cardstore::PrinterEntry e = env_.params.entry(1);
    margin_ = e.left_margin;
    page_length_ = e.lines_per_page;
    if (!send_option_commands(channel_, e)) {
      escaped_ = true;
      return false;
    }
  }
  if (!started_ || cards.empty()) return started_;
  return print_cards(cards);
}

void DocumentRun::finish(bool escaped) {
  if (!started_) return;
  if (escaped) escaped_ = true;
  // A form letter run ends with one form feed; a list goes on where it stopped.
  if (!escaped_ && !list_ && !channel_.send_byte(kFf)) escaped_ = true;
  if (!channel_.flush()) escaped_ = true;
}

}  // namespace qs::listops
