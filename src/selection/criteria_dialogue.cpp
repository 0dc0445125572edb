/*
 * Asks the user for the selection criteria and writes each accepted answer straight into the
 * setup's criteria. define_criteria() first gets the other card file open and takes over its sort
 * order, where the kind of run needs one, and then runs a CriteriaDialogue. Its run() keeps a
 * stack of the steps answered, next() picks the following step from the control bits chosen so
 * far, and ESC pops the stack. Because answers are stored step by step, a dialogue left with ESC
 * can leave the criteria changed.
 */
#include "selection/selection_run.h"

#include <algorithm>
#include <string>
#include <vector>

#include "cardstore/dates.h"
#include "selection/card_test.h"
#include "selection/file_name_prompt.h"
#include "selection/packed_text.h"
#include "selection/selection_help.h"
#include "ui/choice_menu.h"
#include "ui/field_editor.h"
#include "ui/file_messages.h"
#include "ui/store_messages.h"
#include "ui/work_area.h"

// The "DEFINING FILE SEARCH CRITERIA" dialogue: the other card file where the run reads one, then
// the steps from the ZIP range on, each a line or a menu of the work area, ESC going back a step.
namespace qs::listops {
namespace {

namespace slot = cardstore::slot;

constexpr std::uint8_t kNormal = ui::attr::kNormal;
constexpr std::uint8_t kEdit = ui::attr::kHighlight;
constexpr int kAreaTop = 4, kAreaBottom = 22, kAreaLeft = 12, kAreaRight = 74;
constexpr int kAnswerCol = 40;
constexpr int kDateFieldWidth = 17;
constexpr std::uint8_t kEditOptions = ui::field::kNoEndKeys;

// ALL ENTRIES has no bit, so with nothing else marked next() goes from this menu straight to Done.
// FIELDS marks the whole group of search-type bits, which search_type_step() later narrows to a
// single type.
constexpr ui::ChoiceItem kSelectionControlItems[] = {
    {"ALL ENTRIES", 0},
    {"REFERENCE NUMBERS", selection::kRefNr},
    {"DATE RANGES", selection::kDate},
    {"TELEPHONE NUMBERS", selection::kPhone},
    // The control value 8 has no item, and its message number stays unused: FIELDS shows 0x46.
    {"FIELDS", selection::kFieldSearch, 5},
};
constexpr ui::ChoiceItem kSearchTypeItems[] = {
    {"FIELD RANGE", selection::kFieldRange},
    {"WILDCARD MATCH", selection::kWildcard},
    {"EXACT MATCH", selection::kExact},
    {"APPROXIMATE MATCH", selection::kApproximate},
};
constexpr ui::ChoiceItem kControlFieldItems[] = {
    {"ALL FIELDS", 0},
    {"ADDRESS", control_field::kAddress},
    {"LAST NAME", control_field::kLastName},
    {"FIRST NAME", control_field::kFirstName},
    {"COMPANY", control_field::kCompany},
    {"CITY", control_field::kCity},
    {"STATE", control_field::kState},
    {"COMMENTS", control_field::kComments},
    {"TITLE", control_field::kTitle},
};
constexpr ui::ChoiceItem kDateFieldItems[] = {
    {"DATE 1", date_field::kDate1},
    {"DATE 2", date_field::kDate2},
    {"LAST UPDATE", date_field::kUpdate},
};

// Done has no line on the screen; next() returns it to end the loop in run().
enum class Step { Zip, Control, Ref, Date, DateFields, Phone, SearchType, Fields, Pattern, Done };

// The number of work area lines a step takes: a menu needs one for each of its items, every other
// step a single line. Taken from the item tables, so that a new item moves the steps below it down
// by itself.
int lines_of(Step step) {
  switch (step) {
    case Step::Control: return static_cast<int>(std::size(kSelectionControlItems));
    case Step::DateFields: return static_cast<int>(std::size(kDateFieldItems));
    case Step::SearchType: return static_cast<int>(std::size(kSearchTypeItems));
    case Step::Fields: return static_cast<int>(std::size(kControlFieldItems));
    default: return 1;
  }
}

// Holds references to the dialogue, the screen and the criteria of the setup, so it must not
// outlive them; define_criteria() makes one for a single run().
class CriteriaDialogue {
 public:
  explicit CriteriaDialogue(SelectionSetup& setup) : d_(setup.d), s_(setup.d.screen()), c_(setup.criteria), area_(s_, kAreaTop, kAreaBottom, kAreaLeft, kAreaRight) {}

  // Steps 4 on; false after ESC on the low ZIP code.
  bool run() {
    // The lines a step was given, kept so that ESC can clear exactly those and the next step can
    // be placed below them.
    struct Shown {
      Step step;
      int first, last;
    };
    std::vector<Shown> shown;
    Step step = Step::Zip;
    while (step != Step::Done) {
      int first = 0;
      if (!shown.empty()) first = shown.back().last + (shown.back().step == Step::Control ? 2 : 1);
      if (step == Step::Control) first = 2;
      const int last = first + lines_of(step) - 1;
      // Comes before run_step(), which asks the work area for the screen row of the line. With
      // every step chosen the lines run to 27, more than the 19 rows from 4 to 22.
      area_.show(first, last);
      if (run_step(step, first)) {
        shown.push_back({step, first, last});
        step = next(step);
        continue;
      }
      // ESC: this step's rows go, and the step shown before it runs again.
      area_.clear(first, last);
      if (shown.empty()) return false;
      // The step taken off the stack gets the same lines again, since they are worked out from
      // what is left on it. Its answer may differ this time, and next() then leads along another
      // path.
      step = shown.back().step;
      area_.clear(shown.back().first, shown.back().last);
      shown.pop_back();
    }
    return true;
  }

 private:
  // The cases fall through in the order in which the steps are asked, each testing whether the
  // next one is wanted, so their order matters. With dates and fields marked, Control passes the
  // Ref test and goes to Date, then DateFields, SearchType, Fields and Pattern. Date stands
  // outside the chain because its menu of date fields always follows.
  Step next(Step step) const {
    const std::uint8_t sc = c_.control;
    switch (step) {
      case Step::Zip: return Step::Control;
      case Step::Control:
        if (sc & selection::kRefNr) return Step::Ref;
        [[fallthrough]];
      case Step::Ref:
        if (sc & selection::kDate) return Step::Date;
        [[fallthrough]];
      case Step::DateFields:
        if (sc & selection::kPhone) return Step::Phone;
        [[fallthrough]];
      case Step::Phone:
        if (sc & selection::kFieldSearch) return Step::SearchType;
        return Step::Done;
      case Step::Date: return Step::DateFields;
      case Step::SearchType: return Step::Fields;
      case Step::Fields: return Step::Pattern;
      default: return Step::Done;
    }
  }

  bool run_step(Step step, int line) {
    const int r = area_.row(line);
    switch (step) {
      case Step::Zip: return zip_step(r);
      case Step::Control: return control_step(r);
      case Step::Ref: return ref_step(r);
      case Step::Date: return date_step(r);
      case Step::DateFields: return date_fields_step(r);
      case Step::Phone: return phone_step(r);
      case Step::SearchType: return search_type_step(r);
      case Step::Fields: return fields_step(r);
      case Step::Pattern: return pattern_step(r);
      case Step::Done: return true;
    }
    return true;
  }

  // Edits one packed number shown as text at (r, col); false after ESC. `check` refuses a value
  // with the alert and the field is edited again.
  template <typename Parse, typename Check>
  bool edit_packed(int r, int col, int width, PackedNumber& value, const std::string& shown, Parse parse, Check check) {
    std::string text = shown;
    std::uint8_t options = kEditOptions;
    for (;;) {
      s_.write_at(r, col, text, kEdit);
      s_.write_repeated(' ', width - static_cast<int>(text.size()), kNormal);
      s_.set_cursor(r, col);
      int rr = r, cc = col;
      if (ui::edit_field(d_, text, rr, cc, width, kEdit, options) == ui::InputEnd::Escaped) return false;
      PackedNumber typed{};
      // The check sees only a number that could be parsed, and the value is set only when both
      // agree; ESC therefore leaves the old value in place.
      if (parse(text, typed) && check(typed)) {
        value = typed;
        return true;
      }
      s_.two_tone_alert();
      // The text keeps what was typed, so the next round shows the refused entry for correction
      // and not the old value.
      options |= ui::field::kKeepValue;
    }
  }

  void show_zip_range(int r) {
    s_.write_at(r, kAnswerCol, zip_text(c_.low_zip), kNormal);
    s_.write_string("~", kNormal);
    s_.write_string(zip_text(c_.high_zip), kNormal);
  }

  bool zip_step(int r) {
    s_.write_at(r, kAreaLeft, "RANGE OF ZIPCODES", kNormal);
    show_zip_range(r);
    // The low code's field takes 10 columns and the ~ one, which puts the high code at column 51.
    constexpr int kHighCol = kAnswerCol + 11;
    for (;;) {
      d_.show_help(help::kLowZip);
      if (!edit_packed(r, kAnswerCol, 10, c_.low_zip, zip_text(c_.low_zip), zip_from_text,
                       [](const PackedNumber&) { return true; })) {
        show_zip_range(r);
        return false;
      }
      if (c_.high_zip[0] < c_.low_zip[0]) c_.high_zip = c_.low_zip;
      show_zip_range(r);
      d_.show_help(help::kHighZip);
      const PackedNumber low = c_.low_zip;
      // A high code equal to the low one is accepted and selects that single ZIP code.
      if (edit_packed(r, kHighCol, 10, c_.high_zip, zip_text(c_.high_zip), high_zip_from_text,
                      [&](const PackedNumber& v) { return compare_packed(v.data(), low.data()) >= 0; })) {
        show_zip_range(r);
        return true;
      }
      show_zip_range(r);  // ESC on the high code: back to the low one
    }
  }

  bool control_step(int r) {
    s_.write_at(r, kAreaLeft, "SELECTION CONTROL", kNormal);
    ui::ChoiceMenu menu{r, kAnswerCol, kSelectionControlItems, help::kSelectionControl, true, true};
    // The marks go directly into c_.control, which next() reads to choose the steps that follow.
    return multiple_choice(d_, menu, c_.control, help::kChoiceLegend) == ui::InputEnd::Entered;
  }

  void show_number_range(int r, std::uint16_t low, std::uint16_t high) {
    d_.number_field_at(low, 4, r, kAnswerCol, kNormal);
    s_.write_string("~", kNormal);
    d_.number_field_at(high, 4, r, kAnswerCol + 5, kNormal);
  }

  bool ref_step(int r) {
    s_.write_at(r, 14, "REFERENCE NR RANGE", kNormal);
    for (;;) {
      show_number_range(r, c_.low_ref, c_.high_ref);
      d_.show_help(help::kLowRef);
      // The editor works on a signed copy, which the limit of 9999 fits; the criteria change only
      // once the number is entered.
      std::int16_t low = static_cast<std::int16_t>(c_.low_ref);
      d_.number_field_at(low, 4, r, kAnswerCol, kEdit);
      s_.set_cursor(r, kAnswerCol);
      if (ui::edit_number(d_, 0, 9999, 4, r, kAnswerCol, kEdit, kEditOptions, low) == ui::InputEnd::Escaped) {
        return false;
      }
      c_.low_ref = static_cast<std::uint16_t>(low);
      // Keeps the range in order before the high number is asked: with 100 to 300 stored, a low
      // number of 500 makes it 500 to 500.
      if (c_.low_ref > c_.high_ref) c_.high_ref = c_.low_ref;
      show_number_range(r, c_.low_ref, c_.high_ref);
      d_.show_help(help::kHighRef);
      std::int16_t high = static_cast<std::int16_t>(c_.high_ref);
      d_.number_field_at(high, 4, r, kAnswerCol + 5, kEdit);
      s_.set_cursor(r, kAnswerCol + 5);
      // A high number below the low one is refused with the alert by the number editor.
      if (ui::edit_number(d_, static_cast<int>(c_.low_ref), 9999, 4, r, kAnswerCol + 5, kEdit, kEditOptions, high) ==
          ui::InputEnd::Escaped) {
        // ESC on the high number goes back to the low one, which keeps the value just entered;
        // only ESC there leaves the step.
        continue;
      }
      c_.high_ref = static_cast<std::uint16_t>(high);
      show_number_range(r, c_.low_ref, c_.high_ref);
      return true;
    }
  }

  // A date typed in its field; an empty field stands for `empty`. False after ESC.
  bool edit_date(int r, int col, std::uint16_t& value, std::uint16_t empty, std::uint16_t at_least) {
    std::string text = cardstore::date_short_text(value);
    std::uint8_t options = kEditOptions;
    d_.show_help(help::kDateFormat);
    for (;;) {
      s_.write_at(r, col, text, kEdit);
      s_.write_repeated(' ', kDateFieldWidth - static_cast<int>(text.size()), kNormal);
      s_.set_cursor(r, col);
      int rr = r, cc = col;
      if (ui::edit_field(d_, text, rr, cc, kDateFieldWidth, kEdit, options) == ui::InputEnd::Escaped) return false;
      // Set anew in each round, so an empty field gives the caller's default and not a day left
      // from a refused entry. The default must reach at_least as well.
      std::uint16_t day = empty;
      if ((text.empty() || cardstore::parse_date(text, day)) && day >= at_least) {
        value = day;
        return true;
      }
      s_.two_tone_alert();
      options |= ui::field::kKeepValue;
    }
  }

  void show_date_range(int r) {
    s_.set_cursor(r, kAnswerCol);
    // Blanks the row from column 40 to 74 before both dates are written. The 17 columns of the low
    // date's edit field run to column 56, over the high date at 53, so the whole answer has to be
    // drawn again.
    s_.write_repeated(' ', kAreaRight - kAnswerCol + 1, kNormal);
    s_.write_at(r, kAnswerCol, cardstore::date_month_first_text(c_.low_date), kNormal);
    s_.write_string("~", kNormal);
    s_.write_string(cardstore::date_month_first_text(c_.high_date), kNormal);
  }

  bool date_step(int r) {
    s_.write_at(r, 14, "DATE RANGE ", kNormal);
    const int high_col = kAnswerCol + 13;
    for (;;) {
      show_date_range(r);
      d_.show_help(help::kEarliestDate);
      // An empty earliest date stands for day 0, which leaves the range open downwards.
      if (!edit_date(r, kAnswerCol, c_.low_date, 0, 0)) {
        // Both ways out of the step clear the legend column; a change between the two dates leaves
        // it as it is.
        d_.clear_legend_column();
        return false;
      }
      // An earliest date past the latest one pulls the latest up to it, so that the range shown
      // next is in order.
      if (c_.high_date < c_.low_date) c_.high_date = c_.low_date;
      show_date_range(r);
      d_.show_help(help::kLatestDate);
      // A latest date before the earliest is refused with the alert.
      if (edit_date(r, high_col, c_.high_date, cardstore::kLastDayNumber, c_.low_date)) {
        d_.clear_legend_column();
        show_date_range(r);
        return true;
      }
    }
  }

  bool date_fields_step(int r) {
    s_.write_at(r, 14, "APPLY DATE RANGE TO:", kNormal);
    ui::ChoiceMenu menu{r, 42, kDateFieldItems, help::kDateFields, false};
    // card_test() wants every marked date within the range, so marking a second field narrows the
    // selection; it does not add cards.
    return multiple_choice(d_, menu, c_.dates, help::kChoiceLegend) == ui::InputEnd::Entered;
  }

  void show_phone_range(int r) {
    s_.write_at(r, kAnswerCol, phone_text(c_.low_phone), kNormal);
    s_.write_string("~", kNormal);
    s_.write_string(phone_text(c_.high_phone), kNormal);
  }

  bool phone_step(int r) {
    s_.write_at(r, 14, "PHONE NR RANGE", kNormal);
    show_phone_range(r);
    // The low number's 14 columns and the ~ put the high number at column 55.
    constexpr int kHighCol = kAnswerCol + 15;
    for (;;) {
      d_.show_help(help::kLowPhone);
      if (!edit_packed(r, kAnswerCol, 14, c_.low_phone, phone_text(c_.low_phone), phone_from_text,
                       [](const PackedNumber&) { return true; })) {
        show_phone_range(r);
        return false;
      }
      // Compared over all five packed bytes; a high number below the new low one is raised to it,
      // so the high field starts with a value that its own check accepts.
      if (compare_packed(c_.high_phone.data(), c_.low_phone.data()) < 0) c_.high_phone = c_.low_phone;
      show_phone_range(r);
      d_.show_help(help::kHighPhone);
      const PackedNumber low = c_.low_phone;
      if (edit_packed(r, kHighCol, 14, c_.high_phone, phone_text(c_.high_phone), phone_from_text,
                      [&](const PackedNumber& v) { return compare_packed(v.data(), low.data()) >= 0; })) {
        show_phone_range(r);
        return true;
      }
      show_phone_range(r);
    }
  }

  bool search_type_step(int r) {
    s_.write_at(r, 14, "TYPE OF FIELD SEARCH", kNormal);
    ui::ChoiceMenu menu{r, kAnswerCol, kSearchTypeItems, help::kFieldSearchType, false};
    // Starts on the type chosen before, when the step is run again after ESC. Fresh from the
    // control menu the whole group of bits is set, which matches no single item, and the menu
    // starts on FIELD RANGE.
    int start = 0;
    for (int i = 0; i < static_cast<int>(std::size(kSearchTypeItems)); ++i) {
      if ((c_.control & selection::kFieldSearch) == kSearchTypeItems[i].bits) start = i;
    }
    const std::optional<int> chosen = single_choice(d_, menu, start);
    if (!chosen) return false;
    // The low four bits keep the other controls; the search-type bits are replaced by the one
    // chosen, because field_test() decides by them how a field is compared.
    c_.control = static_cast<std::uint8_t>((c_.control & 0x0F) | kSearchTypeItems[*chosen].bits);
    return true;
  }

  bool fields_step(int r) {
    s_.write_at(r, 16, "CONTROL FIELDS", kNormal);
    ui::ChoiceMenu menu{r, 42, kControlFieldItems, help::kControlFields, true};
    // The menu works on a copy, so that ESC leaves the stored fields alone and the 0 of ALL FIELDS
    // never reaches them.
    std::uint8_t fields = c_.fields;
    if (multiple_choice(d_, menu, fields, help::kChoiceLegend) == ui::InputEnd::Escaped) return false;
    // The field search skips each field whose bit is not set, so a stored 0 would find no card at
    // all.
    c_.fields = fields == 0 ? control_field::kAllFields : fields;
    return true;
  }

  bool pattern_step(int r) {
    const bool range = (c_.control & selection::kFieldRange) != 0;
    s_.write_at(r, 16, range ? "FIELD RANGE" : "PATTERN TO SEEK", kNormal);
    constexpr int kPatternCol = 42;
    // A text search starts from a single blank; a pattern stored earlier is not offered again.
    std::string text = " ";
    if (range) {
      // A range is stored as its two letters, so a pattern of any other length is no range and
      // A..Z is offered in its place.
      text = c_.pattern.size() == 2 ? pattern_display(c_) : "A..Z";
      d_.show_help(help::kFieldRange);
    } else {
      d_.show_help((c_.control & selection::kWildcard) ? help::kWildcardPattern : help::kPattern);
    }
    std::uint8_t options = kEditOptions;
    for (;;) {
      s_.write_at(r, kPatternCol, text, kEdit);
      s_.write_repeated(' ', static_cast<int>(kPatternMax) - static_cast<int>(text.size()), kNormal);
      s_.set_cursor(r, kPatternCol);
      int rr = r, cc = kPatternCol;
      if (ui::edit_field(d_, text, rr, cc, static_cast<int>(kPatternMax), kEdit, options) == ui::InputEnd::Escaped) {
        return false;
      }
      // Only a field range has a form to keep; for the other search types any text entered ends
      // the loop.
      if (!range || valid_field_range(text)) break;
      s_.two_tone_alert();
      options |= ui::field::kKeepValue;
    }
    // Stored only after the loop, so ESC leaves the earlier pattern as it was.
    store_pattern(c_, text);
    s_.set_cursor(r, kPatternCol);
    // The field is blanked and filled from the stored criteria, so the user sees the pattern that
    // will be used and not the text as typed.
    s_.write_repeated(' ', static_cast<int>(kPatternMax), kNormal);
    s_.write_at(r, kPatternCol, pattern_display(c_), kNormal);
    return true;
  }

  ui::Dialogue& d_;
  ui::ScreenUnit& s_;
  SelectionCriteria& c_;
  ui::WorkArea area_;
};

// Step 2: the other card file's name, asked until it opens as a card file. False after ESC.
bool choose_other_file(SelectionSetup& u) {
  ui::Dialogue& d = u.d;
  ui::ScreenUnit& s = d.screen();
  for (;;) {
    s.clear_window(4, kAreaLeft, 4, kAreaRight);
    s.write_at(4, kAreaLeft, "NAME OF FILE?", kNormal);
    s.set_cursor(4, kAreaLeft + 14);
    if (!file_name_prompt(d, u.slots, u.other_file_name, prompt_mode::kCardFileSlot | prompt_mode::kCardFileName))
      return false;
    // Read from the slot, which holds the name that is about to be opened.
    const std::string& name = u.slots.at(slot::kCardFile).name;
    // The name stands in the work frame's top border.
    std::string border = " " + name;
    // Cuts the name to 27 characters, columns 48 to 74, so that the frame's corner at column 75
    // stays.
    border.resize(std::min<std::size_t>(border.size(), 75 - 48));
    s.write_at(3, 48, border, kEdit);
    DosStatus st = u.slots.open(slot::kCardFile);
    // The header is read only after a successful open, and st then holds the first failure of the
    // two.
    if (st) st = u.slots.read_header(slot::kCardFile);
    if (!st) {
      // ESC at a message ends the whole run; a file that is no card file is asked for again.
      bool leave = false;
      if (st.code == doserr::kFileNotFound || st.code == doserr::kPathNotFound) {
        leave = ui::file_not_found(d);
      } else if (st.code == cardstore::kNotCardFile) {
        (void)ui::show_not_card_file(s, u.slots.at(slot::kCardFile).name);
        d.clear_help_lines();
      } else {
        // So does the disk-error handler's giving up on the file.
        leave = ui::file_name_invalid(d) || st.code == doserr::kFailOnCritical;
      }
      d.box(3, 11, 23, 75, kNormal);  // the border without the refused name
      if (leave) return false;
      continue;
    }
    // Row 4 is also the first row of the criteria steps, so the prompt must be gone before they
    // start.
    s.clear_window(4, kAreaLeft, 4, kAreaRight);
    return true;
  }
}

// Kind 4: the file the caller has named; opened here unless it is open already.
bool open_named_other_file(SelectionSetup& u) {
  cardstore::FileSlot& f = u.slots.at(slot::kCardFile);
  // A file open already is taken as it is and its header is not read again: the caller must have
  // read it into u.slots.header, where take_sort_order() looks.
  if (f.state != cardstore::SlotState::Closed) return true;
  DosStatus st = u.slots.open(slot::kCardFile);
  if (st) st = u.slots.read_header(slot::kCardFile);
  if (st) return true;
  if (st.code == cardstore::kNotCardFile) ui::show_not_card_file(u.d.screen(), f.name);
  else ui::file_not_found(u.d);
  // The name is the caller's, so there is nothing to ask again: one failure ends the dialogue.
  return false;
}

// Step 3: the other card file's sort order, and the warning for an unsorted one.
void take_sort_order(SelectionSetup& u) {
  cardstore::CardFileHeader& h = u.slots.header;
  // Needs the other file's header in the slots, so it must come after the file has been opened and
  // its header read.
  cardstore::take_file_sort_order(h, u.current_sort);
  if (!u.current_sort.unsorted()) return;
  ui::ScreenUnit& s = u.d.screen();
  s.save_cursor();
  s.write_at(1, 12, "WARNING", ui::attr::kBlinking);
  s.write_string("-This is an UNSORTED FILE", 0x30);
  s.two_tone_alert();
  // The warning stays for a limited time and the key is not looked at: an unsorted file is still
  // used.
  s.timed_key_wait(9);
  s.clear_window(1, 11, 1, 79);
  s.restore_cursor();
}

}  // namespace

bool define_criteria(SelectionSetup& u, std::uint8_t kind) {
  ui::ScreenUnit& s = u.d.screen();
  s.write_at(0, 27, "DEFINING FILE SEARCH CRITERIA", kNormal);
  if (kind_reads_other_file(kind)) {
    const bool opened = kind_asks_file_name(kind) ? choose_other_file(u) : open_named_other_file(u);
    if (!opened) return false;
    // Runs before the criteria are asked, so the sort order is already the other file's when the
    // steps begin.
    take_sort_order(u);
  }
  CriteriaDialogue dialogue(u);
  if (!dialogue.run()) {
    if (kind_reads_other_file(kind)) u.slots.close_quietly(slot::kCardFile);  // only read
    return false;
  }
  // The other card file, where there is one, stays open in its slot for the caller to read.
  return true;
}

}  // namespace qs::listops
