/*
 * Builds a card record from plain field values, over a blank card or an empty record, packing the
 * texts first and then setting the digits, dates and state.
 */
#include "support/test_card.h"

#include <gtest/gtest.h>

namespace qs::test {

using cardstore::CardField;

cardstore::CardRecord make_card(const CardFields& f) {
  cardstore::CardRecord c = f.over_blank_card ? cardstore::blank_card() : cardstore::CardRecord{};
  cardstore::CardText t;
  t[CardField::Title] = f.title;
  t[CardField::LastName] = f.last;
  t[CardField::FirstName] = f.first;
  t[CardField::Middle] = f.middle;
  t[CardField::Company] = f.company;
  t[CardField::Street] = f.street;
  t[CardField::City] = f.city;
  t[CardField::State] = f.state;
  t[CardField::Comments] = f.comments;
  // EXPECT rather than ASSERT, which can't be used in a function returning a value: the failure is
  // recorded and the card still returned.
  EXPECT_EQ(cardstore::pack_text(c, t), cardstore::PackResult::Ok) << f.last;
  EXPECT_TRUE(cardstore::text_to_zip(f.zip, c)) << f.zip;
  if (!f.phone.empty()) {
    EXPECT_TRUE(cardstore::text_to_phone(f.phone, c)) << f.phone;
  }
  c.set_update_date(f.update);
  c.set_date1(f.date1);
  c.set_date2(f.date2);
  c.set_ref_nr(f.ref);
  c.set_state(f.card_state);
  return c;
}

}  // namespace qs::test
