// The cards a writer of card files ought to leave, worked out without the writer: the oracle of
// the crash matrix and the full-disk run. Cards are read from their 160 bytes by the layout
// alone, compared by the sort keys, sorted by a plain stable sort that keeps the later of two
// same cards, merged as sets (a change takes the place of its same card, a deletion removes it)
// and spread over the MASTER FILES by the first ZIP digit. Nothing here calls the card store,
// so a card its sort, merge or file writing drops, doubles or misplaces cannot hide in the
// expectation: a writer is held against the cards it was given plus the change it was asked
// for, not against a run of its own.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qs::reliability {

using Bytes = std::vector<std::uint8_t>;
// File name -> its bytes, or nullopt when the file is not there.
using Snapshot = std::map<std::string, std::optional<Bytes>>;

// A sort descriptor as the header holds it: byte k the priority of sort key k (0: unused).
using Order = std::array<std::uint8_t, 14>;
inline constexpr Order kStandardOrder{1, 0, 2, 3, 4, 5, 6, 0, 7, 8, 0, 0, 0, 0};
inline constexpr Order kDuplicateTestOrder{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0};
inline constexpr Order kUnsorted{};

// The nine strings of the text area, in their order on the card.
enum TextField { kTitle, kLastName, kFirstName, kMiddle, kCompany, kStreet, kCity, kState, kComments };

// A card's value: every field, the state byte included; not the bytes after the ninth string.
struct ModelCard {
  std::array<std::uint8_t, 5> zip{};
  std::array<std::uint8_t, 5> phone{};
  std::uint16_t updated = 0;
  std::uint16_t date1 = 0;
  std::uint16_t date2 = 0;
  std::uint16_t ref_nr = 0;
  std::array<std::string, 9> text;
  std::uint8_t state = 0;

  int zip_digit() const { return zip[0] & 0x0F; }
  friend bool operator==(const ModelCard&, const ModelCard&) = default;
};

ModelCard decode_card(std::string_view bytes160);
// "30301" or "30301-1234": the nine packed digits (extension 0000 when not given).
std::array<std::uint8_t, 5> packed_zip(std::string_view digits);
// The day number of a date: days from 1 January 1900, every fourth year a leap year.
std::uint16_t day_number(int year, int month, int day);
// "Smith 30301-0000" for messages.
std::string card_label(const ModelCard& c);

// Less than, equal to or greater than 0 as a comes before, with or after b under the order;
// text keys compare with a to z folded to capitals, the shorter first when one begins the other.
int compare(const ModelCard& a, const ModelCard& b, const Order& order);
// Equal under the duplicate-test order: every field but the comments and the date of last update.
bool same_card(const ModelCard& a, const ModelCard& b);

// Sorted by the order, stable, with of two same cards only the later one kept.
std::vector<ModelCard> sorted_once(const std::vector<ModelCard>& cards, const Order& order);
// The file's cards with the changes made in turn: a deletion (state 0xFF) removes the same card,
// a new card or new version (state 1) takes the place of the same card or joins; the result is
// stored (state 0) and sorted by the order.
std::vector<ModelCard> merged(const std::vector<ModelCard>& file, const std::vector<ModelCard>& changes,
                              const Order& order);

// A card file as the model sees it.
struct ModelFile {
  std::uint8_t kind = 'S';
  Order order = kUnsorted;
  std::vector<ModelCard> cards;
  // A file of text, not cards (an export, a schedule): held byte for byte.
  std::optional<Bytes> text;
};
// File name -> the file as it ought to be, or nullopt: the file is not there.
using ModelFiles = std::map<std::string, std::optional<ModelFile>>;

// The file the bytes hold, or nullopt when they are not a well-formed card file.
std::optional<ModelFile> read_model_file(const Bytes& bytes);
// A card file, and a file of text, as the model holds them.
ModelFile card_file(std::uint8_t kind, const Order& order, std::vector<ModelCard> cards);
ModelFile text_file(const Bytes& bytes);
// The card files of a snapshot (names ending in .CFD, the holding file HOLDFORM.CFD left out)
// as they stand.
ModelFiles model_files(const Snapshot& s);

// The ten MASTER FILES with the changes merged in, each change into the file of its first ZIP
// digit; a MASTER FILE that was not there is made by the first change that reaches it.
ModelFiles merged_into_master_files(const ModelFiles& before, const std::vector<ModelCard>& changes);

// A holding file's pending changes: the target it names ("" for the MASTER FILES), that
// target's order, and the cards. Nothing when the bytes are no holding file.
struct PendingChanges {
  std::string target;
  Order order = kUnsorted;
  std::vector<ModelCard> cards;
};
std::optional<PendingChanges> read_holding_file(const Bytes& bytes);
// What the replay of the holding file at the next start ought to make of the files.
ModelFiles replayed(const ModelFiles& before, const PendingChanges& pending);

// How a file stands against the model: cards missing, cards too many (as multisets), and
// places where the order is broken. Cards that the file's own order ties may stand in any order
// among themselves; in an unsorted file the order is the one given.
struct ModelDifference {
  std::uint64_t lost = 0;
  std::uint64_t extra = 0;
  std::uint64_t misplaced = 0;
  std::string what;  // empty when the file is as the model says
  bool none() const { return what.empty(); }
};
ModelDifference difference(const std::optional<ModelFile>& expected, const std::optional<Bytes>& actual);

}  // namespace qs::reliability
