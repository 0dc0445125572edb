// The one way the tests make a card from plain field texts: the nine texts packed, the ZIP code
// and telephone number put as their digits, the dates, the reference number and the state byte
// set. Each folder's fixture keeps its own description of a card (its member order for
// designated initializers, and the defaults its tests are written against: Ann Smith of
// Springfield for the card store, blank fields for the printing tests) and hands it here.
#pragma once

#include <cstdint>
#include <string>

#include "cardstore/card_record.h"

namespace qs::test {

struct CardFields {
  std::string title{}, last{}, first{}, middle{}, company{}, street{}, city{}, state{}, comments{};
  std::string zip = "00000-0000";  // five or nine digits, any marks between them
  std::string phone{};             // seven or ten digits; empty leaves the telephone number zeros
  std::uint16_t update = 0, date1 = 0, date2 = 0, ref = 0;
  std::uint8_t card_state = cardstore::CARD_STORED;
  // Made over the blank card a new entry starts from (its words stay behind the packed text, as
  // on a card typed in) instead of over zeros.
  bool over_blank_card = false;
};

// A card from a fixture's description; a text that does not fit or digits that are no ZIP code
// or telephone number fail the test that made it.
cardstore::CardRecord make_card(const CardFields& f);

// The fields of a fixture's own description of a card: the members it has are taken, the ones it
// lacks (a middle name, the second date, the state byte...) keep CardFields' defaults.
template <class Description>
CardFields card_fields_of(const Description& s) {
  CardFields f;
  f.last = s.last;
  f.first = s.first;
  f.street = s.street;
  f.city = s.city;
  f.state = s.state;
  f.comments = s.comments;
  f.zip = s.zip;
  f.phone = s.phone;
  f.ref = s.ref;
  if constexpr (requires { s.title; }) f.title = s.title;
  if constexpr (requires { s.middle; }) f.middle = s.middle;
  if constexpr (requires { s.company; }) f.company = s.company;
  if constexpr (requires { s.update; }) f.update = s.update;
  if constexpr (requires { s.date1; }) f.date1 = s.date1;
  if constexpr (requires { s.date2; }) f.date2 = s.date2;
  if constexpr (requires { s.card_state; }) f.card_state = s.card_state;
  if constexpr (requires { s.over_blank_card; }) f.over_blank_card = s.over_blank_card;
  return f;
}

}  // namespace qs::test
