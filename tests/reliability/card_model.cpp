/*
 * Works out, in plain and slow steps, what card files ought to hold after sorting, merging or
 * replaying pending changes, and compares that with the bytes found. Raw bytes become ModelFile
 * values through card_image and decode_card; sorted_once, merged, merged_into_master_files and
 * replayed compute new values without touching their input; difference then reads the actual file
 * and describes the first mismatch. Everything rests on compare, which ranks cards by an order of
 * 14 priorities and also decides, with kDuplicateTestOrder, when two cards count as the same.
 */
#include "card_model.h"

#include <algorithm>
#include <cctype>

#include "card_image.h"

namespace qs::reliability {

namespace {

// Low byte first. The casts matter where char is signed: a byte of 0x80 or more would otherwise
// extend its sign over the high byte.
std::uint16_t word_at(std::string_view b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) | (static_cast<std::uint8_t>(b[at + 1]) << 8));
}

// Only a to z are folded, and other bytes compare by unsigned value whatever the locale. When one
// text begins the other, the shorter comes first: "ab" sorts before "ABC".
int compare_text(const std::string& a, const std::string& b) {
  auto fold = [](char ch) {
    auto u = static_cast<unsigned char>(ch);
    return u >= 'a' && u <= 'z' ? static_cast<unsigned char>(u - 'a' + 'A') : u;
  };
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char x = fold(a[i]), y = fold(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

template <typename T>
int compare_value(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Sort key k of the card table: ZIP, state, city, company, last name, title, first name, middle,
// street, Reference Nr, telephone, date 1, date 2, date of last update.
int compare_key(const ModelCard& a, const ModelCard& b, int key) {
  switch (key) {
    case 0: return compare_value(a.zip, b.zip);
    case 1: return compare_text(a.text[kState], b.text[kState]);
    case 2: return compare_text(a.text[kCity], b.text[kCity]);
    case 3: return compare_text(a.text[kCompany], b.text[kCompany]);
    case 4: return compare_text(a.text[kLastName], b.text[kLastName]);
    case 5: return compare_text(a.text[kTitle], b.text[kTitle]);
    case 6: return compare_text(a.text[kFirstName], b.text[kFirstName]);
    case 7: return compare_text(a.text[kMiddle], b.text[kMiddle]);
    case 8: return compare_text(a.text[kStreet], b.text[kStreet]);
    case 9: return compare_value(a.ref_nr, b.ref_nr);
    case 10: return compare_value(a.phone, b.phone);
    case 11: return compare_value(a.date1, b.date1);
    case 12: return compare_value(a.date2, b.date2);
    default: return compare_value(a.updated, b.updated);
  }
}

// The state byte marks a pending change, 0xFF being a deletion; a card placed in a file by sorting
// or merging carries 0.
ModelCard stored(ModelCard c) {
  c.state = 0;
  return c;
}

std::string file_name_upper(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return s;
}

// For 3 this gives ZIP3030.CFD.
std::string master_name(int d) {
  return "ZIP" + std::to_string(d) + "0" + std::to_string(d) + "0.CFD";
}

}  // namespace

// Needs all 160 bytes of a card, as the fixed fields at the end are read without a check.
ModelCard decode_card(std::string_view b) {
  ModelCard c;
  for (int i = 0; i < 5; ++i) {
    c.zip[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(b[static_cast<std::size_t>(i)]);
    c.phone[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(b[static_cast<std::size_t>(5 + i)]);
  }
  c.updated = word_at(b, 10);
  std::size_t at = 12;
  for (auto& t : c.text) {
    if (at >= 153) break;
    std::size_t n = static_cast<std::uint8_t>(b[at]);
    // The texts share bytes 12 to 152, each a length byte and its characters. A length that runs
    // past the area is cut: at 150, a length of 9 becomes 2. Texts for which no room is left stay
    // empty.
    n = std::min(n, 152 - at);
    t.assign(b.substr(at + 1, n));
    at += 1 + n;
  }
  c.date1 = word_at(b, 153);
  c.date2 = word_at(b, 155);
  c.ref_nr = word_at(b, 157);
  c.state = static_cast<std::uint8_t>(b[159]);
  return c;
}

// Non-digits are skipped, and the rest is padded with zeros or cut to nine digits. The first digit
// gets a byte of its own, the others go two to a byte: "12345" becomes hex 01 23 45 00 00.
std::array<std::uint8_t, 5> packed_zip(std::string_view text) {
  std::string digits;
  for (char ch : text)
    if (ch >= '0' && ch <= '9') digits += ch;
  digits.resize(9, '0');
  auto d = [&](std::size_t i) { return static_cast<std::uint8_t>(digits[i] - '0'); };
  return {d(0), static_cast<std::uint8_t>(d(1) << 4 | d(2)), static_cast<std::uint8_t>(d(3) << 4 | d(4)),
          static_cast<std::uint8_t>(d(5) << 4 | d(6)), static_cast<std::uint8_t>(d(7) << 4 | d(8))};
}

// Counts days from 1 January 1900 as 0. For 1 March 1904, y is 4: 1461 days before the year, 59
// before March, 1 for the leap day, 1521 in all. The month must be 1 to 12, and the 16-bit result
// wraps during 2079.
std::uint16_t day_number(int year, int month, int day) {
  static constexpr int kBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  int y = year - 1900;
  int days = (1461 * y + 3) / 4;  // 365.25 days a year, rounded up: 1900 is a leap year too
  days += kBefore[month - 1] + (month > 2 && y % 4 == 0 ? 1 : 0) + day - 1;
  return static_cast<std::uint16_t>(days);
}

std::string card_label(const ModelCard& c) {
  std::string digits(1, static_cast<char>('0' + (c.zip[0] & 0x0F)));
  for (std::size_t i = 1; i < 5; ++i) {
    digits += static_cast<char>('0' + (c.zip[i] >> 4));
    digits += static_cast<char>('0' + (c.zip[i] & 0x0F));
  }
  return c.text[kLastName] + ", " + c.text[kFirstName] + " (" + digits.substr(0, 5) + "-" + digits.substr(5) + ")";
}

// order[k] is the priority of key k, with 1 compared first; a key whose entry is outside 1 to 14
// takes no part. With order[4] = 1 and order[6] = 2, cards sort by last name, then first name. An
// order without priorities ties all cards.
int compare(const ModelCard& a, const ModelCard& b, const Order& order) {
  for (int p = 1; p <= 14; ++p) {
    for (int k = 0; k < 14; ++k) {
      if (order[static_cast<std::size_t>(k)] != p) continue;
      if (int r = compare_key(a, b, k)) return r;
      break;  // the lowest key with this priority decides; the next priority follows
    }
  }
  return 0;
}

bool same_card(const ModelCard& a, const ModelCard& b) { return compare(a, b, kDuplicateTestOrder) == 0; }

// Of several same cards the last in the input survives: A, B, A keeps B and the second A. Dropping
// comes before sorting because "last" refers to input order, and the stable sort then leaves tied
// cards in that order.
std::vector<ModelCard> sorted_once(const std::vector<ModelCard>& cards, const Order& order) {
  std::vector<ModelCard> kept;
  for (std::size_t i = 0; i < cards.size(); ++i) {
    bool later_same = false;
    for (std::size_t j = i + 1; j < cards.size() && !later_same; ++j) later_same = same_card(cards[i], cards[j]);
    if (!later_same) kept.push_back(stored(cards[i]));
  }
  std::stable_sort(kept.begin(), kept.end(),
                   [&](const ModelCard& a, const ModelCard& b) { return compare(a, b, order) < 0; });
  return kept;
}

std::vector<ModelCard> merged(const std::vector<ModelCard>& file, const std::vector<ModelCard>& changes,
                              const Order& order) {
  std::vector<ModelCard> out = file;
  auto remove_same = [&](const ModelCard& c) {
    out.erase(std::remove_if(out.begin(), out.end(), [&](const ModelCard& f) { return same_card(f, c); }), out.end());
  };
  // A deletion is made before a new version of the same card (the deletion sorts first).
  for (const auto& c : changes)
    if (c.state == 0xFF) remove_same(c);
  // Each new card first removes any same card, including one added earlier in this loop, so the
  // last version among the changes wins.
  for (const auto& c : changes) {
    if (c.state == 0xFF) continue;
    remove_same(c);
    out.push_back(stored(c));
  }
  // Cards that tie in this order keep their places, those from the file before the added ones.
  std::stable_sort(out.begin(), out.end(),
                   [&](const ModelCard& a, const ModelCard& b) { return compare(a, b, order) < 0; });
  return out;
}

// The header holds the kind in byte 3 and the 14 priorities in bytes 4 to 17. card_image has
// already made sure that 32 bytes are there.
std::optional<ModelFile> read_model_file(const Bytes& bytes) {
  auto cards = card_image(bytes);
  if (!cards) return std::nullopt;
  ModelFile f;
  f.kind = bytes[3];
  std::copy(bytes.begin() + 4, bytes.begin() + 18, f.order.begin());
  for (const auto& c : *cards) f.cards.push_back(decode_card(c));
  return f;
}

ModelFile card_file(std::uint8_t kind, const Order& order, std::vector<ModelCard> cards) {
  ModelFile f;
  f.kind = kind;
  f.order = order;
  f.cards = std::move(cards);
  return f;
}

ModelFile text_file(const Bytes& bytes) {
  ModelFile f;
  f.text = bytes;
  return f;
}

// A card file that is missing or not well formed keeps its name in the result, with no value. The
// holding file is left out; its header is 64 bytes, not 32.
ModelFiles model_files(const Snapshot& s) {
  ModelFiles out;
  for (const auto& [name, bytes] : s) {
    if (file_name_upper(name) == "HOLDFORM.CFD" || !is_card_file_name(name)) continue;
    out[name] = bytes ? read_model_file(*bytes) : std::nullopt;
  }
  return out;
}

// Each change goes to the file of its zip_digit(). The result names all ten master files, and one
// that gets no changes passes through as it was, without a value if it had none.
ModelFiles merged_into_master_files(const ModelFiles& before, const std::vector<ModelCard>& changes) {
  ModelFiles out = before;
  for (int d = 0; d < 10; ++d) {
    std::vector<ModelCard> mine;
    for (const auto& c : changes)
      if (c.zip_digit() == d) mine.push_back(c);
    const std::string name = master_name(d);
    std::optional<ModelFile> file;
    if (auto it = before.find(name); it != before.end()) file = it->second;
    if (mine.empty()) {
      out[name] = file;
      continue;
    }
    // A file without a value starts empty, so even a lone deletion leaves a master file with no
    // cards. Kind and order are then set to the standard ones whatever the header said, and the
    // merge sorts the old cards anew.
    ModelFile f = file.value_or(card_file('M', kStandardOrder, {}));
    f.kind = 'M';
    f.order = kStandardOrder;
    f.cards = merged(f.cards, mine, kStandardOrder);
    out[name] = f;
  }
  return out;
}

// With kind 'S' the target name lies in the header, its length in byte 32 and its characters from
// byte 33. The limit of 31 keeps it within the 64 bytes. Otherwise target stays empty, which sends
// replayed to the master files.
std::optional<PendingChanges> read_holding_file(const Bytes& bytes) {
  auto cards = card_image(bytes, 64);
  if (!cards) return std::nullopt;
  PendingChanges p;
  std::copy(bytes.begin() + 4, bytes.begin() + 18, p.order.begin());
  if (bytes[3] == 'S') {
    std::size_t n = std::min<std::size_t>(bytes[32], 31);
    p.target.assign(bytes.begin() + 33, bytes.begin() + 33 + static_cast<long>(n));
  }
  for (const auto& c : *cards) p.cards.push_back(decode_card(c));
  return p;
}

ModelFiles replayed(const ModelFiles& before, const PendingChanges& pending) {
  if (pending.target.empty()) return merged_into_master_files(before, pending.cards);
  ModelFiles out = before;
  for (auto& [name, file] : out) {
    if (file_name_upper(name) != file_name_upper(pending.target)) continue;
    // A readable target keeps its own order for the merge; the order of the pending changes serves
    // only when the file has no value.
    ModelFile f = file.value_or(card_file('S', pending.order, {}));
    f.cards = merged(f.cards, pending.cards, f.order);
    file = f;
  }
  return out;
}

// Checks go from coarse to fine: existence, text, form, the cards themselves, their order, the
// header. An empty d.what means no difference; a later check does not overwrite an earlier
// finding.
ModelDifference difference(const std::optional<ModelFile>& wanted, const std::optional<Bytes>& actual) {
  ModelDifference d;
  if (!wanted) {
    if (actual) d.what = "there, where no file ought to be";
    return d;
  }
  if (wanted->text) {
    if (!actual) {
      d.what = "missing";
    } else if (*actual != *wanted->text) {
      d.what = "not the model's text (" + std::to_string(actual->size()) + " bytes for " +
               std::to_string(wanted->text->size()) + ")";
    }
    return d;
  }
  std::optional<ModelFile> got;
  if (actual) got = read_model_file(*actual);
  if (!got) {
    d.lost = wanted->cards.size();
    d.what = actual ? "not a well-formed card file" : "missing";
    return d;
  }
  const ModelFile& expected = *wanted;
  // Cards lost and cards too many, as multisets of card values.
  std::vector<bool> matched(got->cards.size(), false);
  // Each actual card can be matched only once, so duplicates count: two equal cards wanted and one
  // found make one lost. Actual cards left unmatched are the extra ones.
  for (const auto& e : expected.cards) {
    bool found = false;
    for (std::size_t i = 0; i < got->cards.size() && !found; ++i)
      if (!matched[i] && got->cards[i] == e) matched[i] = found = true;
    if (!found) {
      ++d.lost;
      if (d.lost == 1) d.what = "lacks " + card_label(e);
    }
  }
  d.extra = static_cast<std::uint64_t>(std::count(matched.begin(), matched.end(), false));
  if (d.extra > 0 && d.what.empty()) {
    auto i = static_cast<std::size_t>(std::find(matched.begin(), matched.end(), false) - matched.begin());
    d.what = "holds a card too many: " + card_label(got->cards[i]);
  }
  if (!d.what.empty()) {
    d.what += " (" + std::to_string(d.lost) + " cards lost, " + std::to_string(d.extra) + " too many)";
    return d;
  }
  // The order: run by run of cards the order ties, the same cards in the same places.
  const bool sorted = expected.order != kUnsorted;
  // Reaching this point means nothing is lost or extra, so both lists have the same length and the
  // positions below are valid in both. With kUnsorted every run is a single card, which demands
  // the exact sequence.
  for (std::size_t at = 0; at < expected.cards.size();) {
    std::size_t end = at + 1;
    while (sorted && end < expected.cards.size() &&
           compare(expected.cards[at], expected.cards[end], expected.order) == 0)
      ++end;
    // Tied cards may stand in any sequence within their run. If cards 2 and 3 tie, swapping them
    // passes, but swapping 1 and 2 does not. misplaced therefore counts runs, not cards.
    bool same = std::is_permutation(expected.cards.begin() + static_cast<long>(at),
                                    expected.cards.begin() + static_cast<long>(end),
                                    got->cards.begin() + static_cast<long>(at));
    if (!same) {
      if (d.misplaced == 0) d.what = "out of order at card " + std::to_string(at + 1) + " (" + card_label(got->cards[at]) + ")";
      ++d.misplaced;
    }
    at = end;
  }
  if (got->kind != expected.kind || got->order != expected.order) {
    if (d.what.empty()) d.what = "header names another kind or order";
  }
  return d;
}

}  // namespace qs::reliability
