// Cards as vCard 4.0 (RFC 6350), or 3.0 (RFC 2426) for older address books and phones, and
// vCards back into cards.
//
//   UID      the card's UID (card_uid)     PRODID -//QUILLSET//cfdtool//EN
//   FN       title, first, middle and last name as one line (the company when there is no name)
//   N        last name; first name; middle; title;
//   ORG      company                       ADR   ;;street;city;state;ZIP;
//   TEL      TYPE=home,voice:+1-312-555-1234 as text, which every client reads (555-1234
//            without an area code)
//   NOTE     comments                      REV   date of last update (19880105T000000Z)
//   X-QUILLSET-DATE1, X-QUILLSET-DATE2     date 1 and date 2 (19880105), left out when zero
//   X-QUILLSET-REF                         Reference Nr, left out when zero
//
// Dates 1 and 2 have no fixed meaning on a card (a club may keep a birthday in one and the
// date dues were paid in the other), so they travel as extended properties rather than as BDAY
// or ANNIVERSARY, and an address book keeps them untouched. Lines are folded at 75 bytes
// without splitting a character, texts escaped as the RFC says.
//
// The reader takes what address books and phones write in versions 4.0, 3.0 and 2.1: it
// unfolds (and joins quoted-printable soft line breaks), undoes ENCODING=QUOTED-PRINTABLE and
// BASE64, reads CHARSET through iconv, ignores groups and properties it does not know, and
// takes the first N, ORG and NOTE of each vCard (FN when there is no N). Of several ADR and TEL
// it keeps one a card can hold (a ZIP code in the United States; 10 or 7 digits), then the one
// PREF puts first, then a home address over a work one and a voice number (home first) over a
// cell phone over fax or pager, then the first; every one dropped is named in a warning, and so
// is every EMAIL, BDAY and other property that holds what a card has no field for. A line break
// in a text becomes a blank. A vCard without REV gets today as its date of last update.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "cardstore/card_record.h"
#include "cfdtool/card_csv.h"

namespace qs::cfdtool {

enum class VcardVersion { V4, V3 };

std::string card_to_vcard(const cardstore::CardRecord& c, VcardVersion version = VcardVersion::V4);

// A card's UID, the same for the same card from run to run: "quillset-" and 32 hex digits,
// derived from what makes it the same card for the duplicate test (every field but the
// comments and the date of last update, letter case aside). A card has no room to keep one,
// so a card read back gets the UID its fields give it.
std::string card_uid(const cardstore::CardRecord& c);
// A UID of that form.
bool is_card_uid(std::string_view uid);

CardImport import_vcards(std::string_view input, const ImportOptions& options);

}  // namespace qs::cfdtool
