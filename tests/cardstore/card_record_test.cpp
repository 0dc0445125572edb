/*
 * Pins down the byte layout of a card record: the packed ZIP and telephone, the update date, and
 * the text area with its nine strings, each behind a length byte. Expected bytes are written out
 * by hand or built by text_area_of, so a change of layout shows up even if packing and unpacking
 * still agree with each other. Refused input and damaged length bytes are covered too.
 */
#include "cardstore/card_record.h"

#include <gtest/gtest.h>

#include <vector>

#include "card_fixtures.h"

namespace qs::cardstore {
namespace {

// Takes the length apart from the string and does not compare the two, so the caller must keep
// them in step.
std::vector<std::uint8_t> text_area_of(const std::vector<std::pair<int, std::string>>& strings) {
  std::vector<std::uint8_t> out;
  for (auto& [len, s] : strings) {
    out.push_back(static_cast<std::uint8_t>(len));
    out.insert(out.end(), s.begin(), s.end());
  }
  return out;
}

TEST(CardRecord, BlankCardBytes) {
  CardRecord c = blank_card();
  // Everything not set below must be zero. The nine strings take 53 bytes with their length bytes,
  // so they fill bytes 12 to 64 and the rest of the text area stays empty.
  std::vector<std::uint8_t> want(160, 0);
  want[10] = 0xC5;  // 31685 = 0x7BC5, 1 October 1986
  want[11] = 0x7B;
  auto text = text_area_of({{0, ""}, {9, "Last name"}, {10, "First name"}, {0, ""}, {12, "COMPANY NAME"},
                            {7, "Address"}, {4, "City"}, {2, "ST"}, {0, ""}});
  std::copy(text.begin(), text.end(), want.begin() + 12);
  EXPECT_EQ(std::vector<std::uint8_t>(c.bytes.begin(), c.bytes.end()), want);
}

TEST(CardRecord, ZipAndTelephonePacking) {
  struct Case {
    const char* text;
    std::array<std::uint8_t, 5> packed;
    const char* shown;
  };
  // Nine digits go into ten half-bytes with a zero in front, so 12345-6789 starts with 0x01. A
  // five-digit ZIP gets its missing digits as zeros at the end.
  const Case zips[] = {
      {"12345-6789", {0x01, 0x23, 0x45, 0x67, 0x89}, "12345-6789"},
      {"00000-0001", {0x00, 0x00, 0x00, 0x00, 0x01}, "00000-0001"},
      {"99999-9999", {0x09, 0x99, 0x99, 0x99, 0x99}, "99999-9999"},
      {"30303", {0x03, 0x03, 0x03, 0x00, 0x00}, "30303-0000"},
  };
  for (const auto& z : zips) {
    CardRecord c;
    ASSERT_TRUE(text_to_zip(z.text, c)) << z.text;
    EXPECT_TRUE(std::equal(z.packed.begin(), z.packed.end(), c.zip().begin())) << z.text;
    EXPECT_EQ(zip_to_text(c), z.shown);
  }
  // Ten digits fill the five bytes exactly. A number without an area code is moved to the right,
  // so 555-1234 becomes 00 05 55 12 34 and is shown with area code 000.
  const Case phones[] = {
      {"(123) 456-7890", {0x12, 0x34, 0x56, 0x78, 0x90}, "(123) 456-7890"},
      {"555-1234", {0x00, 0x05, 0x55, 0x12, 0x34}, "(000) 555-1234"},
      {"(000) 000-0000", {0, 0, 0, 0, 0}, "(000) 000-0000"},
  };
  for (const auto& p : phones) {
    CardRecord c;
    ASSERT_TRUE(text_to_phone(p.text, c)) << p.text;
    EXPECT_TRUE(std::equal(p.packed.begin(), p.packed.end(), c.phone().begin())) << p.text;
    EXPECT_EQ(phone_to_text(c), p.shown);
  }
  // Four ZIP digits are too few and eleven telephone digits too many. Both calls must leave the
  // card untouched, not half written.
  CardRecord c = blank_card();
  EXPECT_FALSE(text_to_zip("1234", c));
  EXPECT_FALSE(text_to_phone("12345678901", c));
  EXPECT_EQ(c, blank_card());
}

TEST(CardRecord, PackUnpackRoundTripAndTheTextAreaLimit) {
  CardText t;
  t[CardField::Title] = "Dr.";
  t[CardField::LastName] = "O'Neill";
  t[CardField::Comments] = "met at the fair";
  CardRecord c;
  // Old bytes in the record would be read as lengths if packing skipped the empty fields, so the
  // round trip also proves that their zero lengths are written.
  c.bytes.fill(0xEE);
  ASSERT_EQ(pack_text(c, t), PackResult::Ok);
  EXPECT_EQ(unpack_text(c), t);
  EXPECT_EQ(field_text(c, CardField::LastName), "O'Neill");

  // Exactly 141 bytes fit; one more character is refused and the card stays as it was.
  CardText full;
  // The characters add up to 14 + 30 + 34 + 34 + 18 + 2 = 132, and nine length bytes make 141.
  // Starting at byte 12, the text ends at byte 152, just before date 1.
  full[CardField::Title] = std::string(14, 'T');
  full[CardField::LastName] = std::string(30, 'L');
  full[CardField::Company] = std::string(34, 'C');
  full[CardField::Street] = std::string(34, 'S');
  full[CardField::City] = std::string(18, 'Y');
  full[CardField::State] = "ST";
  ASSERT_EQ(full.packed_size(), 141u);
  CardRecord f;
  f.bytes.fill(0xAB);
  ASSERT_EQ(pack_text(f, full), PackResult::Ok);
  EXPECT_EQ(f.bytes[153], 0xAB);  // date 1 untouched
  EXPECT_EQ(unpack_text(f), full);
  full[CardField::Title] += "T";
  CardRecord before = f;
  EXPECT_EQ(pack_text(f, full), PackResult::TooLong);
  EXPECT_EQ(f, before);
}

TEST(CardRecord, DamagedLengthBytesStayInsideTheTextArea) {
  CardRecord c;
  c.bytes.fill(0xFF);  // every length byte says 255
  TextSpans t = locate_strings(c);
  // The first length byte is at 12, so its text starts at 13, and 140 characters reach byte 152.
  // Nothing is left for the other strings, which must come out empty instead of running into the
  // dates.
  EXPECT_EQ(t.offset[0], 13);
  EXPECT_EQ(t.length[0], 140);  // cut at byte 152
  for (int i = 1; i < kCardFields; ++i) EXPECT_EQ(t.length[i], 0);
  CardText text = unpack_text(c);
  EXPECT_EQ(text.fields[0].size(), 140u);
}

}  // namespace
}  // namespace qs::cardstore
