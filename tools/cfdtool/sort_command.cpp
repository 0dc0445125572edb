#include "cfdtool/sort_command.h"

#include <ostream>

#include "cfdtool/commands.h"

namespace qs::cfdtool {

using namespace qs::cardstore;

namespace {

std::string fold(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == ' ' || c == '_' || c == '-') continue;
    out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

std::optional<SortKey> key_named(std::string_view word) {
  struct Name {
    const char* name;
    SortKey key;
  };
  static const Name kNames[] = {
      {"zipcode", SortKey::Zipcode}, {"zip", SortKey::Zipcode},       {"state", SortKey::State},
      {"city", SortKey::City},       {"company", SortKey::Company},   {"lastname", SortKey::LastName},
      {"last", SortKey::LastName},   {"title", SortKey::Title},       {"firstname", SortKey::FirstName},
      {"first", SortKey::FirstName}, {"mi", SortKey::Middle},         {"middle", SortKey::Middle},
      {"address", SortKey::Address}, {"street", SortKey::Address},    {"refcode", SortKey::RefCode},
      {"ref", SortKey::RefCode},     {"refnr", SortKey::RefCode},     {"phone", SortKey::Phone},
      {"phonenrs", SortKey::Phone},  {"date1", SortKey::Date1},       {"date2", SortKey::Date2},
      {"update", SortKey::Update},   {"updated", SortKey::Update}};
  std::string f = fold(word);
  for (const Name& n : kNames) {
    if (f == n.name) return n.key;
  }
  return std::nullopt;
}

}  // namespace

std::optional<SortDescriptor> parse_sort_keys(const std::vector<std::string>& words, std::string& error) {
  SortDescriptor d{};
  int next = 1;
  for (const std::string& w : words) {
    std::size_t at = 0;
    while (at <= w.size()) {
      std::size_t comma = w.find(',', at);
      std::string name = w.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
      at = comma == std::string::npos ? w.size() + 1 : comma + 1;
      if (name.empty()) continue;
      auto k = key_named(name);
      if (!k) {
        error = "unknown sort key '" + name + "'";
        return std::nullopt;
      }
      if (d[*k]) {
        error = "sort key '" + name + "' named twice";
        return std::nullopt;
      }
      d[*k] = static_cast<std::uint8_t>(next++);
    }
  }
  if (next == 1) {
    error = "no sort key named";
    return std::nullopt;
  }
  return d;
}

int run_sort_command(Machine&, const std::vector<std::string>&, std::ostream&, std::ostream& err,
                     const std::function<std::string(const std::string&)>&) {
  err << "cfdtool: sort: not built yet\n";
  return kExitProblem;
}

}  // namespace qs::cfdtool
