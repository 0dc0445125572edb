// The card form on its own (shown and changed), its rooms, its digit and date fields, and the
// card-file name rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "cardeditor/card_file_prompt.h"
#include "cardeditor/card_form.h"
#include "cardeditor/help_messages.h"
#include "cardstore/card_record.h"
#include "cardstore/dates.h"
#include "editor_bench.h"
#include "vocabulary/chain_exit.h"
#include "ui/dialogue.h"

namespace qs::cardeditor::test {
namespace {

using cardstore::CardField;
using cardstore::CardRecord;
using cardstore::CardText;

struct FormBench {
  qs::test::TempDir dir;
  qs::test::SnapshotMachine m{dir.path()};
  ui::Dialogue d{m, card_editor_help};
  FormBench() { m.set_setting("QUILLSET_TODAY", kToday); }

  // Runs the form; false when the keys ran out first.
  bool form(CardRecord& card, FormMode mode, const std::string& keys, FormResult* r = nullptr) {
    m.type(keys);
    try {
      FormResult got = card_form(d, card, mode);
      if (r) *r = got;
      return true;
    } catch (const KeysExhausted&) {
      return false;
    }
  }
};

CardRecord sample_card() {
  CardRecord c = cardstore::blank_card();
  CardText t;
  t[CardField::LastName] = "Doe";
  t[CardField::FirstName] = "Jane";
  t[CardField::Company] = "Old Mill";
  t[CardField::Street] = "5 Elm Rd";
  t[CardField::City] = "Boston";
  t[CardField::State] = "MA";
  t[CardField::Comments] = "likes tea";
  EXPECT_EQ(cardstore::pack_text(c, t), cardstore::PackResult::Ok);
  EXPECT_TRUE(cardstore::text_to_zip("02101-0001", c));
  c.set_ref_nr(77);
  return c;
}

TEST(CardForm, AnUpdateDateOfZeroShowsTodayButStaysZero) {
  FormBench b;
  CardRecord c = sample_card();
  c.set_update_date(0);
  ASSERT_TRUE(b.form(c, FormMode::Show, ""));
  EXPECT_EQ(b.m.text_at(11, 42, 31), std::string("Date of Last Update ") + kTodayShort);
  EXPECT_EQ(c.update_date(), 0);
  // Changing it but leaving at the Reference Nr keeps the 0 as well.
  ASSERT_TRUE(b.form(c, FormMode::Change, "{ESC}"));
  EXPECT_EQ(b.m.at_key(0).text_at(11, 62, 11), kTodayShort);
  EXPECT_EQ(c.update_date(), 0);
  EXPECT_EQ(c.state(), cardstore::CARD_STORED);
}

TEST(CardForm, ShowModeDrawsTheCardWithoutEditing) {
  FormBench b;
  CardRecord c = sample_card();
  c.set_update_date(32000);
  ASSERT_TRUE(b.form(c, FormMode::Show, ""));
  EXPECT_EQ(b.m.text_at(4, 12, 14), "Reference 0077");
  EXPECT_EQ(b.m.text_at(5, 12, 5), "Name ");
  EXPECT_EQ(b.m.text_at(5, 22, 12), "Doe, Jane   ");
  EXPECT_EQ(b.m.text_at(6, 22, 8), "Old Mill");
  EXPECT_EQ(b.m.text_at(8, 22, 21), "Boston, MA 02101-0001");
  EXPECT_EQ(b.m.text_at(11, 62, 11), cardstore::date_short_text(32000));
  EXPECT_EQ(b.m.text_at(15, 22, 9), "likes tea");
  EXPECT_TRUE(b.m.snapshots.empty());
}

TEST(CardForm, ChangingMarksTheCardAndDatesItToday) {
  FormBench b;
  CardRecord c = sample_card();
  c.set_update_date(32000);
  FormResult r;
  // Reference kept, last name changed, then PgDn confirmed in the first name.
  ASSERT_TRUE(b.form(c, FormMode::Change, "{ENTER}Dough{ENTER}{PGDN}Y", &r));
  EXPECT_TRUE(r.page);
  EXPECT_FALSE(r.page_up);
  EXPECT_EQ(c.state(), cardstore::CARD_INSERT);
  std::uint16_t today = 0;
  ASSERT_TRUE(cardstore::parse_date("5-1-88", today));
  EXPECT_EQ(c.update_date(), today);
  EXPECT_EQ(cardstore::field_text(c, CardField::LastName), "Dough");
  EXPECT_EQ(cardstore::field_text(c, CardField::Comments), "likes tea");
}

TEST(CardForm, EscGoesBackAField) {
  FormBench b;
  CardRecord c = sample_card();
  // Into the last name, back to the Reference Nr, out of the form.
  FormResult r;
  ASSERT_TRUE(b.form(c, FormMode::Change, "{ENTER}{ESC}{ESC}", &r));
  EXPECT_TRUE(r.back);
}

// The end keys and ESC end the card alike from every kind of field: the number field, a text
// field, the ZIP and telephone digit fields, a date and the comments.
TEST(CardForm, EveryKindOfFieldEndsTheCardAlike) {
  struct Field {
    const char* what;
    int enters;  // ENTERs from the Reference Nr to it
  } fields[] = {{"reference", 0}, {"last name", 1}, {"ZIP", 9}, {"telephone", 10}, {"date", 11}, {"comments", 13}};
  struct Ending {
    const char* keys;
    bool page, page_up, finished;
  } endings[] = {{"{PGDN}Y", true, false, false}, {"{PGUP}Y", true, true, false}, {"{END}Y", false, false, true}};
  for (const Field& f : fields) {
    for (const Ending& e : endings) {
      FormBench b;
      CardRecord c = sample_card();
      FormResult r;
      ASSERT_TRUE(b.form(c, FormMode::Change, "{ENTER*" + std::to_string(f.enters) + "}" + e.keys, &r))
          << f.what << " " << e.keys;
      EXPECT_EQ(r.page, e.page) << f.what << " " << e.keys;
      EXPECT_EQ(r.page_up, e.page_up) << f.what << " " << e.keys;
      EXPECT_EQ(r.finished, e.finished) << f.what << " " << e.keys;
      EXPECT_FALSE(r.back) << f.what << " " << e.keys;
    }
    // ESC goes back a field from each, and out of the form from the Reference Nr.
    FormBench b;
    CardRecord c = sample_card();
    FormResult r;
    ASSERT_TRUE(b.form(c, FormMode::Change,
                       "{ENTER*" + std::to_string(f.enters) + "}{ESC*" + std::to_string(f.enters + 1) + "}", &r))
        << f.what;
    EXPECT_TRUE(r.back) << f.what;
    EXPECT_EQ(b.m.keys_left(), 0u) << f.what;
  }
}

TEST(CardForm, NamesShareThirtyCharacters) {
  FormBench b;
  CardRecord c = sample_card();
  // Last name of 25: the first name gets 5, the middle name whatever is left.
  std::string keys = "{ENTER}" + std::string(25, 'L') + "{ENTER}" + "Christopher{ENTER}{END}Y";
  ASSERT_TRUE(b.form(c, FormMode::Change, keys));
  EXPECT_EQ(cardstore::field_text(c, CardField::FirstName), "Chris");
  EXPECT_EQ(cardstore::field_text(c, CardField::Middle), "");
}

TEST(CardForm, CommentsRoomNeverOverflowsTheTextArea) {
  struct Case {
    int title, names, company, street, city, state;
    int room;
  };
  const Case cases[] = {
      {0, 30, 34, 20, 14, 2, 16},   // fields 2 to 8 at 100
      {16, 30, 34, 20, 14, 2, 16},  // a title of 16 costs nothing
      {30, 30, 34, 20, 14, 2, 2},   // 14 beyond 16 come out of the comments
      {0, 30, 34, 34, 18, 2, -2},   // fields 2 to 8 at 118: none
  };
  for (const Case& k : cases) {
    CardText t;
    t[CardField::Title] = std::string(static_cast<std::size_t>(k.title), 'T');
    t[CardField::LastName] = std::string(static_cast<std::size_t>(k.names), 'L');
    t[CardField::Company] = std::string(static_cast<std::size_t>(k.company), 'C');
    t[CardField::Street] = std::string(static_cast<std::size_t>(k.street), 'S');
    t[CardField::City] = std::string(static_cast<std::size_t>(k.city), 'Y');
    t[CardField::State] = std::string(static_cast<std::size_t>(k.state), 'E');
    int room = comments_room(t);
    EXPECT_EQ(room, k.room) << k.title;
    if (room > 0) {
      t[CardField::Comments] = std::string(static_cast<std::size_t>(room), 'x');
      EXPECT_LE(t.packed_size(), cardstore::kTextAreaSize);
    }
  }
}

TEST(CardForm, ATitleAtItsLimitIsCutToWhatTheTextAreaHolds) {
  FormBench b;
  CardRecord c = cardstore::blank_card();
  CardText t;
  t[CardField::LastName] = std::string(30, 'L');
  t[CardField::Company] = std::string(34, 'C');
  t[CardField::Street] = std::string(34, 'S');
  t[CardField::City] = std::string(18, 'Y');
  t[CardField::State] = "GA";
  ASSERT_EQ(cardstore::pack_text(c, t), cardstore::PackResult::Ok);
  // 118 characters in fields 2 to 8 leave a title 14 of the text area's 132.
  std::string keys = "{ENTER}{ENTER}" + std::string(30, 'T') + "{ENTER}{END}Y";
  ASSERT_TRUE(b.form(c, FormMode::Change, keys));
  EXPECT_EQ(cardstore::field_text(c, CardField::Title), std::string(14, 'T'));
  EXPECT_EQ(cardstore::field_text(c, CardField::State), "GA");
  // The help line said why the title stopped at 14.
  EXPECT_EQ(b.m.at_key(2).text_at(1, 12, 33), "Please enter title of individual.");
  EXPECT_EQ(b.m.at_key(2).text_at(2, 12, 62), "The card is nearly full: room for only 014 characters here.   ");
}

// The name line keeps to its row: a 30-character title after long names stops at the working
// area's edge, shown and while typed (it scrolls there), and never wraps into the Address label.
TEST(CardForm, ALongTitleKeepsToTheNameLine) {
  FormBench b;
  CardRecord c = cardstore::blank_card();
  CardText t;
  t[CardField::LastName] = "Abcdefghij";
  t[CardField::FirstName] = "Klmnopqrst";
  t[CardField::Middle] = "Uv";
  t[CardField::Company] = "Co";
  ASSERT_EQ(cardstore::pack_text(c, t), cardstore::PackResult::Ok);
  const std::string title = "TTTTTTTTTTTTTTTTTTTTTTTTTTTTTX";
  ASSERT_TRUE(b.form(c, FormMode::Change, "{ENTER}{ENTER}{ENTER}{ENTER}" + title + "{ENTER}{END}Y"));
  EXPECT_EQ(cardstore::field_text(c, CardField::Title), title);
  ASSERT_FALSE(b.m.snapshots.empty());
  for (const auto& sn : b.m.snapshots) {
    EXPECT_EQ(sn.text_at(6, 12, 12), "Address   Co");
    EXPECT_EQ(sn.text_at(5, 75, 1), " ");  // nothing past the working area
  }
  // While the title is typed, its end comes into view at the edge, the cursor after it.
  EXPECT_TRUE(std::any_of(b.m.snapshots.begin(), b.m.snapshots.end(),
                          [](const auto& sn) { return sn.text_at(5, 72, 3) == "TX "; }));
  ASSERT_TRUE(b.form(c, FormMode::Show, ""));
  EXPECT_EQ(b.m.text_at(5, 22, 53), "Abcdefghij, Klmnopqrst Uv TTTTTTTTTTTTTTTTTTTTTTTTTTT");
  EXPECT_EQ(b.m.text_at(6, 12, 12), "Address   Co");
}

// Whatever keeps a field within the card is said while the field is edited, and a text that has
// to be cut is shown cut before the card can be stored.
TEST(CardForm, FieldsSqueezedOrCutForTheCardSaySo) {
  struct Case {
    const char* what;
    CardText text;
    std::string to_field;   // the keys that reach the field, where the form is left waiting
    std::string note;       // the second help line then
    int row, col;           // where the field's text stands
    std::string shown;      // ... as it is offered
  };
  CardText long_comments;
  long_comments[CardField::LastName] = std::string(30, 'L');
  long_comments[CardField::Company] = std::string(34, 'C');
  long_comments[CardField::Street] = std::string(20, 'S');
  long_comments[CardField::City] = std::string(14, 'T');
  long_comments[CardField::State] = "GA";
  long_comments[CardField::Comments] = std::string(16, 'x');
  CardText long_title = long_comments;
  long_title[CardField::Comments] = "";
  long_title[CardField::Title] = std::string(24, 'D');
  CardText long_names;  // a card from elsewhere: 36 characters of names
  long_names[CardField::LastName] = std::string(20, 'L');
  long_names[CardField::FirstName] = std::string(16, 'F');
  long_names[CardField::City] = "Rome";
  const Case cases[] = {
      {"a title next to full comments", long_comments, "{ENTER*2}",
       "The card is nearly full: room for only 016 characters here.", 5, 22, "LLLLLLLLLLLLLLLLLLLLLLLLLLLLLL, "},
      {"comments after a long title", long_title, "{ENTER*11}",
       "A title over 16 characters takes room from the comments.", 22, 12,
       "The comments field can contain 008 characters."},
      {"a first name past the names' room", long_names, "{ENTER*2}",
       "Cut to 010 characters to fit the rest of the card.", 5, 22, std::string(20, 'L') + ", FFFFFFFFFF "},
  };
  for (const Case& k : cases) {
    FormBench b;
    CardRecord c = cardstore::blank_card();
    ASSERT_EQ(cardstore::pack_text(c, k.text), cardstore::PackResult::Ok) << k.what;
    ASSERT_FALSE(b.form(c, FormMode::Change, k.to_field)) << k.what;
    EXPECT_EQ(b.m.text_at(2, 12, static_cast<int>(k.note.size())), k.note) << k.what;
    EXPECT_EQ(b.m.text_at(k.row, k.col, static_cast<int>(k.shown.size())), k.shown) << k.what;
  }
}

TEST(CardForm, DigitFieldsStepOverTheirPunctuation) {
  FormBench b;
  CardRecord c = sample_card();
  // To the ZIP code: Reference, four names, company, street, city, state.
  std::string to_zip = "{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}";
  std::string keys = to_zip + "123456789{ENTER}" + "{DEL}5{RIGHT}{RIGHT}7{LEFT}{LEFT}6{ENTER}{END}Y";
  ASSERT_TRUE(b.form(c, FormMode::Change, keys));
  EXPECT_EQ(cardstore::zip_to_text(c), "12345-6789");
  EXPECT_EQ(cardstore::phone_to_text(c), "(506) 700-0000");
}

TEST(CardForm, DamagedDigitsCanBeTypedOverAndNothingTypedIsLost) {
  // A ZIP code whose sixth and seventh nibbles are not digits shows "12345-??69"; the telephone
  // has one such nibble in its exchange.
  const std::array<std::uint8_t, 5> damaged_zip{0x01, 0x23, 0x45, 0xFF, 0x69};
  const std::array<std::uint8_t, 5> damaged_phone{0x40, 0x4F, 0x55, 0x51, 0x21};
  struct Case {
    const char* what;
    std::string zip_keys;
    std::string phone_keys;
    std::array<std::uint8_t, 5> zip;
    std::array<std::uint8_t, 5> phone;
  } cases[] = {
      {"a whole new ZIP code", "303011234", "", {0x03, 0x03, 0x01, 0x12, 0x34}, damaged_phone},
      {"the damaged places reached and typed over", "{RIGHT*5}78", "{RIGHT*3}1",
       {0x01, 0x23, 0x45, 0x78, 0x69}, {0x40, 0x41, 0x55, 0x51, 0x21}},
      {"one digit typed, the damaged ones left", "9", "2", {0x09, 0x23, 0x45, 0xFF, 0x69},
       {0x20, 0x4F, 0x55, 0x51, 0x21}},
  };
  for (const Case& k : cases) {
    FormBench b;
    CardRecord c = sample_card();
    std::copy(damaged_zip.begin(), damaged_zip.end(), c.zip().begin());
    std::copy(damaged_phone.begin(), damaged_phone.end(), c.phone().begin());
    std::string to_zip = "{ENTER*9}";
    ASSERT_TRUE(b.form(c, FormMode::Change, to_zip + k.zip_keys + "{ENTER}" + k.phone_keys + "{ENTER}{END}Y"))
        << k.what;
    const qs::test::Snapshot& at_zip = b.m.at_key(9);
    EXPECT_EQ(at_zip.text_at(8, 22, 21), "Boston, MA 12345-??69") << k.what;
    EXPECT_TRUE(std::equal(k.zip.begin(), k.zip.end(), c.zip().begin())) << k.what << ": " << cardstore::zip_to_text(c);
    EXPECT_TRUE(std::equal(k.phone.begin(), k.phone.end(), c.phone().begin()))
        << k.what << ": " << cardstore::phone_to_text(c);
  }
}

TEST(CardForm, DatesAreParsedAndABadOneStaysOpen) {
  FormBench b;
  CardRecord c = sample_card();
  std::string to_date1 = "{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}";
  // 31 APR fails (alert, field still open); DEL then 1 APR 88 is taken; date 2 emptied is 0.
  std::string keys = to_date1 + "31 APR 88{ENTER}{DEL}1 APR 88{ENTER}{DEL}{ENTER}{END}Y";
  ASSERT_TRUE(b.form(c, FormMode::Change, keys));
  std::uint16_t want = 0;
  ASSERT_TRUE(cardstore::parse_date("1-4-1988", want));
  EXPECT_EQ(c.date1(), want);
  EXPECT_EQ(c.date2(), 0);
  EXPECT_EQ(b.m.count_tones(ToneUse::Alert), 1u);
}

TEST(CardFileName, Rules) {
  const std::pair<const char*, const char*> cases[] = {
      {"CARDFILE.CFD", "CARDFILE.CFD"},
      {"friends", "friends.CFD"},
      {"club.cfd", "club.cfd"},
      {"club.txt", nullptr},
      {"zipcodes", nullptr},
      {"Zip.cfd", nullptr},
      {"ZI", "ZI.CFD"},
      {"", nullptr},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ123", nullptr},  // 33 with .CFD: beyond the holding file's 31
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ1", "ABCDEFGHIJKLMNOPQRSTUVWXYZ1.CFD"},
      {"SUB\\X.CFD", nullptr},  // paths and drives: the holding file's replay writes plain names only
      {"sub/x", nullptr},
      {"B:X.CFD", nullptr},
      {"..X", nullptr},
  };
  for (auto [typed, want] : cases) {
    std::optional<std::string> got = card_file_name(typed);
    if (want) {
      ASSERT_TRUE(got.has_value()) << typed;
      EXPECT_EQ(*got, want);
    } else {
      EXPECT_FALSE(got.has_value()) << typed;
    }
  }
}

}  // namespace
}  // namespace qs::cardeditor::test
