/*
 * Makes up card files full of plausible cards from a seed. CardGenerator::next() yields one card
 * at a time, mostly a fresh one and now and then a slightly altered copy of a recent one, so that
 * the files contain duplicates and near misses. generate_master_files() deals the cards out to ten
 * files by the first ZIP digit, sorts each and drops repeated cards, while generate_card_file()
 * writes them in the order they were made. Both hold all their cards in memory and write them
 * through write_cards().
 */
#include "cardstore/card_generator.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>

#include "cardstore/card_block_codec.h"
#include "cardstore/card_compare.h"
#include "cardstore/card_file.h"
#include "cardstore/file_slot.h"
#include "platform/posix_disk.h"

namespace qs::cardstore {
namespace {

constexpr std::string_view kLast[] = {
    "Smith", "Johnson", "Williams", "Brown", "Jones", "Garcia", "Miller", "Davis", "Rodriguez", "Martinez",
    "Hernandez", "Lopez", "Gonzalez", "Wilson", "Anderson", "Thomas", "Taylor", "Moore", "Jackson", "Martin",
    "Lee", "Perez", "Thompson", "White", "Harris", "Sanchez", "Clark", "Ramirez", "Lewis", "Robinson",
    "Walker", "Young", "Allen", "King", "Wright", "Scott", "Torres", "Nguyen", "Hill", "Flores",
    "Green", "Adams", "Nelson", "Baker", "Hall", "Rivera", "Campbell", "Mitchell", "Carter", "Roberts",
    "O'Brien", "McDonald", "van der Berg", "St. John", "Kowalski", "Schmidt", "Rossi", "Dubois", "Novak", "Larsen"};
constexpr std::string_view kFirst[] = {
    "James", "Mary", "Robert", "Patricia", "John", "Jennifer", "Michael", "Linda", "David", "Elizabeth",
    "William", "Barbara", "Richard", "Susan", "Joseph", "Jessica", "Thomas", "Sarah", "Charles", "Karen",
    "Christopher", "Lisa", "Daniel", "Nancy", "Matthew", "Betty", "Anthony", "Margaret", "Mark", "Sandra",
    "Donald", "Ashley", "Steven", "Kimberly", "Paul", "Emily", "Andrew", "Donna", "Joshua", "Michelle",
    "Kenneth", "Carol", "Kevin", "Amanda", "Brian", "Dorothy", "George", "Melissa", "Timothy", "Deborah"};
// The repeated empty entries are weights: three of the ten leave a card without a title.
constexpr std::string_view kTitle[] = {"", "", "", "Mr.", "Mrs.", "Ms.", "Dr.", "Prof.", "Rev.", "Hon."};
constexpr std::string_view kCompany[] = {
    "Acme Supply Co.", "Bayside Printing", "Central Feed & Seed", "Dunmore Insurance Agency", "Elm Street Bakery",
    "First National Bank", "Granite State Hardware", "Harbor Marine Services", "Ivy League Tutors",
    "Jefferson Medical Group", "Keystone Builders Inc.", "Lakeview Dental Associates", "Main Line Realty",
    "Northwind Traders", "Orchard Hill Farm", "Pioneer Valley Credit Union", "Quill & Ink Stationers",
    "Riverside Animal Hospital", "Summit Accounting", "Tri-County Electric"};
constexpr std::string_view kStreet[] = {"Main", "Oak", "Pine", "Maple", "Cedar", "Elm", "Washington", "Lake",
                                        "Hill", "Park", "Church", "High", "Mill", "Spring", "Ridge", "Sunset",
                                        "Chestnut", "Walnut", "Franklin", "Lincoln"};
constexpr std::string_view kSuffix[] = {"St", "Ave", "Rd", "Blvd", "Ln", "Dr", "Ct", "Way", "Pl", "Ter"};
struct Place {
  std::string_view city, state;
};
constexpr Place kPlace[] = {
    {"Boston", "MA"},      {"Hartford", "CT"},     {"Providence", "RI"},  {"Albany", "NY"},       {"Newark", "NJ"},
    {"Philadelphia", "PA"}, {"Baltimore", "MD"},   {"Richmond", "VA"},    {"Raleigh", "NC"},      {"Atlanta", "GA"},
    {"Orlando", "FL"},     {"Nashville", "TN"},    {"Columbus", "OH"},    {"Detroit", "MI"},      {"Chicago", "IL"},
    {"Milwaukee", "WI"},   {"Minneapolis", "MN"},  {"Des Moines", "IA"},  {"St. Louis", "MO"},    {"Omaha", "NE"},
    {"Dallas", "TX"},      {"Denver", "CO"},       {"Phoenix", "AZ"},     {"Salt Lake City", "UT"}, {"Boise", "ID"},
    {"Seattle", "WA"},     {"Portland", "OR"},     {"Sacramento", "CA"},  {"Honolulu", "HI"},     {"Anchorage", "AK"}};
constexpr std::string_view kComment[] = {
    "", "", "", "Member since 1987", "Prefers mail at the office", "Send the spring newsletter",
    "Donor - thank-you letter sent", "Call before visiting; dog in the yard",
    "Met at the county fair; interested in the volunteer program and the autumn auction",
    "Board member. Renewal due in March. Pays by check. Ask about the scholarship committee and the bylaws"};

// Takes the length from the array's type, so a table can grow or shrink without its draws being
// adjusted.
template <typename T, std::size_t N>
constexpr std::size_t size_of(const T (&)[N]) {
  return N;
}

// The room the card entry gives each field: the comments get what fields 2 to 8 leave of 116,
// and all nine strings fit the text area. The generated texts keep to the fixed limits already.
void keep_to_entry_limits(CardText& t) {
  std::size_t used = 0;
  for (int f = 1; f <= 7; ++f) used += t.fields[f].size();
  // If the other fields use 40 characters, the comments may keep 76, so the longest entry of
  // kComment, 101 characters, is cut. The test for 116 keeps the unsigned subtraction from
  // wrapping.
  std::size_t room = used >= 116 ? 0 : 116 - used;
  std::string& comments = t[CardField::Comments];
  if (comments.size() > room) comments.resize(room);
  while (t.packed_size() > kTextAreaSize && !comments.empty()) comments.pop_back();
}

}  // namespace

CardGenerator::CardGenerator(std::uint64_t seed) : rng_(seed) {}

// A number from 0 to n - 1; n must not be 0. The draws share one generator, so adding, removing or
// moving a draw changes the cards that follow it for the same seed.
std::uint64_t CardGenerator::pick(std::uint64_t n) { return rng_() % n; }

CardRecord CardGenerator::fresh() {
  CardRecord c;
  std::string zip(9, '0');
  zip[0] = static_cast<char>('0' + pick(10));
  for (int i = 1; i < 5; ++i) zip[i] = static_cast<char>('0' + pick(10));
  // Seven cards in ten get a full nine-digit ZIP code; the others keep the zeros in the last four
  // places.
  if (pick(10) >= 3) {
    for (int i = 5; i < 9; ++i) zip[i] = static_cast<char>('0' + pick(10));
  }
  text_to_zip(zip, c);
  // The first part runs from 201 to 989 and the second from 200 to 999, so each has three digits
  // and the four added below always make ten.
  std::string phone = std::to_string(201 + pick(789)) + std::to_string(200 + pick(800));
  for (int i = 0; i < 4; ++i) phone += static_cast<char>('0' + pick(10));
  // One card in twenty has a telephone of all zeros. The digits are drawn beforehand in either
  // case.
  if (pick(20) == 0) phone = std::string(10, '0');
  text_to_phone(phone, c);

  CardText t;
  t[CardField::Title] = std::string(kTitle[pick(size_of(kTitle))]);
  t[CardField::LastName] = std::string(kLast[pick(size_of(kLast))]);
  t[CardField::FirstName] = std::string(kFirst[pick(size_of(kFirst))]);
  if (pick(3) == 0) t[CardField::Middle] = std::string(1, static_cast<char>('A' + pick(26)));
  if (pick(5) < 2) t[CardField::Company] = std::string(kCompany[pick(size_of(kCompany))]);
  t[CardField::Street] = std::to_string(1 + pick(9999)) + " " + std::string(kStreet[pick(size_of(kStreet))]) + " " +
                         std::string(kSuffix[pick(size_of(kSuffix))]);
  // City and state come from one entry and so agree with each other, but the ZIP code is drawn
  // independently of them.
  const Place& p = kPlace[pick(size_of(kPlace))];
  t[CardField::City] = std::string(p.city);
  t[CardField::State] = std::string(p.state);
  t[CardField::Comments] = std::string(kComment[pick(size_of(kComment))]);
  keep_to_entry_limits(t);
  (void)pack_text(c, t);  // kept to the entry limits: it fits

  // The update date lies between 31685 and 45184. Half the cards have a first date and a quarter a
  // second one; 0 stands in the rest.
  c.set_update_date(static_cast<std::uint16_t>(31685 + pick(13500)));
  c.set_date1(pick(2) ? static_cast<std::uint16_t>(25000 + pick(20000)) : 0);
  c.set_date2(pick(4) == 0 ? static_cast<std::uint16_t>(30000 + pick(15000)) : 0);
  c.set_ref_nr(static_cast<std::uint16_t>(pick(10000)));
  return c;
}

// Copies one of the recent cards and changes a single thing about it. The list must not be empty,
// since pick(0) would divide by zero; next() sees to that.
CardRecord CardGenerator::near_duplicate() {
  CardRecord c = recent_[pick(recent_.size())];
  CardText t = unpack_text(c);
  switch (pick(5)) {
    case 0: t[CardField::Comments] = "Duplicate entry?"; break;  // the same card
    case 1: c.set_update_date(static_cast<std::uint16_t>(c.update_date() + 1 + pick(300))); break;
    case 2:  // the same card in other letter case
      // The card comparison folds 'a' to 'z' to capitals, so "Smith" and "SMITH" still compare
      // equal.
      for (char& ch : t[CardField::LastName]) ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
      break;
    case 3: t[CardField::Middle] = t[CardField::Middle].empty() ? "J" : ""; break;
    // Puts a 1 before the house number: "12 Oak St" becomes "112 Oak St".
    default: t[CardField::Street] = "1" + t[CardField::Street]; break;
  }
  // A longer street or middle name leaves the comments less room.
  keep_to_entry_limits(t);
  (void)pack_text(c, t);  // kept to the entry limits: it fits
  return c;
}

CardRecord CardGenerator::next() {
  // About one card in a hundred is a near duplicate. The first card is always fresh, as there is
  // nothing to copy yet.
  CardRecord c = (!recent_.empty() && pick(100) == 0) ? near_duplicate() : fresh();
  if (recent_.size() < 64) {
    recent_.push_back(c);
  } else {
    // Once 64 cards are held, the slots are overwritten in turn. Near duplicates are stored as
    // well, so a copy can itself be copied later.
    recent_[recent_at_] = c;
    recent_at_ = (recent_at_ + 1) % recent_.size();
  }
  return c;
}

namespace {

// Writes the header and then the cards in the order given, so a caller that names a sort order in
// `d` must have sorted them. After a failed write nothing more is written, and `error` names the
// file.
bool write_cards(Disk& disk, const std::string& name, std::uint8_t kind, const SortDescriptor& d,
                 const std::vector<CardRecord>& cards, std::string& error) {
  FileHandle h = -1;
  if (!disk.create(name, h)) {
    error = "cannot create " + name;
    return false;
  }
  CardFileHeader header = CardFileHeader::make(kind, d);
  std::vector<std::uint8_t> block;
  block.reserve(kBlockBytes);
  std::size_t written = 0;
  // A write that brings out fewer bytes than asked counts as a failure too.
  bool ok = disk.write(h, header.bytes.data(), header.bytes.size(), written) && written == header.bytes.size();
  // Fills every block but the last: 450 cards make blocks of 200, 200 and 50. With no cards the
  // file is the header alone.
  for (std::size_t i = 0; ok && i < cards.size(); i += kCardsPerBlock) {
    std::size_t n = std::min<std::size_t>(kCardsPerBlock, cards.size() - i);
    // Cuts the block back to its count word; the cards are then appended behind it.
    block.assign(2, 0);
    put_block_count(block, 0, n);
    for (std::size_t k = 0; k < n; ++k) block.insert(block.end(), cards[i + k].bytes.begin(), cards[i + k].bytes.end());
    ok = disk.write(h, block.data(), block.size(), written) && written == block.size();
  }
  ok = ok && disk.flush(h);
  // Closed in a statement of its own, so that the handle is released even when an earlier step
  // failed.
  DosStatus closed = disk.close(h);
  ok = ok && closed;
  if (!ok) error = "cannot write " + name;
  return ok;
}

}  // namespace

bool generate_master_files(const std::string& dir, std::uint64_t seed, std::uint64_t count, std::string& error) {
  std::string where = std::filesystem::absolute(dir).string();
  PosixDisk disk(where, where);
  std::array<std::vector<CardRecord>, 10> files;
  CardGenerator g(seed);
  for (std::uint64_t i = 0; i < count; ++i) {
    CardRecord c = g.next();
    // The digit is also the number of the master file the card goes to. A digit that got no cards
    // still has its file written, with only a header.
    files[c.zip_first_digit()].push_back(c);
  }
  const CardOrder order(kStandardSortOrder);
  for (int d = 0; d < 10; ++d) {
    auto& cards = files[d];
    // Stable, so that cards equal under the order stay in the order they were made; the pass below
    // depends on that to tell which one is later.
    std::stable_sort(cards.begin(), cards.end(), [&](const CardRecord& a, const CardRecord& b) {
      return compare_cards(a, b, order) == CompareResult::AFirst;
    });
    // A same card once, the later one: as saving would have left it.
    std::vector<CardRecord> kept;
    kept.reserve(cards.size());
    for (std::size_t i = 0; i < cards.size(); ++i) {
      bool later = false;
      // Looks only through the run of cards with equal sort keys and ends at the first that
      // differs. Of three same cards in a row, the first two each find a later one and are
      // dropped, and the third is kept.
      for (std::size_t j = i + 1; j < cards.size() && !later; ++j) {
        if (compare_keys(cards[i], cards[j], order) != CompareResult::Equal) break;
        later = same_card(cards[i], cards[j]);
      }
      if (!later) kept.push_back(cards[i]);
    }
    // Stops at the first file that fails; those of the lower digits are already written by then.
    if (!write_cards(disk, master_file_name(d), kKindMaster, kStandardSortOrder, kept, error)) return false;
  }
  return true;
}

// Nothing is sorted or dropped here, so the near duplicates stay in the file and the header
// carries a default SortDescriptor instead of the standard order.
bool generate_card_file(const std::string& path, std::uint64_t seed, std::uint64_t count, std::string& error) {
  std::filesystem::path full = std::filesystem::absolute(path);
  // The disk is opened on the directory, and the file is then created in it by its bare name.
  std::string dir = full.parent_path().string(), name = full.filename().string();
  PosixDisk disk(dir, dir);
  CardGenerator g(seed);
  std::vector<CardRecord> cards;
  cards.reserve(static_cast<std::size_t>(count));
  for (std::uint64_t i = 0; i < count; ++i) cards.push_back(g.next());
  return write_cards(disk, name, kKindOther, SortDescriptor{}, cards, error);
}

}  // namespace qs::cardstore
