// vCard out and in: a card keeps every field through the trip, the texts are escaped and the
// lines folded as RFC 6350 asks, and vCards from address books are read.
#include <gtest/gtest.h>

#include "cardstore/card_file.h"
#include "cfdtool/card_vcard.h"
#include "cfdtool/commands.h"
#include "cfdtool_fixtures.h"

namespace qs::cfdtool::test {
namespace {

using namespace qs::cardstore;
using qs::test::TempDir;

// Turns cards into vCard text with card_to_vcard and reads vCard text with import_vcards, then
// checks the fields, the exact text and the exact warnings. The trip tests feed the first
// function's output to the second; the reading tests start from hand-written vCards and compare
// fields in code page 437. Warnings name the line of the vCard they come from, so the helper that
// wraps a body in BEGIN, VERSION and END also fixes the line numbers expected. card_uid is tested
// for which changes to a card give it another UID, and one test compares the command line's output
// with the library's.
TEST(VcardTrip, EveryFieldSurvives) {
  // The first card puts separators, backslashes and accented letters in its texts, the second has
  // a company but no name, the third has leading zeros in ZIP code and telephone. The literal
  // "Ren\x82" "e" is split because a hex escape takes every hex digit after it: unsplit, it would
  // read as \x82e.
  const CardRecord cards[] = {
      card({.last = "Lef\x8Avre", .first = "Ren\x82" "e", .zip = "78701-1234", .title = "Dr.", .middle = "A",
            .company = "Acme, Inc.; Tools", .street = "1 Main St\\Rear", .city = "Austin", .state = "TX",
            .comments = "Semi;colon, comma \\ backslash, caf\x82 \x82\x82",
            .phone = "5125551234", .date1 = 59, .date2 = 65535, .update = 31685, .ref = 9999}),
      card({.last = "", .first = "", .zip = "00000-0000", .company = "Northwind Traders", .street = "", .city = "",
            .state = "", .update = 0}),
      card({.last = "Lee", .first = "Ann", .zip = "02134-0000", .phone = "0005551234", .date1 = 1}),
  };
  for (const CardRecord& c : cards) {
    std::string v = card_to_vcard(c);
    // 12345 stands for today, the date a card without REV gets. No card here has it as its update
    // date, so a lost REV shows; the second card's 0 must come back as 0 and not as 12345.
    CardImport back = import_vcards(v, import_options(12345));
    // ASSERT, not EXPECT: cards[0] is read below and must exist.
    ASSERT_EQ(back.cards.size(), 1u) << v;
    // The text after << is evaluated only when the check fails, so warnings[0] is not touched
    // while the list is empty.
    EXPECT_TRUE(back.warnings.empty()) << back.warnings[0];
    const CardRecord& b = back.cards[0];
    // Compares the text fields together; ZIP code, telephone, dates and reference number are
    // compared one by one below.
    EXPECT_EQ(unpack_text(b), unpack_text(c)) << v;
    EXPECT_EQ(zip_to_text(b), zip_to_text(c));
    EXPECT_EQ(phone_to_text(b), phone_to_text(c));
    EXPECT_EQ(b.date1(), c.date1());
    EXPECT_EQ(b.date2(), c.date2());
    EXPECT_EQ(b.update_date(), c.update_date());
    EXPECT_EQ(b.ref_nr(), c.ref_nr());
  }
}

// Street and update date are not set here, yet the tests below expect "1 Main St" and a REV of
// 1986: they are defaults of the card() fixture, and changing those breaks the expected lines. In
// the note, "NOTE:Notes: " takes 12 bytes, leaving 63 of the first 75; 31 two-byte letters fill
// 62, so a cut at exactly 75 would split the 32nd.
CardRecord cards_for_out() {
  // The note's accented letters (two bytes each in UTF-8) fall where a fold comes.
  return card({.last = "Lee", .first = "Ann", .zip = "78701-0000", .title = "Dr.", .company = "Smith, Jones ; Co.",
               .city = "Austin", .state = "TX", .comments = "Notes: " + std::string(60, '\x82') + " end",
               .phone = "5125551234", .date1 = 32146, .ref = 7});
}

TEST(VcardOut, PropertiesEscapingAndFolding) {
  std::string v = card_to_vcard(cards_for_out());
  // Each of the two lines is 11 characters and CR LF, so 26 in all: VERSION must follow BEGIN at
  // once.
  EXPECT_EQ(v.substr(0, 26), "BEGIN:VCARD\r\nVERSION:4.0\r\n");
  EXPECT_NE(v.find("\r\nUID:" + card_uid(cards_for_out()) + "\r\n"), std::string::npos) << v;
  // N has five parts: family, given, additional, prefixes, suffixes. The card's title goes out as
  // the prefix, and the empty parts keep their semicolons so that it stays fourth.
  EXPECT_NE(v.find("\r\nN:Lee;Ann;;Dr.;\r\n"), std::string::npos) << v;
  EXPECT_NE(v.find("\r\nFN:Dr. Ann Lee\r\n"), std::string::npos);
  // Unescaped, the semicolon would end the company name when read back, since only the first part
  // of ORG is kept as the company.
  EXPECT_NE(v.find("\r\nORG:Smith\\, Jones \\; Co.\r\n"), std::string::npos) << v;
  // The two empty parts in front are post office box and extended address. The ZIP code's "-0000"
  // means no extension and is left out.
  EXPECT_NE(v.find("\r\nADR:;;1 Main St;Austin;TX;78701;\r\n"), std::string::npos);
  EXPECT_NE(v.find("\r\nTEL;TYPE=home,voice:+1-512-555-1234\r\n"), std::string::npos);
  EXPECT_NE(v.find("\r\nREV:19861001T000000Z\r\n"), std::string::npos);
  // Dates are day numbers with 1 January 1900 as day 1. Before 1 January 1988 lie 88 years of 365
  // days and 21 leap days, 32141 days; the fifth of January is then 32146.
  EXPECT_NE(v.find("\r\nX-QUILLSET-DATE1;VALUE=date:19880105\r\n"), std::string::npos);
  EXPECT_EQ(v.find("X-QUILLSET-DATE2"), std::string::npos);  // zero: left out
  EXPECT_NE(v.find("\r\nX-QUILLSET-REF:7\r\n"), std::string::npos);
  // Every physical line at most 75 bytes, and no UTF-8 character split by a fold.
  std::size_t at = 0;
  while (at < v.size()) {
    std::size_t end = v.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    // The line end is not counted: end points at the CR.
    EXPECT_LE(end - at, 75u);
    if (at > 0 && v[at] == ' ') {
      // A byte of the form 10xxxxxx continues a UTF-8 character. After a fold's blank it would
      // mean a split letter: é is C3 A9, and A9 & C0 gives 80.
      EXPECT_NE(static_cast<unsigned char>(v[at + 1]) & 0xC0, 0x80u);
    }
    at = end + 2;
  }
  // Without this the loop's check on folds could pass with no fold to look at.
  EXPECT_NE(v.find("\r\n "), std::string::npos);  // the note was folded
}

TEST(VcardIn, AnAddressBookExportIsRead) {
  // The first card has LF line ends, the second CR LF, in one file. The "item1." and "item2." in
  // front of N and ADR are group names and must not hide the property.
  const std::string book =
      "BEGIN:VCARD\nVERSION:3.0\nitem1.N:O'Brien;Mary;Kate,Anne;Ms.;\nFN:Mary O'Brien\n"
      "ORG:Harbor Marine;Sales\nitem2.ADR;TYPE=HOME:;;22 Dock Rd;Bar Harbor;ME;04609;USA\n"
      "TEL;TYPE=CELL:+1 (207) 555-0199\nTEL;TYPE=WORK:207-555-0000\nNOTE:line one\\nline two\n"
      "EMAIL:mary@example.com\nEND:VCARD\n"
      "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Only A Formatted Name\r\nEND:VCARD\r\n";
  CardImport imp = import_vcards(book, import_options(33000));
  ASSERT_EQ(imp.cards.size(), 2u);
  const CardRecord& a = imp.cards[0];
  EXPECT_EQ(field_text(a, CardField::LastName), "O'Brien");
  // A comma separates several values within one part of N; they are joined with a blank.
  EXPECT_EQ(field_text(a, CardField::Middle), "Kate Anne");
  EXPECT_EQ(field_text(a, CardField::Title), "Ms.");
  // Only the organization is taken; the unit "Sales" after the semicolon is not added to it.
  EXPECT_EQ(field_text(a, CardField::Company), "Harbor Marine");
  EXPECT_EQ(field_text(a, CardField::City), "Bar Harbor");
  // A ZIP code of five digits is filled up with "-0000".
  EXPECT_EQ(zip_to_text(a), "04609-0000");
  EXPECT_EQ(phone_to_text(a), "(207) 555-0000");  // the work number over the cell phone
  EXPECT_EQ(field_text(a, CardField::Comments), "line one line two");
  EXPECT_EQ(a.update_date(), 33000);  // no REV: today
  // With no N, the whole FN becomes the last name; it is not split into first and last.
  EXPECT_EQ(field_text(imp.cards[1], CardField::LastName), "Only A Formatted Name");
}

std::string vcard(const std::string& version, const std::string& body) {
  return "BEGIN:VCARD\r\nVERSION:" + version + "\r\n" + body + "END:VCARD\r\n";
}

// vCards as phones and old address books write them: version 2.1's quoted-printable with its
// soft line breaks, CHARSET parameters, base64 text, CR-only line ends, UTF-16.
TEST(VcardIn, OldVersionsAsPhonesAndAddressBooksWriteThem) {
  struct Case {
    const char* what;
    std::string vcf;
    ImportOptions options;
    std::string last, first, comments;  // code page 437
    std::vector<std::string> warnings;
  };
  // The CR LF pair written as =0D=0A counts as one line break, hence the 1.
  const std::string blanked = " 1 line break(s), tab(s) or control character(s) replaced by a blank";
  // The order of decoding matters. In the first case ü is the bytes C3 BC with a soft line break
  // between them, so lines are joined before the character set is applied. In the folded base64
  // case both names come out of one value, so it is decoded before it is split at semicolons. In
  // the CR-only case a fold takes away one blank and the second stays, giving "a long note".
  const Case cases[] = {
      {"2.1 quoted-printable UTF-8, a soft line break inside a letter",
       vcard("2.1", "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;J=C3=\r\n=BCrgen;;;\r\n"), import_options(),
       "M\x81ller", "J\x81rgen", "", {}},
      {"2.1 NOTE: soft line breaks keep the rest, a hard one becomes a blank",
       vcard("2.1", "N:Lee;Ann\r\nNOTE;ENCODING=QUOTED-PRINTABLE:Renewal due =\r\nin May=0D=0APaid =\r\nin June\r\n"),
       import_options(), "Lee", "Ann", "Renewal due in May Paid in June", {"line 4: comments:" + blanked}},
      {"2.1 bare QUOTED-PRINTABLE with CHARSET=ISO-8859-1",
       vcard("2.1", "N;CHARSET=ISO-8859-1;QUOTED-PRINTABLE:M=FCller;Ren=E9e\r\n"), import_options(), "M\x81ller",
       "Ren\x82" "e", "", {}},
      {"3.0 CHARSET=ISO-8859-1: no word of letters code page 437 lacks",
       vcard("3.0", "N;CHARSET=ISO-8859-1:M\xFCller;J\xFCrgen;;;\r\n"), import_options(), "M\x81ller", "J\x81rgen", "", {}},
      {"3.0 base64 text", vcard("3.0", "N:Lee;Ann\r\nNOTE;ENCODING=b:UGFpZCBpbiBmdWxs\r\n"), import_options(), "Lee", "Ann",
       "Paid in full", {}},
      {"2.1 BASE64 with CHARSET=UTF-8, folded", vcard("2.1", "N;CHARSET=UTF-8;ENCODING=BASE64:\r\n TcO8bGxl\r\n cjtBbm4=\r\n\r\n"),
       import_options(), "M\x81ller", "Ann", "", {}},
      {"CR-only line ends", "BEGIN:VCARD\rVERSION:3.0\rN:Lee;Ann\rNOTE:a long\r  note\rEND:VCARD\r", import_options(), "Lee",
       "Ann", "a long note", {}},
      {"a file without CHARSET in the character set named with --charset", vcard("2.1", "N:M\xFCller;Ann\r\n"),
       import_options(0, DateOrder::Unknown, "windows-1252"), "M\x81ller", "Ann", "", {}},
      {"3.0 text escapes: \\n is a line break, so a blank", vcard("3.0", "N:Lee;Ann\r\nNOTE:one\\ntwo\\, three\r\n"),
       import_options(), "Lee", "Ann", "one two, three", {"line 4: comments:" + blanked}},
  };
  for (const Case& k : cases) {
    CardImport imp = import_vcards(k.vcf, k.options);
    // A failed ASSERT leaves the whole test, so the cases after it are not run; the EXPECTs below
    // let the loop go on.
    ASSERT_EQ(imp.error, "") << k.what;
    ASSERT_EQ(imp.cards.size(), 1u) << k.what;
    const CardRecord& c = imp.cards[0];
    EXPECT_EQ(field_text(c, CardField::LastName), k.last) << k.what;
    EXPECT_EQ(field_text(c, CardField::FirstName), k.first) << k.what;
    EXPECT_EQ(field_text(c, CardField::Comments), k.comments) << k.what;
    // The whole list is compared, so an unexpected warning fails a case too.
    EXPECT_EQ(imp.warnings, k.warnings) << k.what;
  }
}

TEST(VcardIn, UTF16WithItsByteOrderMarkIsRead) {
  std::u16string text = u"BEGIN:VCARD\r\nVERSION:3.0\r\nN:Müller;Ann;;;\r\nEND:VCARD\r\n";
  std::string bytes = "\xFE\xFF";  // big-endian
  // The high byte goes first, as the mark promises, whatever the byte order of the machine: ü,
  // U+00FC, becomes 00 FC. Adding single characters also keeps the zero bytes, which would end a C
  // string.
  for (char16_t ch : text) {
    bytes += static_cast<char>(ch >> 8);
    bytes += static_cast<char>(ch & 0xFF);
  }
  CardImport imp = import_vcards(bytes, import_options());
  ASSERT_EQ(imp.cards.size(), 1u) << imp.error;
  EXPECT_EQ(field_text(imp.cards[0], CardField::LastName), "M\x81ller");
}

// Of several telephones and addresses the card keeps one it can hold, then the one PREF puts
// first, then the kind a mailing list wants; every one dropped is named beside the one kept.
TEST(VcardIn, ChoosesTheTelephoneAndAddressAMailingListWants) {
  struct Case {
    const char* what;
    std::string version, body;  // after N, from line 4
    std::string phone, street, zip;
    std::vector<std::string> warnings;
  };
  // The text of a telephone field left empty, as "00000-0000" is of a ZIP code.
  const char* none = "(000) 000-0000";
  // In the warnings the types are in lower case and joined by commas, whether written as
  // TYPE=VOICE or as bare HOME;VOICE. A type "pref" is listed with them, but version 4.0's PREF=2
  // is not; a property without types gets no parentheses. The number or address itself is quoted
  // as written, "tel:" included, with an address's filled parts joined by commas.
  const Case cases[] = {
      {"a fax number before the voice number", "3.0", "TEL;TYPE=FAX:207-555-0100\r\nTEL;TYPE=VOICE:207-555-0199\r\n",
       "(207) 555-0199", "", "00000-0000",
       {"line 4: TEL \"207-555-0100\" (fax) dropped: a card holds one telephone and keeps \"207-555-0199\" (voice) of line 5"}},
      {"a cell phone before a home number, in version 2.1's bare types", "2.1",
       "TEL;CELL:207-555-0111\r\nTEL;HOME;VOICE:207-555-0199\r\n", "(207) 555-0199", "", "00000-0000",
       {"line 4: TEL \"207-555-0111\" (cell) dropped: a card holds one telephone and keeps \"207-555-0199\" (home,voice) of "
        "line 5"}},
      {"TYPE=pref of version 3.0 comes first", "3.0", "TEL;TYPE=HOME:207-555-0199\r\nTEL;TYPE=WORK,PREF:207-555-0000\r\n",
       "(207) 555-0000", "", "00000-0000",
       {"line 4: TEL \"207-555-0199\" (home) dropped: a card holds one telephone and keeps \"207-555-0000\" (work,pref) of "
        "line 5"}},
      {"PREF=1 of version 4.0 over PREF=2", "4.0",
       "TEL;VALUE=uri;TYPE=\"home,voice\";PREF=2:tel:+1-207-555-0199\r\nTEL;VALUE=uri;PREF=1:tel:+1-207-555-0000\r\n",
       "(207) 555-0000", "", "00000-0000",
       {"line 4: TEL \"tel:+1-207-555-0199\" (home,voice) dropped: a card holds one telephone and keeps "
        "\"tel:+1-207-555-0000\" of line 5"}},
      {"a number the card cannot hold gives way, PREF or not", "3.0", "TEL;TYPE=pref:+44 20 7946 0000\r\nTEL:207-555-0199\r\n",
       "(207) 555-0199", "", "00000-0000",
       {"line 4: TEL \"+44 20 7946 0000\" (pref) dropped: a card holds one telephone and keeps \"207-555-0199\" of line 5"}},
      {"a foreign work address before the home address", "3.0",
       "ADR;TYPE=WORK:;;10 Downing St;London;;SW1A 2AA;United Kingdom\r\nADR;TYPE=HOME:;;22 Dock Rd;Bar Harbor;ME;04609;USA\r\n",
       none, "22 Dock Rd", "04609-0000",
       {"line 4: ADR \"10 Downing St, London, SW1A 2AA, United Kingdom\" (work) dropped: a card holds one address and keeps "
        "\"22 Dock Rd, Bar Harbor, ME, 04609, USA\" (home) of line 5"}},
      {"the only address is abroad: what fits is kept, the rest named", "3.0",
       "ADR:;;10 Downing St;London;;SW1A 2AA;United Kingdom\r\n", none, "10 Downing St", "00000-0000",
       {"line 4: ADR country \"United Kingdom\" dropped: a card holds addresses in the United States",
        "line 4: ADR postal code \"SW1A 2AA\" is not a ZIP code of 5 or 9 digits; left empty"}},
      {"an extended address goes after the street", "4.0", "ADR;TYPE=home:;Apt 4;1 Main St;Springfield;IL;62701;\r\n", none,
       "1 Main St Apt 4", "62701-0000", {}},
      {"a post office box where there is no street", "2.1", "ADR;HOME:12;;;Springfield;IL;62701\r\n", none, "PO Box 12",
       "62701-0000", {}},
  };
  for (const Case& k : cases) {
    CardImport imp = import_vcards(vcard(k.version, "N:Lee;Ann;;;\r\n" + k.body), import_options());
    ASSERT_EQ(imp.error, "") << k.what;
    ASSERT_EQ(imp.cards.size(), 1u) << k.what;
    const CardRecord& c = imp.cards[0];
    EXPECT_EQ(phone_to_text(c), k.phone) << k.what;
    EXPECT_EQ(field_text(c, CardField::Street), k.street) << k.what;
    EXPECT_EQ(zip_to_text(c), k.zip) << k.what;
    EXPECT_EQ(imp.warnings, k.warnings) << k.what;
  }
}

// The UID is the same for the same card from run to run and between a card and the card read
// back from it; a change to what makes it another card (the duplicate test) gives another, a
// change to the comments or the date of last update does not.
TEST(VcardOut, TheUidFollowsTheSameCard) {
  const CardRecord base = card({.last = "Lee", .first = "Ann", .phone = "2075550199", .date1 = 32146, .ref = 7});
  const std::string uid = card_uid(base);
  EXPECT_TRUE(is_card_uid(uid)) << uid;
  // Built anew from the same values, so the UID must come from the contents alone.
  EXPECT_EQ(uid, card_uid(card({.last = "Lee", .first = "Ann", .phone = "2075550199", .date1 = 32146, .ref = 7})));
  struct Case {
    const char* what;
    CardRecord other;
    bool same;
  };
  // Each card differs from base in one respect only, so a failure names what wrongly counts, or
  // fails to count, towards the UID.
  const Case cases[] = {
      {"other comments", card({.last = "Lee", .first = "Ann", .comments = "paid", .phone = "2075550199", .date1 = 32146, .ref = 7}), true},
      {"another date of last update", card({.last = "Lee", .first = "Ann", .phone = "2075550199", .date1 = 32146, .update = 1, .ref = 7}), true},
      {"letter case", card({.last = "LEE", .first = "ann", .phone = "2075550199", .date1 = 32146, .ref = 7}), true},
      {"another telephone", card({.last = "Lee", .first = "Ann", .phone = "2075550100", .date1 = 32146, .ref = 7}), false},
      {"another street", card({.last = "Lee", .first = "Ann", .street = "2 Main St", .phone = "2075550199", .date1 = 32146, .ref = 7}), false},
      {"another date 1", card({.last = "Lee", .first = "Ann", .phone = "2075550199", .date1 = 32147, .ref = 7}), false},
      {"another Reference Nr", card({.last = "Lee", .first = "Ann", .phone = "2075550199", .date1 = 32146, .ref = 8}), false},
  };
  for (const Case& k : cases) EXPECT_EQ(card_uid(k.other) == uid, k.same) << k.what;
  CardImport back = import_vcards(card_to_vcard(base), import_options());
  ASSERT_EQ(back.cards.size(), 1u);
  // Computed again from the fields read back, so a field that changed on the trip and counts
  // towards the UID would show here.
  EXPECT_EQ(card_uid(back.cards[0]), uid);
  // Fixed, so that no later build gives a card another UID (the server would take it for another).
  EXPECT_EQ(card_uid(card({.last = "Smith", .first = "Ann"})), "quillset-f9f6dfa8f913e3da6c1786e46a22e4fb");
}

TEST(VcardOut, VersionThreeForOlderClients) {
  std::string v = card_to_vcard(cards_for_out(), VcardVersion::V3);
  EXPECT_EQ(v.substr(0, 26), "BEGIN:VCARD\r\nVERSION:3.0\r\n");
  // Version 3.0 writes the types in capitals, where 4.0 has "home,voice".
  EXPECT_NE(v.find("\r\nTEL;TYPE=HOME,VOICE:+1-512-555-1234\r\n"), std::string::npos) << v;
  EXPECT_NE(v.find("\r\nUID:quillset-"), std::string::npos);
  CardImport back = import_vcards(v, import_options());
  ASSERT_EQ(back.cards.size(), 1u);
  // The two versions may differ as text, but the records read from them must be the same byte for
  // byte.
  EXPECT_EQ(back.cards[0].bytes, import_vcards(card_to_vcard(cards_for_out()), import_options()).cards[0].bytes);
  TempDir dir;
  qs::test::write_file(dir.file("A.CFD"), card_file_bytes({cards_for_out()}, kKindOther, SortDescriptor{}));
  // The command, reading the card from a file, must print exactly what the library call gave.
  EXPECT_EQ(cfd(dir.path(), {"vcard", "out", "--vcard-version", "3.0", "A.CFD"}).out, v);
  // Version 2.1 is read but not offered for writing: asking for it is a usage error.
  EXPECT_EQ(cfd(dir.path(), {"vcard", "out", "--vcard-version=2.1", "A.CFD"}).code, kExitUsage);
}

// What a card has no field for is named, as a dropped telephone is; letters code page 437
// lacks become near ones.
TEST(VcardIn, WhatACardCannotHoldIsNamed) {
  CardImport imp = import_vcards(vcard("4.0", "N:Wałęsa;Lech;;;\r\nEMAIL;TYPE=home:lech@example.org\r\n"
                                              "BDAY:19430929\r\nUID:urn:uuid:1234\r\nX-ABC:kept quiet\r\n"),
                                 import_options());
  ASSERT_EQ(imp.cards.size(), 1u);
  EXPECT_EQ(field_text(imp.cards[0], CardField::LastName), "Walesa");
  // Order counts in the comparison: dropped properties come first, then the replaced letters,
  // though N stands on an earlier line. UID and the X- property are passed over without a warning.
  const std::vector<std::string> expected = {
      "line 4: EMAIL \"lech@example.org\" dropped: a card has no field for it",
      "line 5: BDAY \"19430929\" dropped: a card has no field for it",
      "line 3: last_name: ł as l, ę as e (code page 437 lacks the character; the nearest one taken)"};
  EXPECT_EQ(imp.warnings, expected);
}

}  // namespace
}  // namespace qs::cfdtool::test
