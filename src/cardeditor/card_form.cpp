#include "cardeditor/card_form.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "cardeditor/date_field.h"
#include "cardeditor/digit_field.h"
#include "cardeditor/help_messages.h"
#include "cardstore/dates.h"
#include "ui/field_editor.h"

namespace qs::cardeditor {

using cardstore::CardField;
using cardstore::CardRecord;
using cardstore::CardText;

namespace {

constexpr std::uint8_t kNormal = ui::attr::kNormal;
constexpr std::uint8_t kEditing = ui::attr::kHighlight;

constexpr int kNamesRoom = 30;
constexpr int kAreaRightEdge = 74;                  // the working area's last column
constexpr int kNameLineRoom = kAreaRightEdge + 1 - 22;  // the name line from column 22
constexpr int kCityStateRoom = 20;
constexpr int kCommentsBase = 116;
// The text area less its nine length bytes.
constexpr int kTextRoom = static_cast<int>(cardstore::kTextAreaSize) - cardstore::kCardFields;
// Update dates before 2 July 1986 are shown as today.
constexpr std::uint16_t kEarliestShownUpdate = 31594;

constexpr std::string_view kStoring = "STORING THIS CARD...CONTINUE TO NEXT CARD";
constexpr std::string_view kNoRoom = "There exists no room for comments.";
constexpr std::string_view kTitleTakesComments = "A title over 16 characters takes room from the comments.";

enum Step {
  kRefStep, kLastStep, kFirstStep, kMiddleStep, kTitleStep, kCompanyStep, kStreetStep, kCityStep, kStateStep,
  kZipStep, kPhoneStep, kDate1Step, kDate2Step, kCommentsStep, kStepCount
};

int len(const CardText& t, CardField f) { return static_cast<int>(t[f].size()); }

// Fields 2 to 8, whose lengths the comments' room depends on.
int address_sum(const CardText& t) {
  int s = 0;
  for (CardField f : {CardField::LastName, CardField::FirstName, CardField::Middle, CardField::Company,
                      CardField::Street, CardField::City, CardField::State})
    s += len(t, f);
  return s;
}

// A screen place `offset` characters after (row, col) in the working area (columns 12 to 74).
void advance(int& row, int& col, int offset) {
  col += offset;
  while (col > 74) {
    col -= 63;
    ++row;
  }
}

struct Place {
  int row, col;
};

class Form {
 public:
  Form(ui::Dialogue& d, CardRecord& card, FormMode mode)
      : d_(d), s_(d.screen()), card_(card), mode_(mode), text_(cardstore::unpack_text(card)) {}

  FormResult run() {
    s_.clear_window(4, 12, 22, 74);
    draw();
    if (mode_ == FormMode::Show) return {};
    d_.show_help(help::kEntryLegend);
    FormResult r = edit();
    pack();
    d_.clear_legend_column();
    d_.clear_bottom_line();
    return r;
  }

 private:
  // --- showing ------------------------------------------------------------------------------

  std::string name_line(bool with_comma) const {
    std::string line = text_[CardField::LastName];
    if (with_comma || !text_[CardField::FirstName].empty() || !text_[CardField::Middle].empty()) line += ", ";
    line += text_[CardField::FirstName];
    line += ' ';
    line += text_[CardField::Middle];
    line += ' ';
    line += text_[CardField::Title];
    return line;
  }

  void write_wrapped(int row, int col, std::string_view text) {
    s_.set_cursor(row, col);
    s_.write_text_in_area(text, kNormal);
  }

  std::uint16_t shown_update() const {
    std::uint16_t u = card_.update_date();
    if (mode_ == FormMode::Enter || u < kEarliestShownUpdate) return cardstore::today(d_.machine());
    return u;
  }

  void draw() {
    s_.clear_window(4, 12, 21, 74);
    s_.write_at(4, 12, "Reference ", kNormal);
    d_.number_field_at(card_.ref_nr(), 4, 4, 22, kNormal);
    s_.write_at(5, 12, "Name ", kNormal);
    // The names take 30 characters and the title 30 more: a long title would wrap into the
    // Address label below, so the line stops at the working area's edge.
    s_.write_at(5, 22, std::string_view(name_line(name_comma_)).substr(0, kNameLineRoom), kNormal);
    s_.write_at(6, 12, "Address ", kNormal);
    write_wrapped(6, 22, text_[CardField::Company]);
    write_wrapped(7, 22, text_[CardField::Street]);
    write_wrapped(8, 22, text_[CardField::City] + ", " + text_[CardField::State] + " " + cardstore::zip_to_text(card_));
    s_.write_at(11, 12, "Telephone ", kNormal);
    s_.write_string(cardstore::phone_to_text(card_), kNormal);
    s_.write_at(11, 42, "Date of Last Update ", kNormal);
    s_.write_string(cardstore::date_short_text(shown_update()), kNormal);
    s_.write_at(13, 12, "Date 1: ", kNormal);
    s_.set_cursor(13, 22);
    s_.write_string(cardstore::date_short_text(card_.date1()), kNormal);
    s_.write_at(13, 42, "Date 2: ", kNormal);
    s_.write_string(cardstore::date_short_text(card_.date2()), kNormal);
    s_.write_at(15, 12, "Comments", kNormal);
    write_wrapped(15, 22, text_[CardField::Comments]);
  }

  // Where each field starts on the screen, given the texts as they are now.
  Place place(int step) const {
    Place p{5, 22};
    switch (step) {
      case kRefStep: return {4, 22};
      case kLastStep: return p;
      case kFirstStep: advance(p.row, p.col, len(text_, CardField::LastName) + 2); return p;
      case kMiddleStep:
        advance(p.row, p.col, len(text_, CardField::LastName) + 2 + len(text_, CardField::FirstName) + 1);
        return p;
      case kTitleStep:
        advance(p.row, p.col,
                len(text_, CardField::LastName) + 2 + len(text_, CardField::FirstName) + 1 +
                    len(text_, CardField::Middle) + 1);
        return p;
      case kCompanyStep: return {6, 22};
      case kStreetStep: return {7, 22};
      case kCityStep: return {8, 22};
      case kStateStep: p = {8, 22}; advance(p.row, p.col, len(text_, CardField::City) + 2); return p;
      case kZipStep:
        p = {8, 22};
        advance(p.row, p.col, len(text_, CardField::City) + 2 + len(text_, CardField::State) + 1);
        return p;
      case kPhoneStep: return {11, 22};
      case kDate1Step: return {13, 22};
      case kDate2Step: return {13, 50};
      default: return {15, 22};
    }
  }

  // --- the rooms ----------------------------------------------------------------------------

  // The entry limit of a text field other than the comments: its own, or what it has left of a
  // room it shares with the fields before it (the names' 30, city and state's 20).
  int entry_limit(CardField f) const {
    switch (f) {
      case CardField::Title: return 30;
      case CardField::LastName: return kNamesRoom;
      case CardField::FirstName: return kNamesRoom - len(text_, CardField::LastName);
      case CardField::Middle: return kNamesRoom - len(text_, CardField::LastName) - len(text_, CardField::FirstName);
      case CardField::Company:
      case CardField::Street: return 34;
      case CardField::City: return 18;
      case CardField::State: return kCityStateRoom - len(text_, CardField::City);
      case CardField::Comments: break;
    }
    return comments_room(text_);
  }

  // What the text area leaves a field once every other field has its text.
  int text_area_left(CardField f) const {
    int others = 0;
    for (int i = 0; i < cardstore::kCardFields; ++i) {
      if (i != static_cast<int>(f)) others += static_cast<int>(text_.fields[static_cast<std::size_t>(i)].size());
    }
    return kTextRoom - others;
  }

  // The most characters a text field may hold, given all the others: its entry limit and what
  // the text area leaves.
  int room(CardField f) const {
    if (f == CardField::Comments) return comments_room(text_);
    return std::min(entry_limit(f), text_area_left(f));
  }

  // --- the notes on a field's room ----------------------------------------------------------

  // A field offered less than its entry limit, or whose text was cut on the way in, says so on
  // the second help line while it is edited, so that nothing is squeezed out of sight.
  void note(std::string_view text) {
    s_.set_cursor(2, 12);
    s_.write_repeated(' ', 63, kNormal);
    s_.write_at(2, 12, text, ui::attr::kHelp);
    noted_ = true;
  }
  void note_room(int limit, bool cut) {
    std::string n = ui::number_text(limit, 3);
    if (cut) {
      note("Cut to " + n + " characters to fit the rest of the card.");
    } else {
      note("The card is nearly full: room for only " + n + " characters here.");
    }
  }
  void end_note() {
    if (noted_) d_.clear_help_lines();
    noted_ = false;
  }

  // --- editing ------------------------------------------------------------------------------

  enum class Outcome { Next, Back, End };

  // How a field's input ended, as the form's result.
  static Outcome outcome(ui::InputEnd end, FormResult& r) {
    switch (end) {
      case ui::InputEnd::CardFinished:
      case ui::InputEnd::CardFinishedBack:
        r.page = true;
        r.page_up = end == ui::InputEnd::CardFinishedBack;
        return Outcome::End;
      case ui::InputEnd::FileFinished:
        r.finished = true;
        return Outcome::End;
      case ui::InputEnd::Escaped:
        return Outcome::Back;
      default:
        return Outcome::Next;
    }
  }

  FormResult edit() {
    FormResult r;
    int step = kRefStep;
    bool forward = true;
    while (step < kStepCount) {
      Outcome o = edit_step(step, forward, r);
      draw();
      if (o == Outcome::End) return r;
      if (o == Outcome::Back) {
        if (step == kRefStep) {
          r.back = true;
          return r;
        }
        --step;
        forward = false;
      } else {
        ++step;
        forward = true;
      }
    }
    // The whole card was gone through.
    s_.low_buzz();
    s_.write_at(24, 12, kStoring, kNormal);
    s_.timed_key_wait(6);
    return r;
  }

  Outcome edit_step(int step, bool forward, FormResult& r) {
    switch (step) {
      case kRefStep: return edit_reference(r);
      case kLastStep: return edit_text(step, CardField::LastName, help::kLastName, forward, r);
      case kFirstStep: return edit_text(step, CardField::FirstName, help::kFirstName, forward, r);
      case kMiddleStep: return edit_text(step, CardField::Middle, help::kMiddle, forward, r);
      case kTitleStep: return edit_text(step, CardField::Title, help::kTitle, forward, r);
      case kCompanyStep: return edit_text(step, CardField::Company, help::kCompany, forward, r);
      case kStreetStep: return edit_text(step, CardField::Street, help::kStreet, forward, r);
      case kCityStep: return edit_text(step, CardField::City, help::kCity, forward, r);
      case kStateStep: return edit_text(step, CardField::State, help::kState, forward, r);
      case kZipStep: return edit_zip(r);
      case kPhoneStep: return edit_phone(r);
      case kDate1Step: return edit_date(step, r);
      case kDate2Step: return edit_date(step, r);
      default: return edit_comments(forward, r);
    }
  }

  Outcome edit_reference(FormResult& r) {
    d_.show_help(help::kReferenceNr);
    std::int16_t value = static_cast<std::int16_t>(std::min<int>(card_.ref_nr(), 9999));
    d_.number_field_at(value, 4, 4, 22, kEditing);
    s_.set_cursor(4, 22);
    const ui::InputEnd end = ui::edit_number(d_, 0, 9999, 4, 4, 22, kEditing, 0, value);
    if (end == ui::InputEnd::Escaped) return Outcome::Back;
    card_.set_ref_nr(static_cast<std::uint16_t>(value));
    Outcome o = outcome(end, r);
    if (o == Outcome::Next) {
      // Accepted: from now on the card is kept when the form is left with a page or End key.
      card_.set_state(cardstore::CARD_INSERT);
      card_.set_update_date(cardstore::today(d_.machine()));
    }
    return o;
  }

  Outcome edit_text(int step, CardField f, int help_number, bool forward, FormResult& r) {
    name_comma_ = step >= kFirstStep && step <= kTitleStep;
    draw();
    std::string& t = text_[f];
    int limit = room(f);
    if (limit <= 0) {
      // The fields before it already take all the room.
      t.clear();
      name_comma_ = false;
      return forward ? Outcome::Next : Outcome::Back;
    }
    const bool cut = static_cast<int>(t.size()) > limit;
    if (cut) t.resize(static_cast<std::size_t>(limit));
    d_.show_help(help_number);
    if (cut || limit < entry_limit(f)) note_room(limit, cut);
    Place p = place(step);
    if (cut) draw();  // the cut text in its place, before it is edited
    int row = p.row, col = p.col;
    ui::InputEnd end;
    // A field of the name line that would run past the working area's edge (a long title after
    // long names) scrolls within the columns left to it instead of wrapping onto the next line.
    const int width = kAreaRightEdge + 1 - p.col;
    if (p.row == 5 && limit > width) {
      s_.set_cursor(p.row, p.col);
      end = ui::edit_scrolling_field(d_, t, p.row, p.col, width, limit, kEditing, ui::field::kAnyText);
    } else {
      s_.set_cursor(p.row, p.col);
      s_.write_text_in_area(t, kEditing);
      s_.set_cursor(p.row, p.col);
      end = ui::edit_field(d_, t, row, col, limit, kEditing, ui::field::kAnyText);
    }
    name_comma_ = false;
    end_note();
    return outcome(end, r);
  }

  Outcome edit_zip(FormResult& r) {
    d_.show_help(help::kZip);
    Place p = place(kZipStep);
    std::string shown = cardstore::zip_to_text(card_);
    const ui::InputEnd end = edit_digit_field(d_, shown, p.row, p.col, kEditing);
    // Every place a digit: the ZIP is the typed one, whatever the card held before. A damaged
    // nibble not typed over stays as it was, and so does every digit typed around it.
    if (end != ui::InputEnd::Escaped && !cardstore::text_to_zip(shown, card_)) store_typed_digits(shown, card_.zip(), 1);
    return outcome(end, r);
  }

  Outcome edit_phone(FormResult& r) {
    d_.show_help(help::kPhone);
    std::string shown = cardstore::phone_to_text(card_);
    const ui::InputEnd end = edit_digit_field(d_, shown, 11, 22, kEditing);
    if (end != ui::InputEnd::Escaped && !cardstore::text_to_phone(shown, card_)) {
      store_typed_digits(shown, card_.phone(), 0);
    }
    return outcome(end, r);
  }

  Outcome edit_date(int step, FormResult& r) {
    d_.clear_legend_column();
    d_.show_help(help::kDateUse);
    Place p = place(step);
    std::uint16_t date = step == kDate1Step ? card_.date1() : card_.date2();
    const ui::InputEnd end = edit_date_field(d_, date, p.row, p.col);
    if (step == kDate1Step) {
      card_.set_date1(date);
    } else {
      card_.set_date2(date);
    }
    return outcome(end, r);
  }

  Outcome edit_comments(bool forward, FormResult& r) {
    std::string& t = text_[CardField::Comments];
    int limit = comments_room(text_);
    s_.set_cursor(22, 12);
    s_.write_repeated(' ', 63, kNormal);
    if (limit <= 0) {
      t.clear();
      draw();
      if (kCommentsBase - address_sum(text_) > 0) note(kTitleTakesComments);
      s_.write_at(22, 12, kNoRoom, kNormal);
      s_.timed_key_wait(8);
      s_.set_cursor(22, 12);
      s_.write_repeated(' ', 63, kNormal);
      end_note();
      return forward ? Outcome::Next : Outcome::Back;
    }
    const bool cut = static_cast<int>(t.size()) > limit;
    if (cut) t.resize(static_cast<std::size_t>(limit));
    entry_legend_again();
    d_.show_help(help::kComments);
    if (cut) {
      note_room(limit, true);
    } else if (limit < kCommentsBase - address_sum(text_)) {
      note(kTitleTakesComments);
    }
    s_.write_at(22, 12, "The comments field can contain ", kNormal);
    s_.write_string(ui::number_text(limit, 3), kNormal);
    s_.write_string(" characters.", kNormal);
    s_.set_cursor(15, 22);
    s_.write_text_in_area(t, kEditing);
    s_.set_cursor(15, 22);
    int row = 15, col = 22;
    const ui::InputEnd end = ui::edit_field(d_, t, row, col, limit, kEditing, ui::field::kAnyText);
    end_note();
    return outcome(end, r);
  }

  // The date fields cleared the legend column; the comments are typed with the entry legend.
  void entry_legend_again() {
    if (d_.help_hidden) return;
    d_.clear_legend_column();
    entry_legend(d_);
  }

  void pack() {
    // The rooms above keep the texts within the text area; should a card still not fit, its
    // comments give way first, then the title, so that nothing is written past the area.
    while (cardstore::pack_text(card_, text_) == cardstore::PackResult::TooLong) {
      std::string& c = text_[CardField::Comments];
      std::string& t = text_[CardField::Title];
      if (!c.empty()) {
        c.pop_back();
      } else if (!t.empty()) {
        t.pop_back();
      } else {
        break;
      }
    }
  }

  ui::Dialogue& d_;
  ui::ScreenUnit& s_;
  CardRecord& card_;
  FormMode mode_;
  CardText text_;
  bool name_comma_ = false;
  bool noted_ = false;
};

}  // namespace

int comments_room(const CardText& text) {
  int s = address_sum(text);
  int room = kCommentsBase - s;
  int title = static_cast<int>(text[CardField::Title].size());
  // Title characters beyond 16 are taken from the comments' room: the nine strings then
  // never need more than the 141 bytes of the text area.
  room = std::min(room, kTextRoom - s - title);
  return room;
}

FormResult card_form(ui::Dialogue& d, CardRecord& card, FormMode mode) { return Form(d, card, mode).run(); }

}  // namespace qs::cardeditor
