// demogen: writes the demo mailing list the suite ships in data/demo: the ten MASTER FILES with
// a few hundred fictional members of a garden club (names, addresses and ZIP codes that agree
// with their city, telephone numbers on the fictional 555 exchange), and a form letter for
// them, RENEWAL.LTR, as the typewriter saves documents. The same seed gives the same files:
//   demogen DIR [--seed N] [--count N]
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "cardstore/card_compare.h"
#include "cardstore/card_file.h"
#include "cardstore/dates.h"
#include "cardstore/file_slot.h"
#include "cfdtool/card_file_write.h"
#include "cfdtool/card_fit.h"
#include "vocabulary/cp437.h"
#include "platform/posix_disk.h"
#include "typewriter/document_file.h"

namespace {

using namespace qs::cardstore;

struct Place {
  const char* city;
  const char* state;
  const char* zip3;
  const char* area;
};
// Cities in every first ZIP digit, so that all ten MASTER FILES get cards.
const Place kPlaces[] = {
    {"Boston", "MA", "021", "617"},        {"Hartford", "CT", "061", "860"},     {"Providence", "RI", "029", "401"},
    {"Burlington", "VT", "054", "802"},    {"Portland", "ME", "041", "207"},     {"Newark", "NJ", "071", "973"},
    {"Albany", "NY", "122", "518"},        {"Philadelphia", "PA", "191", "215"}, {"Pittsburgh", "PA", "152", "412"},
    {"Buffalo", "NY", "142", "716"},       {"Baltimore", "MD", "212", "410"},    {"Richmond", "VA", "232", "804"},
    {"Raleigh", "NC", "276", "919"},       {"Charleston", "SC", "294", "843"},   {"Washington", "DC", "200", "202"},
    {"Atlanta", "GA", "303", "404"},       {"Orlando", "FL", "328", "407"},      {"Nashville", "TN", "372", "615"},
    {"Birmingham", "AL", "352", "205"},    {"Jackson", "MS", "392", "601"},      {"Columbus", "OH", "432", "614"},
    {"Detroit", "MI", "482", "313"},       {"Indianapolis", "IN", "462", "317"}, {"Louisville", "KY", "402", "502"},
    {"Milwaukee", "WI", "532", "414"},     {"Minneapolis", "MN", "554", "612"},  {"Des Moines", "IA", "503", "515"},
    {"Fargo", "ND", "581", "701"},         {"Sioux Falls", "SD", "571", "605"},  {"Chicago", "IL", "606", "312"},
    {"Saint Louis", "MO", "631", "314"},     {"Omaha", "NE", "681", "402"},        {"Wichita", "KS", "672", "316"},
    {"Dallas", "TX", "752", "214"},        {"Austin", "TX", "787", "512"},       {"Oklahoma City", "OK", "731", "405"},
    {"New Orleans", "LA", "701", "504"},   {"Little Rock", "AR", "722", "501"},  {"Denver", "CO", "802", "303"},
    {"Phoenix", "AZ", "850", "602"},       {"Salt Lake City", "UT", "841", "801"}, {"Albuquerque", "NM", "871", "505"},
    {"Boise", "ID", "837", "208"},         {"Las Vegas", "NV", "891", "702"},    {"Seattle", "WA", "981", "206"},
    {"Portland", "OR", "972", "503"},      {"Sacramento", "CA", "958", "916"},   {"San Diego", "CA", "921", "619"},
    {"Honolulu", "HI", "968", "808"}};

// UTF-8 here; the cards get code page 437 (é, ñ, ü and the others are in it).
const char* kLast[] = {"Abbott", "Alvarez", "Bancroft", "Beaumont", "Blackwood", "Brennan", "Calloway", "Castellano",
                       "Chen", "Delacroix", "Donnelly", "Eastman", "Ellsworth", "Fairbanks", "Fitzgerald", "Galloway",
                       "Gutiérrez", "Hadley", "Hargrove", "Ibáñez", "Jankowski", "Kessler", "Kimura", "Lefèvre",
                       "Lindqvist", "Marlowe", "McAllister", "Muñoz", "Novak", "Okafor", "O'Rourke", "Pemberton",
                       "Quintero", "Ramsey", "Rosenberg", "Sandoval", "Schäfer", "Thornton", "Underwood", "Valdés",
                       "Vance", "Whitaker", "Winslow", "Yamada", "Zimmermann"};
const char* kFirst[] = {"Ada", "Albert", "Beatrice", "Bernard", "Carmen", "Clara", "Cyrus", "Dolores", "Edgar",
                        "Eleanor", "Ethel", "Felix", "Florence", "Gordon", "Harriet", "Hector", "Ingrid", "Irving",
                        "José", "Josephine", "Lionel", "Lucille", "Marguerite", "Martin", "Mildred", "Nathaniel",
                        "Olive", "Oscar", "Pearl", "Raymond", "Renée", "Rosalind", "Samuel", "Sylvia", "Theodore",
                        "Violet", "Walter", "Winifred", "Zoë"};
// Titles without a full stop, last names of one word, cities without stops ("Saint Louis") and
// comments that fit one line of 38 were chosen when the shipped export and import formats lost
// such texts. EXPTFORM.CFS and IMPTFORM.TXT (comma-separated UTF-8) now bring back every card as
// it was, so nothing depends on these choices any more; they stay so that what demogen writes is
// still the demo list in data/demo, byte for byte.
const char* kTitles[] = {"", "", "", "", "", "Dr", "Dr", "Rev", "Prof"};
const char* kStreets[] = {"Maple Ave", "Oak St", "Elm St", "Garden Way", "Orchard Ln", "Rosewood Dr", "Lilac Ct",
                          "Meadow Rd", "Willow Pl", "Chestnut St", "Magnolia Blvd", "Hawthorn Ter", "Juniper Rd",
                          "Primrose Ln", "Laurel Ave", "Fern Hill Rd"};
const char* kCompanies[] = {"Greenleaf Nursery", "Hillside Seed Co.", "County Extension Office", "Bloom & Branch",
                            "Riverside Florists", "Sunnybrook Farm", "The Potting Shed", "Heritage Orchards",
                            "Acorn Landscaping", "Bluebell Tea Room"};
const char* kComments[] = {"", "", "", "", "Rose show judge", "Grows heirloom tomatoes", "Newsletter by mail only",
                           "Volunteers at the spring plant sale", "Prefers calls after 6 pm",
                           "Chair of the garden tour committee", "Donated the bench by the pond",
                           "Seed exchange organiser"};

template <typename T, std::size_t N>
constexpr std::size_t count_of(const T (&)[N]) {
  return N;
}

class Dice {
 public:
  explicit Dice(std::uint64_t seed) : rng_(seed) {}
  std::size_t pick(std::size_t n) { return static_cast<std::size_t>(rng_() % n); }
  template <typename T, std::size_t N>
  const T& from(const T (&list)[N]) { return list[pick(N)]; }

 private:
  std::mt19937_64 rng_;  // its sequence is fixed by the standard, so the files are the same everywhere
};

std::string digits(Dice& d, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>('0' + d.pick(10));
  return s;
}

CardRecord make_member(Dice& d, int number) {
  const Place& p = d.from(kPlaces);
  CardText t;
  t[CardField::Title] = qs::cp437::from_utf8(d.from(kTitles));
  t[CardField::LastName] = qs::cp437::from_utf8(d.from(kLast));
  t[CardField::FirstName] = qs::cp437::from_utf8(d.from(kFirst));
  if (d.pick(3) == 0) t[CardField::Middle] = std::string(1, static_cast<char>('A' + d.pick(26)));
  if (d.pick(4) == 0) t[CardField::Company] = d.from(kCompanies);
  t[CardField::Street] = std::to_string(10 + d.pick(4980)) + " " + d.from(kStreets);
  t[CardField::City] = p.city;
  t[CardField::State] = p.state;
  t[CardField::Comments] = d.from(kComments);
  qs::cfdtool::fit_card_text(t);
  CardRecord c;
  (void)pack_text(c, t);  // fitted: cannot be too long
  std::string zip = std::string(p.zip3) + digits(d, 2) + (d.pick(3) ? digits(d, 4) : "0000");
  text_to_zip(zip, c);
  if (d.pick(8)) text_to_phone(std::string(p.area) + "555" + digits(d, 4), c);
  // Joined between 1975 and 1989, dues paid in 1989 or 1990 by most, last changed 1987 to 1990.
  c.set_date1(static_cast<std::uint16_t>(day_number_from_calendar(75 + static_cast<int>(d.pick(15)),
                                                                   1 + static_cast<int>(d.pick(12)), 1 + static_cast<int>(d.pick(28)))));
  if (d.pick(5)) {
    c.set_date2(static_cast<std::uint16_t>(day_number_from_calendar(89 + static_cast<int>(d.pick(2)),
                                                                     1 + static_cast<int>(d.pick(12)), 1 + static_cast<int>(d.pick(28)))));
  }
  c.set_update_date(static_cast<std::uint16_t>(day_number_from_calendar(87 + static_cast<int>(d.pick(4)),
                                                                         1 + static_cast<int>(d.pick(12)), 1 + static_cast<int>(d.pick(28)))));
  c.set_ref_nr(static_cast<std::uint16_t>(number));
  return c;
}

// Lines of at most 72 characters; the last line of a paragraph carries the paragraph mark.
void add_paragraph(qs::typewriter::LineStore& lines, int& n, const std::string& text) {
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    std::string word = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? text.size() : end + 1;
    if (!line.empty() && line.size() + word.size() + 1 > 71) {
      lines.set(n++, line + " ");  // a soft line end, as word wrap leaves it
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  lines.set(n++, line + static_cast<char>(qs::typewriter::kParagraphMark));
}

std::vector<std::uint8_t> renewal_letter() {
  qs::typewriter::LineStore lines;
  int n = 1;
  const std::string mark(1, static_cast<char>(qs::typewriter::kParagraphMark));
  for (const char* l : {"[Month DD, Year]", "", "[Nameline]", "[Company]", "[Address]", "[Citystzip]", "",
                        "Dear [Firstname]:", ""}) {
    lines.set(n++, std::string(l) + mark);
  }
  add_paragraph(lines, n,
                "Thank you for another year with the Riverside Garden Club. Your membership comes up for renewal "
                "this spring, and we hope you will stay with us for the season ahead.");
  lines.set(n++, mark);
  add_paragraph(lines, n,
                "The dues are unchanged at $15 for a single member and $25 for a household. Please send your check "
                "to the club secretary before the April meeting, or bring it to the plant sale on the last "
                "Saturday of the month.");
  lines.set(n++, mark);
  add_paragraph(lines, n, "With warm regards from all of us,");
  for (const char* l : {"", "", "Margaret Hollis", "Secretary, Riverside Garden Club"}) lines.set(n++, std::string(l) + mark);
  lines.set(n++, "[ff]" + mark);
  qs::typewriter::DocumentSettings settings;
  settings.last_line = n - 1;
  return qs::typewriter::build_document_image(lines, settings);
}

bool write_bytes(qs::Disk& disk, const std::string& path, const std::vector<std::uint8_t>& bytes) {
  qs::FileHandle h = -1;
  if (!disk.create(path, h)) return false;
  std::size_t written = 0;
  bool ok = static_cast<bool>(disk.write(h, bytes.data(), bytes.size(), written)) && written == bytes.size();
  return static_cast<bool>(disk.close(h)) && ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir;
  std::uint64_t seed = 1986, count = 300;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if ((a == "--seed" || a == "--count") && i + 1 < argc) {
      (a == "--seed" ? seed : count) = std::strtoull(argv[++i], nullptr, 10);
    } else if (a == "--help") {
      std::puts("Usage: demogen DIR [--seed N] [--count N]\nWrites the demo MASTER FILES and RENEWAL.LTR into DIR.");
      return 0;
    } else if (dir.empty() && a[0] != '-') {
      dir = a;
    } else {
      std::fprintf(stderr, "demogen: bad argument '%s'\n", a.c_str());
      return 2;
    }
  }
  if (dir.empty()) {
    std::fputs("Usage: demogen DIR [--seed N] [--count N]\n", stderr);
    return 2;
  }
  if (dir[0] != '/') {
    char buf[4096];
    dir = std::string(::getcwd(buf, sizeof buf) ? buf : ".") + "/" + dir;
  }
  qs::PosixDisk disk(dir, dir);

  Dice dice(seed);
  std::vector<CardRecord> members;
  for (std::uint64_t i = 0; i < count; ++i) members.push_back(make_member(dice, static_cast<int>(100 + i)));
  CardOrder standard(kStandardSortOrder);
  std::stable_sort(members.begin(), members.end(), [&](const CardRecord& a, const CardRecord& b) {
    return compare_cards(a, b, standard) == CompareResult::AFirst;
  });
  for (int d = 0; d <= 9; ++d) {
    std::vector<CardRecord> file;
    for (const CardRecord& c : members) {
      if (c.zip_first_digit() != d) continue;
      if (!file.empty() && same_card(file.back(), c)) file.back() = c;  // a card is kept once
      else file.push_back(c);
    }
    std::string error;
    if (!qs::cfdtool::write_card_file(disk, dir + "/" + master_file_name(d), CardFileHeader::make(kKindMaster, kStandardSortOrder),
                                      file, error)) {
      std::fprintf(stderr, "demogen: %s: %s\n", master_file_name(d).c_str(), error.c_str());
      return 1;
    }
  }
  if (!write_bytes(disk, dir + "/RENEWAL.LTR", renewal_letter())) {
    std::fprintf(stderr, "demogen: cannot write RENEWAL.LTR\n");
    return 1;
  }
  return 0;
}
