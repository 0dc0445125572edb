/*
 * Works out, from a snapshot taken before a run, which cards a change ought to leave in which
 * file. The small readers turn the snapshot's bytes into cards; the models then sort, merge or
 * filter these and return them under the name of the file they belong to. The lists of changes
 * made from the keys are fed to the saving models, which merge them in. No state is kept between
 * calls.
 */
#include "writer_models.h"

namespace qs::reliability {

namespace {

// The digit fills two places: 3 gives ZIP3030.CFD.
std::string master_name(int d) { return "ZIP" + std::to_string(d) + "0" + std::to_string(d) + "0.CFD"; }

// A name not in the snapshot and a name recorded as not there both give nullopt; a file of no
// bytes still goes to read_model_file.
std::optional<ModelFile> file_of(const Snapshot& s, const std::string& name) {
  auto it = s.find(name);
  if (it == s.end() || !it->second) return std::nullopt;
  return read_model_file(*it->second);
}

// Both ends belong to the range.
bool in_range(const ModelCard& c, const std::array<std::uint8_t, 5>& low, const std::array<std::uint8_t, 5>& high) {
  return !(c.zip < low) && !(high < c.zip);
}

}  // namespace

std::uint16_t model_today() { return day_number(1988, 1, 5); }

std::vector<ModelCard> cards_of(const Snapshot& s, const std::string& name) {
  auto f = file_of(s, name);
  return f ? f->cards : std::vector<ModelCard>{};
}

std::vector<ModelCard> master_cards(const Snapshot& s) {
  std::vector<ModelCard> all;
  for (int d = 0; d < 10; ++d) {
    auto c = cards_of(s, master_name(d));
    all.insert(all.end(), c.begin(), c.end());
  }
  return all;
}

std::vector<ModelCard> typed_new_cards(int count, const std::vector<std::string>& zips) {
  std::vector<ModelCard> out;
  for (int i = 0; i < count; ++i) {
    ModelCard c;
    c.ref_nr = static_cast<std::uint16_t>(1000 + i);
    c.text[kLastName] = "Newcomer" + std::to_string(i);
    c.text[kFirstName] = "Pat";
    c.text[kStreet] = std::to_string(i) + " Elm St";
    c.text[kCity] = "City";
    c.text[kState] = "ST";
    // The codes are dealt in turn: of three codes, card 4 gets zips[1]. An empty list would divide
    // by zero here.
    c.zip = packed_zip(zips[static_cast<std::size_t>(i) % zips.size()]);
    c.updated = c.date1 = c.date2 = model_today();
    c.state = 1;
    out.push_back(c);
  }
  return out;
}

std::vector<ModelCard> reviewed_changes(const Snapshot& before, const std::string& name, int changed, int deleted) {
  std::vector<ModelCard> cards = cards_of(before, name), out;
  // Ends early when the file has fewer cards. With 12 changed and 2 deleted, 14 cards give 26
  // entries: 12 pairs and 2 lone deletions.
  for (int i = 0; i < changed + deleted && i < static_cast<int>(cards.size()); ++i) {
    ModelCard old = cards[static_cast<std::size_t>(i)];
    if (i < changed) {
      // Copied before the old card is marked as deleted below, so the new version keeps the other
      // fields and comes first in its pair.
      ModelCard now = old;
      now.text[kLastName] = "Changed" + std::to_string(i);
      now.updated = model_today();
      now.state = 1;
      out.push_back(now);
    }
    // Reached for changed cards as well as deleted ones.
    old.state = 0xFF;
    out.push_back(old);
  }
  return out;
}

ModelFiles sorted_model(const Snapshot& before, const std::string& name, const Order& order) {
  ModelFiles out;
  ModelFile f = file_of(before, name).value_or(ModelFile{});
  f.order = order;
  f.cards = sorted_once(f.cards, order);
  out[name] = f;
  return out;
}

ModelFiles combined_into_master_files_model(const Snapshot& before, const std::string& source) {
  return merged_into_master_files(model_files(before), cards_of(before, source));
}

ModelFiles combined_model(const Snapshot& before, const std::string& source, const std::string& destination) {
  ModelFiles out;
  ModelFile f = file_of(before, destination).value_or(ModelFile{});
  // Merged by the destination's own order, whatever order the source is in.
  f.cards = merged(f.cards, cards_of(before, source), f.order);
  out[destination] = f;
  return out;
}

ModelFiles extracted_from_master_files_model(const Snapshot& before, const std::string& low, const std::string& high,
                                             const std::string& destination) {
  ModelFile f = card_file('M', kStandardOrder, {});
  for (const auto& c : master_cards(before))
    if (in_range(c, packed_zip(low), packed_zip(high))) f.cards.push_back(c);
  return {{destination, f}};
}

ModelFiles extracted_model(const Snapshot& before, const std::string& source, const std::string& low,
                           const std::string& high, const std::string& destination) {
  // A source that is not there gives an empty file with the default kind and order.
  ModelFile from = file_of(before, source).value_or(ModelFile{});
  ModelFile f = card_file(from.kind, from.order, {});
  for (const auto& c : from.cards)
    if (in_range(c, packed_zip(low), packed_zip(high))) f.cards.push_back(c);
  return {{destination, f}};
}

ModelFiles imported_model(const Snapshot& before, const std::string& source, const std::string& destination) {
  // Taken straight from the source's cards, without reading the text list.
  ModelFile f = card_file('S', kUnsorted, cards_of(before, source));
  return {{destination, f}};
}

ModelFiles saved_into_master_files_model(const Snapshot& before, const std::vector<ModelCard>& changes) {
  return merged_into_master_files(model_files(before), changes);
}

ModelFiles saved_model(const Snapshot& before, const std::string& target, const Order& order_if_new,
                       const std::vector<ModelCard>& changes) {
  // The order given counts only for a missing target; an existing file keeps its own kind and
  // order.
  ModelFile f = file_of(before, target).value_or(card_file('S', order_if_new, {}));
  f.cards = merged(f.cards, changes, f.order);
  return {{target, f}};
}

}  // namespace qs::reliability
