/*
 * Shortens a card's texts in place until they meet the entry limits and then the size of the
 * packed text area, recording what each cut removed. Fields that share a limit are cut in order,
 * each getting what the ones before it left, so the order of the cuts matters. The records can
 * then be turned into warnings.
 */
#include "cfdtool/card_fit.h"

#include <algorithm>

#include "cfdtool/text_codec.h"

namespace qs::cfdtool {

using cardstore::CardField;
using cardstore::CardText;

const char* field_column_name(CardField f) {
  switch (f) {
    case CardField::Title: return "title";
    case CardField::LastName: return "last_name";
    case CardField::FirstName: return "first_name";
    case CardField::Middle: return "middle";
    case CardField::Company: return "company";
    case CardField::Street: return "address";
    case CardField::City: return "city";
    case CardField::State: return "state";
    case CardField::Comments: return "comments";
  }
  return "?";
}

namespace {

void cut(CardText& text, CardField f, std::size_t room, std::vector<FieldCut>& cuts) {
  std::string& s = text[f];
  if (s.size() <= room) return;
  if (!cuts.empty() && cuts.back().field == f) {  // cut again: one report for the field
    cuts.back().kept = room;
    // The second cut takes characters that stood before those already dropped: "abcdef" cut to 4
    // and then to 2 reports "cd" + "ef".
    cuts.back().dropped = s.substr(room) + cuts.back().dropped;
  } else {
    cuts.push_back({f, room, s.substr(room)});
  }
  s.resize(room);
}

// The sizes are unsigned, so a plain subtraction would wrap to a huge room when `used` is above
// the limit.
std::size_t room_left(std::size_t limit, std::size_t used) { return used >= limit ? 0 : limit - used; }

}  // namespace

std::vector<FieldCut> fit_card_text(CardText& t) {
  std::vector<FieldCut> cuts;
  cut(t, CardField::Title, 30, cuts);
  cut(t, CardField::LastName, 30, cuts);
  // Uses the last name as already cut: 20 characters leave 10 here, and a first name of 4 then
  // leaves 6 for the middle.
  cut(t, CardField::FirstName, room_left(30, t[CardField::LastName].size()), cuts);
  cut(t, CardField::Middle, room_left(30, t[CardField::LastName].size() + t[CardField::FirstName].size()), cuts);
  cut(t, CardField::Company, 34, cuts);
  cut(t, CardField::Street, 34, cuts);
  cut(t, CardField::City, 18, cuts);
  cut(t, CardField::State, room_left(20, t[CardField::City].size()), cuts);
  std::size_t used = 0;
  // Last name to state; the title is not counted. At their limits these make 30 + 34 + 34 + 20 =
  // 118, more than 116, and the comments get no room.
  for (int f = 1; f <= 7; ++f) used += t.fields[f].size();
  cut(t, CardField::Comments, room_left(116, used), cuts);
  // The entry limits alone can still overfill the text area by a long title: the comments give
  // way first, then the title.
  for (CardField f : {CardField::Comments, CardField::Title}) {
    // Measured again for the title, after the comments have given way.
    std::size_t need = t.packed_size();
    if (need <= cardstore::kTextAreaSize) break;
    std::size_t excess = need - cardstore::kTextAreaSize;
    // With 9 bytes too many, comments of 5 characters are emptied and the title gives up the rest.
    cut(t, f, t[f].size() > excess ? t[f].size() - excess : 0, cuts);
  }
  return cuts;
}

std::string describe_cut(const FieldCut& c) {
  // A very long text is quoted by its start: a warning stays one readable line.
  constexpr std::size_t kQuoted = 200;
  if (c.dropped.size() > kQuoted) {
    // The text is shortened before the conversion to UTF-8, while a character is still one byte,
    // so none is split. Of 250 dropped characters, 200 are quoted and 50 counted.
    return std::string(field_column_name(c.field)) + " cut to " + std::to_string(c.kept) + " characters (dropped \"" +
           message_text(card_text_to_utf8(c.dropped.substr(0, kQuoted))) + "\" and " +
           std::to_string(c.dropped.size() - kQuoted) + " characters more)";
  }
  return std::string(field_column_name(c.field)) + " cut to " + std::to_string(c.kept) + " characters (dropped \"" +
         message_text(card_text_to_utf8(c.dropped)) + "\")";
}

}  // namespace qs::cfdtool
