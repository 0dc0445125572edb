#include "cfdtool_fixtures.h"

#include <gtest/gtest.h>

#include <sstream>

#include "cfdtool/commands.h"

namespace qs::cfdtool::test {

using namespace qs::cardstore;

CfdRun cfd(const std::string& dir, const std::vector<std::string>& args, const std::string& input) {
  std::istringstream in(input);
  std::ostringstream out, err;
  CfdRun r;
  r.code = run_cfdtool(args, in, out, err, dir);
  r.out = out.str();
  r.err = err.str();
  return r;
}

CardRecord card(const Card& s) {
  CardRecord c;
  EXPECT_TRUE(text_to_zip(s.zip, c));
  if (!s.phone.empty()) {
    EXPECT_TRUE(text_to_phone(s.phone, c));
  }
  CardText t;
  t[CardField::Title] = s.title;
  t[CardField::LastName] = s.last;
  t[CardField::FirstName] = s.first;
  t[CardField::Middle] = s.middle;
  t[CardField::Company] = s.company;
  t[CardField::Street] = s.street;
  t[CardField::City] = s.city;
  t[CardField::State] = s.state;
  t[CardField::Comments] = s.comments;
  EXPECT_EQ(pack_text(c, t), PackResult::Ok);
  c.set_date1(s.date1);
  c.set_date2(s.date2);
  c.set_update_date(s.update);
  c.set_ref_nr(s.ref);
  return c;
}

std::vector<std::uint8_t> card_file_bytes(const std::vector<CardRecord>& cards, std::uint8_t kind, const SortDescriptor& d) {
  CardFileHeader h = CardFileHeader::make(kind, d);
  std::vector<std::uint8_t> bytes(h.bytes.begin(), h.bytes.end());
  for (std::size_t i = 0; i < cards.size(); i += kCardsPerBlock) {
    std::size_t n = std::min<std::size_t>(kCardsPerBlock, cards.size() - i);
    bytes.push_back(static_cast<std::uint8_t>(n & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(n >> 8));
    for (std::size_t k = 0; k < n; ++k) bytes.insert(bytes.end(), cards[i + k].bytes.begin(), cards[i + k].bytes.end());
  }
  return bytes;
}

}  // namespace qs::cfdtool::test
