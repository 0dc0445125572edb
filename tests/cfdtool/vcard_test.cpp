// vCard out and in: a card keeps every field through the trip, the texts are escaped and the
// lines folded as RFC 6350 asks, and vCards from address books are read.
#include <gtest/gtest.h>

#include "cfdtool/card_vcard.h"
#include "cfdtool_fixtures.h"

namespace qs::cfdtool::test {
namespace {

using namespace qs::cardstore;

TEST(VcardTrip, EveryFieldSurvives) {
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
    CardImport back = import_vcards(v, 12345);
    ASSERT_EQ(back.cards.size(), 1u) << v;
    EXPECT_TRUE(back.warnings.empty()) << back.warnings[0];
    const CardRecord& b = back.cards[0];
    EXPECT_EQ(unpack_text(b), unpack_text(c)) << v;
    EXPECT_EQ(zip_to_text(b), zip_to_text(c));
    EXPECT_EQ(phone_to_text(b), phone_to_text(c));
    EXPECT_EQ(b.date1(), c.date1());
    EXPECT_EQ(b.date2(), c.date2());
    EXPECT_EQ(b.update_date(), c.update_date());
    EXPECT_EQ(b.ref_nr(), c.ref_nr());
  }
}

CardRecord cards_for_out() {
  // The note's accented letters (two bytes each in UTF-8) fall where a fold comes.
  return card({.last = "Lee", .first = "Ann", .zip = "78701-0000", .title = "Dr.", .company = "Smith, Jones ; Co.",
               .city = "Austin", .state = "TX", .comments = "Notes: " + std::string(60, '\x82') + " end",
               .phone = "5125551234", .date1 = 32146, .ref = 7});
}

TEST(VcardOut, PropertiesEscapingAndFolding) {
  std::string v = card_to_vcard(cards_for_out());
  EXPECT_EQ(v.substr(0, 26), "BEGIN:VCARD\r\nVERSION:4.0\r\n");
  EXPECT_NE(v.find("\r\nN:Lee;Ann;;Dr.;\r\n"), std::string::npos) << v;
  EXPECT_NE(v.find("\r\nFN:Dr. Ann Lee\r\n"), std::string::npos);
  EXPECT_NE(v.find("\r\nORG:Smith\\, Jones \\; Co.\r\n"), std::string::npos) << v;
  EXPECT_NE(v.find("\r\nADR:;;1 Main St;Austin;TX;78701;\r\n"), std::string::npos);
  EXPECT_NE(v.find("\r\nTEL;VALUE=uri;TYPE=voice:tel:+1-512-555-1234\r\n"), std::string::npos);
  EXPECT_NE(v.find("\r\nREV:19861001T000000Z\r\n"), std::string::npos);
  EXPECT_NE(v.find("\r\nX-QUILLSET-DATE1;VALUE=date:19880105\r\n"), std::string::npos);
  EXPECT_EQ(v.find("X-QUILLSET-DATE2"), std::string::npos);  // zero: left out
  EXPECT_NE(v.find("\r\nX-QUILLSET-REF:7\r\n"), std::string::npos);
  // Every physical line at most 75 bytes, and no UTF-8 character split by a fold.
  std::size_t at = 0;
  while (at < v.size()) {
    std::size_t end = v.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    EXPECT_LE(end - at, 75u);
    if (at > 0 && v[at] == ' ') {
      EXPECT_NE(static_cast<unsigned char>(v[at + 1]) & 0xC0, 0x80u);
    }
    at = end + 2;
  }
  EXPECT_NE(v.find("\r\n "), std::string::npos);  // the note was folded
}

TEST(VcardIn, AnAddressBookExportIsRead) {
  const std::string book =
      "BEGIN:VCARD\nVERSION:3.0\nitem1.N:O'Brien;Mary;Kate,Anne;Ms.;\nFN:Mary O'Brien\n"
      "ORG:Harbor Marine;Sales\nitem2.ADR;TYPE=HOME:;;22 Dock Rd;Bar Harbor;ME;04609;USA\n"
      "TEL;TYPE=CELL:+1 (207) 555-0199\nTEL;TYPE=WORK:207-555-0000\nNOTE:line one\\nline two\n"
      "EMAIL:mary@example.com\nEND:VCARD\n"
      "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Only A Formatted Name\r\nEND:VCARD\r\n";
  CardImport imp = import_vcards(book, 33000);
  ASSERT_EQ(imp.cards.size(), 2u);
  const CardRecord& a = imp.cards[0];
  EXPECT_EQ(field_text(a, CardField::LastName), "O'Brien");
  EXPECT_EQ(field_text(a, CardField::Middle), "Kate Anne");
  EXPECT_EQ(field_text(a, CardField::Title), "Ms.");
  EXPECT_EQ(field_text(a, CardField::Company), "Harbor Marine");
  EXPECT_EQ(field_text(a, CardField::City), "Bar Harbor");
  EXPECT_EQ(zip_to_text(a), "04609-0000");
  EXPECT_EQ(phone_to_text(a), "(207) 555-0199");  // the first TEL
  EXPECT_EQ(field_text(a, CardField::Comments), "line one line two");
  EXPECT_EQ(a.update_date(), 33000);  // no REV: today
  EXPECT_EQ(field_text(imp.cards[1], CardField::LastName), "Only A Formatted Name");
}

}  // namespace
}  // namespace qs::cfdtool::test
