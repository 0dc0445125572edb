/*
 * Runs the command-line tool in-process on string streams for input, output and errors, builds
 * packed card records from plain text fields, and lists what a directory holds.
 */
#include "cfdtool_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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

// Bad text in a field is reported by EXPECT and the record is still returned, since ASSERT can't
// be used in a function that returns a value.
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

std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  // directory_iterator gives names in no fixed order, so sorting makes the list comparable.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace qs::cfdtool::test
