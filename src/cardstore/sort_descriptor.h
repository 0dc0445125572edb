// SortKey and SortDescriptor: the fourteen keys a card file can be sorted by and, for each, its
// priority (1 is compared first, 0 unused). Every card file's header carries the descriptor of
// its contents; all zeros means unsorted. The MASTER FILES keep the standard sort order; the
// duplicate-test order decides when two cards are the same card. Used by the card comparison,
// saving, sorting, extract and combine.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace qs::cardstore {

enum class SortKey : std::uint8_t {
  Zipcode, State, City, Company, LastName, Title, FirstName, Middle, Address, RefCode,
  Phone, Date1, Date2, Update
};
inline constexpr int kSortKeys = 14;

// The label the sort screens show for each key.
std::string_view sort_key_label(SortKey k);

struct SortDescriptor {
  std::array<std::uint8_t, kSortKeys> priority{};

  std::uint8_t& operator[](SortKey k) { return priority[static_cast<int>(k)]; }
  std::uint8_t operator[](SortKey k) const { return priority[static_cast<int>(k)]; }
  bool unsorted() const {
    for (auto p : priority) {
      if (p != 0) return false;
    }
    return true;
  }
  friend bool operator==(const SortDescriptor&, const SortDescriptor&) = default;
};

// ZIPCODE 1, CITY 2, COMPANY 3, LAST NAME 4, TITLE 5, FIRST NAME 6, ADDRESS 7, REF CODE 8.
inline constexpr SortDescriptor kStandardSortOrder{{1, 0, 2, 3, 4, 5, 6, 0, 7, 8, 0, 0, 0, 0}};
// Every key but UPDATE, in key order: equal cards agree in all fields but comments and update.
inline constexpr SortDescriptor kDuplicateTestOrder{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0}};

}  // namespace qs::cardstore
