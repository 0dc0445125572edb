#include "selection/field_tests.h"

#include <cstddef>

namespace qs::listops {

bool field_in_range(std::string_view f, char first, char last) {
  if (f.empty()) return false;
  auto c = static_cast<unsigned char>(f[0]);
  return c >= static_cast<unsigned char>(first) && c <= static_cast<unsigned char>(last);
}

bool field_contains(std::string_view f, std::string_view p, std::uint32_t wildcard) {
  const std::size_t L = f.size(), P = p.size();
  std::size_t i = 0;
  for (;;) {
    if (L - i < P) return false;
    std::size_t j = 0;
    while (j < P && (f[i + j] == p[j] || ((wildcard >> j) & 1u) != 0)) ++j;
    if (j == P) return true;
    i += j + 1;  // on past the mismatching character
    if (i > L) return false;
  }
}

bool field_approximate(std::string_view f, std::string_view p) {
  const int L = static_cast<int>(f.size()), P = static_cast<int>(p.size());
  // Characters beyond either end compare equal to nothing: distinct sentinels.
  auto fc = [&](int k) { return k < L ? static_cast<int>(static_cast<unsigned char>(f[k])) : -1; };
  auto pc = [&](int k) { return k >= 0 && k < P ? static_cast<int>(static_cast<unsigned char>(p[k])) : -2; };
  int s = 0, i = 0, j = 0, e = 0, M = 0;
  while (i < L && j < P) {
    if (fc(i) == pc(j)) {
      ++M;
      if (e > 0) --e;
      ++i;
      ++j;
    } else if (e == 0 && fc(i) == pc(j + 1)) {
      if (fc(i + 1) == pc(j)) {  // two letters swapped
        M += 2;
        i += 2;
        j += 2;
      } else {  // a letter missing from the field
        ++e;
        ++j;
      }
    } else if (e <= 1 && j > 0 && fc(i) == pc(j - 1)) {  // a letter doubled in the field
      ++e;
      --j;
    } else {  // a wrong letter
      ++e;
      if (e < 3) {
        ++i;
        ++j;
      } else {
        ++s;
        i = s;
        j = 0;
        e = 0;
        M = 0;
      }
    }
  }
  return M > (L + 1) / 2 && M > (P + 1) / 2;
}

}  // namespace qs::listops
