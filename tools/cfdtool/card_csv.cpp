#include "cfdtool/card_csv.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <tuple>

#include "cfdtool/card_fit.h"
#include "cfdtool/card_values.h"
#include "cfdtool/csv.h"
#include "cfdtool/plain_name.h"
#include "cfdtool/text_codec.h"
#include "printing/spreadsheet_cell.h"

namespace qs::cfdtool {

using namespace qs::cardstore;

namespace {

// The order must match csv_columns(), which is indexed by these values for messages. The text
// loops run from kTitle to kComments, so a new text column belongs inside that range and needs its
// entry in kTextColumn. kColumns stays last because it serves as the count.
enum Column { kTitle, kLast, kFirst, kMiddle, kCompany, kAddress, kCity, kState, kZip, kPhone, kComments,
              kDate1, kDate2, kUpdated, kRefNr, kColumns };

// Indexed by Column. ZIP and telephone are packed digits and not text fields, so their two entries
// only hold the place; the loops that use this table skip both columns.
constexpr std::array<CardField, 11> kTextColumn = {
    CardField::Title, CardField::LastName, CardField::FirstName, CardField::Middle, CardField::Company,
    CardField::Street, CardField::City, CardField::State, CardField::Title /* zip */, CardField::Title /* phone */,
    CardField::Comments};

// What a header column is: one of the card's own columns, a part of an address, a telephone,
// the label of an address book's numbered address or telephone ("Address 1 - Type: Home"), or
// a repeat of what other columns hold (Google's "Address 1 - Formatted").
enum class Role { Field, AddressPart, Phone, Label, Repeat };
enum AddressPart { kStreet, kStreet2, kStreet3, kPoBox, kAdrCity, kRegion, kPostal, kCountry, kAddressParts };

// How a card chooses among addresses and telephones of one row: a higher kind first.
enum Kind { kFax = 0, kMobile = 2, kOther = 3, kWork = 3, kHome = 4, kPlain = 5 };

struct ColumnRole {
  Role role = Role::Field;
  Column column = kTitle;     // Field
  AddressPart part = kStreet; // AddressPart
  std::string group;          // AddressPart, Phone, Label: "" for the card's own columns, "home", "address 2", ...
  int kind = kPlain;          // AddressPart, Phone: of the group; a Label column's cell may tell another
};

// A header name as it is compared: plain_name's, and no slashes, periods or brackets either
// ("ZIP/Postal Code" is zippostalcode).
std::string compared_name(std::string_view header) {
  std::string out;
  for (char c : plain_name(header)) {
    if (c != '/' && c != '.' && c != '(' && c != ')') out += c;
  }
  return out;
}

// The card's own columns under their names and the names address books give them.
std::optional<Column> field_named(const std::string& f) {
  struct Alias {
    const char* name;
    Column column;
  };
  static const Alias kAliases[] = {
      {"title", kTitle},          {"nameprefix", kTitle},      {"prefix", kTitle},          {"lastname", kLast},
      {"last", kLast},            {"surname", kLast},          {"familyname", kLast},       {"firstname", kFirst},
      {"first", kFirst},          {"givenname", kFirst},       {"middle", kMiddle},         {"middlename", kMiddle},
      {"middleinitial", kMiddle}, {"mi", kMiddle},             {"additionalname", kMiddle}, {"company", kCompany},
      {"companyname", kCompany},  {"organization", kCompany},  {"organisation", kCompany},  {"org", kCompany},
      {"organizationname", kCompany}, {"organization1name", kCompany}, {"organisationname", kCompany},
      {"comments", kComments},    {"comment", kComments},      {"notes", kComments},        {"note", kComments},
      {"date1", kDate1},          {"date2", kDate2},           {"updated", kUpdated},       {"update", kUpdated},
      {"lastupdate", kUpdated},   {"refnr", kRefNr},           {"ref", kRefNr},             {"refcode", kRefNr},
      {"referencenr", kRefNr},    {"reference", kRefNr}};
  for (const Alias& a : kAliases) {
    if (f == a.name) return a.column;
  }
  return std::nullopt;
}

// The parts of an address under the names that follow a kind ("Home ", "Business ") or stand
// alone: Outlook's Street 2, Thunderbird's Address 2 and ZipCode, LibreOffice's StateOrProvince
// and PostalCode, Apple's ZIP, the forms' State/Province and ZIP/Postal Code.
std::optional<AddressPart> address_part_named(const std::string& f) {
  struct Alias {
    const char* name;
    AddressPart part;
  };
  static const Alias kParts[] = {
      {"address", kStreet},       {"street", kStreet},        {"streetaddress", kStreet}, {"address1", kStreet},
      {"addressline1", kStreet},  {"street1", kStreet},       {"address2", kStreet2},     {"street2", kStreet2},
      {"addressline2", kStreet2}, {"extendedaddress", kStreet2}, {"address3", kStreet3},  {"street3", kStreet3},
      {"addressline3", kStreet3}, {"pobox", kPoBox},          {"postofficebox", kPoBox},  {"city", kAdrCity},
      {"town", kAdrCity},         {"locality", kAdrCity},     {"state", kRegion},         {"region", kRegion},
      {"province", kRegion},      {"stateprovince", kRegion}, {"stateorprovince", kRegion}, {"zip", kPostal},
      {"zipcode", kPostal},       {"postalcode", kPostal},    {"postcode", kPostal},      {"zippostalcode", kPostal},
      {"country", kCountry},      {"countryregion", kCountry}, {"countryorregion", kCountry}};
  for (const Alias& a : kParts) {
    if (f == a.name) return a.part;
  }
  return std::nullopt;
}

bool phone_named(const std::string& f) {
  for (const char* n : {"phone", "telephone", "tel", "phonenumber", "telephonenumber", "phone2", "number"}) {
    if (f == n) return true;
  }
  return false;
}

// The telephones whose names say their kind whole: Mobile, Cell Phone, Fax Number, Pager ...
std::optional<int> phone_kind_named(const std::string& f) {
  struct Alias {
    const char* name;
    int kind;
  };
  static const Alias kPhones[] = {
      {"primaryphone", kPlain}, {"companymainphone", kWork}, {"mobile", kMobile}, {"mobilephone", kMobile},
      {"mobilenumber", kMobile}, {"cell", kMobile},          {"cellphone", kMobile}, {"cellular", kMobile},
      {"fax", kFax},             {"faxnumber", kFax},         {"pager", kFax},       {"pagernumber", kFax}};
  for (const Alias& a : kPhones) {
    if (f == a.name) return a.kind;
  }
  return std::nullopt;
}

// The kind a label of an address book's numbered address or telephone tells: "Home", "Work",
// "Mobile", "* Home" (the preferred one), "Home Fax", "Other".
int kind_labelled(std::string label) {
  label = compared_name(label);
  if (label.find("fax") != std::string::npos || label.find("pager") != std::string::npos) return kFax;
  if (label.find("mobile") != std::string::npos || label.find("cell") != std::string::npos) return kMobile;
  if (label.find("home") != std::string::npos) return kHome;
  if (label.find("work") != std::string::npos || label.find("business") != std::string::npos) return kWork;
  return kOther;
}

std::optional<ColumnRole> column_for(std::string_view header) {
  const std::string f = compared_name(header);
  ColumnRole r;
  if (auto col = field_named(f)) {
    r.column = *col;
    return r;
  }
  // The card's own columns (address, city, state, zip, phone) and the ones like them.
  if (auto part = address_part_named(f)) {
    r.role = Role::AddressPart;
    r.part = *part;
    return r;
  }
  if (phone_named(f)) {
    r.role = Role::Phone;
    return r;
  }
  if (auto kind = phone_kind_named(f)) {
    r.role = Role::Phone;
    r.group = f;
    r.kind = *kind;
    return r;
  }
  // Google's numbered ones: "Address 1 - Street", "Phone 2 - Value", "Address 1 - Type".
  for (const char* what : {"address", "phone"}) {
    std::string w = what;
    if (f.rfind(w, 0) != 0) continue;
    std::size_t at = w.size(), digits = at;
    while (digits < f.size() && f[digits] >= '0' && f[digits] <= '9') ++digits;
    if (digits == at || digits == f.size()) continue;
    std::string rest = f.substr(digits);
    r.group = w + " " + f.substr(at, digits - at);
    r.kind = kOther;
    if (rest == "type" || rest == "label") {
      r.role = Role::Label;
      return r;
    }
    if (w == "phone") {
      if (rest != "value") return std::nullopt;
      r.role = Role::Phone;
      return r;
    }
    if (rest == "formatted") {
      r.role = Role::Repeat;
      return r;
    }
    auto part = address_part_named(rest);
    if (!part) return std::nullopt;
    r.role = Role::AddressPart;
    r.part = *part;
    return r;
  }
  // A kind and a part: "Home Street", "Business Postal Code", "Work ZipCode", "Home Phone 2".
  struct Prefix {
    const char* name;
    int kind;
  };
  for (const Prefix& p : {Prefix{"home", kHome}, Prefix{"business", kWork}, Prefix{"work", kWork}, Prefix{"other", kOther},
                          Prefix{"private", kHome}}) {
    std::string n = p.name;
    if (f.size() <= n.size() || f.rfind(n, 0) != 0) continue;
    std::string rest = f.substr(n.size());
    r.group = n;
    r.kind = p.kind;
    if (auto part = address_part_named(rest)) {
      r.role = Role::AddressPart;
      r.part = *part;
      return r;
    }
    if (phone_named(rest)) {
      r.role = Role::Phone;
      return r;
    }
    if (rest == "fax") {
      r.role = Role::Phone;
      r.kind = kFax;
      return r;
    }
  }
  return std::nullopt;
}

const char* part_name(AddressPart p) {
  static const char* const kNames[] = {"street", "street 2", "street 3", "post office box", "city", "state", "zip", "country"};
  return kNames[p];
}

// Day number 0 means no date and gives an empty cell, which import_csv reads back as 0.
std::string date_cell(std::uint16_t n) { return n ? iso_date(n) : std::string(); }

// A number whose leading zeros a spreadsheet must keep, and a text it must not run as a formula.
std::string number_cell(std::string digits) { return "=\"" + digits + "\""; }
std::string text_cell(std::string text) {
  return listops::needs_formula_guard(text) ? "'" + text : text;
}

}  // namespace

const std::vector<std::string>& csv_columns() {
  static const std::vector<std::string> kNames = {"title", "last_name", "first_name", "middle", "company",
                                                  "address", "city", "state", "zip", "phone", "comments",
                                                  "date1", "date2", "updated", "ref_nr"};
  return kNames;
}

std::vector<std::string> card_to_csv_row(const CardRecord& c) {
  CardText t = unpack_text(c);
  std::vector<std::string> row(kColumns);
  for (int col = kTitle; col <= kComments; ++col) {
    if (col == kZip || col == kPhone) continue;
    row[col] = text_cell(card_text_to_utf8(t[kTextColumn[col]]));
  }
  if (!zip_is_zero(c)) {
    std::string zip = zip_to_text(c);
    if (zip.ends_with("-0000")) zip.resize(5);  // five digits, as labels and vCards write it
    row[kZip] = number_cell(std::move(zip));
  }
  row[kPhone] = phone_is_zero(c) ? "" : phone_to_text(c);
  row[kDate1] = date_cell(c.date1());
  row[kDate2] = date_cell(c.date2());
  row[kUpdated] = date_cell(c.update_date());
  std::string ref = std::to_string(c.ref_nr());
  row[kRefNr] = number_cell(std::string(4 - std::min<std::size_t>(ref.size(), 4), '0') + ref);
  return row;
}

std::string csv_lead() { return "\xEF\xBB\xBF" + csv_record(csv_columns()); }

CardImport import_csv(std::string_view input, const ImportOptions& opt) {
  CardImport out;
  std::string text;
  if (opt.charset.empty() || has_byte_order_mark(input)) {
    text = input_as_utf8(input);  // a byte order mark outweighs --charset
  } else {
    std::size_t bad = 0;
    text = charset_to_utf8(opt.charset, input, bad).value_or(std::string(input));
    if (bad) {
      out.warnings.push_back(std::to_string(bad) + " byte(s) that " + opt.charset + " does not have replaced by '?'");
    }
  }
  CsvReader reader(text, opt.separator ? opt.separator : detect_separator(text));
  auto header = reader.next();
  if (!header) {
    out.error = reader.error().empty() ? "the input is empty: a header row naming the columns is needed" : reader.error();
    return out;
  }
  // The card's own columns by where they stand; the addresses and telephones as groups to
  // choose from in each row.
  struct AddressGroup {
    std::string name;  // "" for the card's own columns, "home", "address 2", ...
    int kind = kPlain;
    std::array<int, kAddressParts> where;
    int label = -1;
  };
  struct PhoneColumn {
    int column;
    std::string group;
    int kind;
  };
  std::array<int, kColumns> where;
  where.fill(-1);
  std::vector<AddressGroup> groups;
  std::vector<PhoneColumn> phones;
  std::vector<std::pair<std::string, int>> labels;  // a numbered group's label column
  bool any = false;
  auto header_text = [&](int i) { return "\"" + message_text(header->fields[static_cast<std::size_t>(i)]) + "\""; };
  for (std::size_t i = 0; i < header->fields.size(); ++i) {
    const int at = static_cast<int>(i);
    auto role = column_for(header->fields[i]);
    if (!role || role->role == Role::Repeat) {
      if (!header->fields[i].empty()) {
        out.warnings.push_back("line 1: column \"" + message_text(header->fields[i]) + "\" is not a card field; ignored");
      }
      continue;
    }
    if (role->role == Role::Label) {
      labels.emplace_back(role->group, at);
      continue;
    }
    any = true;
    if (role->role == Role::Phone) {
      phones.push_back({at, role->group, role->kind});
      continue;
    }
    if (role->role == Role::AddressPart) {
      auto g = std::find_if(groups.begin(), groups.end(), [&](const AddressGroup& a) { return a.name == role->group; });
      if (g == groups.end()) {
        AddressGroup fresh;
        fresh.name = role->group;
        fresh.kind = role->kind;
        fresh.where.fill(-1);
        g = groups.insert(groups.end(), fresh);
      }
      if (int before = g->where[role->part]; before >= 0) {
        out.error = "line 1: two columns stand for the " + std::string(part_name(role->part)) +
                    (g->name.empty() ? "" : " of the " + g->name + " address") + ": " + header_text(before) + " and " +
                    header_text(at);
        return out;
      }
      g->where[role->part] = at;
      continue;
    }
    if (where[role->column] >= 0) {
      out.error = "line 1: two columns stand for " + csv_columns()[role->column] + ": " + header_text(where[role->column]) +
                  " and " + header_text(at);
      return out;
    }
    where[role->column] = at;
  }
  if (!any) {
    out.error = "line 1: the header row names none of the card's columns (" + csv_columns()[0] + ", " +
                csv_columns()[1] + ", ...)";
    return out;
  }
  for (const auto& [group, column] : labels) {
    for (AddressGroup& g : groups) {
      if (g.name == group) g.label = column;
    }
  }
  if (groups.empty()) {
    // Said first: the cards of a contacts export under names not known here would lack their
    // addresses.
    out.warnings.insert(out.warnings.begin(),
                        "line 1: no address column (address, city, state, zip, or as address books name them: "
                        "Home Street, Business City, Address 1 - Postal Code, ...); the cards get no address");
  }

  while (auto rec = reader.next()) {
    const auto& cells = rec->fields;
    if (cells.size() == 1 && cells[0].empty()) continue;  // an empty line
    std::string at = "line " + std::to_string(rec->line) + ": ";
    if (cells.size() > header->fields.size()) {
      out.warnings.push_back(at + std::to_string(cells.size()) + " fields where the header has " +
                             std::to_string(header->fields.size()) + "; the extra ones are ignored");
    }
    // Each cell as the card had it: without the apostrophe that kept a formula out of a
    // spreadsheet and the ="..." that kept leading zeros.
    auto cell_at = [&](int i) -> std::string {
      return i >= 0 && static_cast<std::size_t>(i) < cells.size()
                 ? std::string(listops::cell_as_written(cells[static_cast<std::size_t>(i)]))
                 : std::string();
    };
    auto cell = [&](Column c) { return cell_at(where[c]); };

    CardRecord card;
    CardText t;
    auto set = [&](CardField f, const std::string& utf8, const std::string& column) {
      CardTextIn in = utf8_to_card_text(utf8);
      t[f] = std::move(in.text);
      if (!in.blanked && !in.lacking && !in.not_utf8 && in.near.empty()) return;  // nothing to say
      for (std::string& w : card_text_warnings(in, at + column + ": ")) out.warnings.push_back(std::move(w));
    };
    for (int col = kTitle; col <= kComments; ++col) {
      if (col >= kAddress && col <= kPhone) continue;  // chosen below
      set(kTextColumn[col], cell(static_cast<Column>(col)), csv_columns()[col]);
    }

    // One address: of the groups that hold any part in this row, one the card can hold (a ZIP
    // code, in the United States), then by kind, then the first.
    struct Address {
      std::array<std::string, kAddressParts> v;
      int kind;
      std::string name;
      bool blank;  // no part holds more than blanks
    };
    std::vector<Address> adrs;
    for (const AddressGroup& g : groups) {
      Address a;
      bool any_cell = false;
      a.blank = true;
      for (int p = 0; p < kAddressParts; ++p) {
        a.v[p] = cell_at(g.where[p]);
        any_cell = any_cell || !a.v[p].empty();
        a.blank = a.blank && a.v[p].find_first_not_of(" \t") == std::string::npos;
      }
      // The card's own columns count with blanks alone, so that a card whose address fields
      // hold only blanks comes back as it was written; another program's groups of blank
      // cells are no address.
      if (g.name.empty() ? !any_cell : a.blank) continue;
      a.kind = g.label >= 0 && !cell_at(g.label).empty() ? kind_labelled(cell_at(g.label)) : g.kind;
      a.name = g.name.empty() ? "address" : g.name + " address";
      adrs.push_back(std::move(a));
    }
    auto adr_fits = [](const Address& a) {
      if (!united_states(a.v[kCountry])) return 0;
      if (a.v[kPostal].empty()) return 1;
      CardRecord scratch;
      return read_zip(a.v[kPostal], scratch) ? 2 : 0;
    };
    auto adr_shown = [](const Address& a) {
      std::string s;
      for (const std::string& v : a.v) {
        if (!v.empty()) s += (s.empty() ? "" : ", ") + v;
      }
      return "\"" + message_text(s) + "\" (" + a.name + ")";
    };
    std::string zip;
    if (!adrs.empty()) {
      std::size_t k = 0;
      auto rank = [&](const Address& a) { return std::make_tuple(!a.blank, adr_fits(a), a.kind); };
      for (std::size_t i = 1; i < adrs.size(); ++i) {
        if (rank(adrs[i]) > rank(adrs[k])) k = i;
      }
      const Address& a = adrs[k];
      for (std::size_t i = 0; i < adrs.size(); ++i) {
        if (i != k && !adrs[i].blank) out.warnings.push_back(at + adr_shown(adrs[i]) + " dropped: a card holds one address and keeps " + adr_shown(a));
      }
      std::string street = a.v[kStreet];
      for (const std::string* more : {&a.v[kStreet2], &a.v[kStreet3]}) {
        if (!more->empty()) street += (street.empty() ? "" : " ") + *more;  // "1 Main St Apt 4"
      }
      if (const std::string& box = a.v[kPoBox]; !box.empty()) {
        if (street.empty()) street = box.find_first_not_of("0123456789") == std::string::npos ? "PO Box " + box : box;
        else out.warnings.push_back(at + "post office box \"" + message_text(box) + "\" dropped beside the street address");
      }
      set(CardField::Street, street, csv_columns()[kAddress]);
      set(CardField::City, a.v[kAdrCity], csv_columns()[kCity]);
      set(CardField::State, a.v[kRegion], csv_columns()[kState]);
      zip = a.v[kPostal];
      if (!united_states(a.v[kCountry])) {
        out.warnings.push_back(at + "country \"" + message_text(a.v[kCountry]) +
                               "\" dropped: a card holds addresses in the United States");
      }
    }
    for (const FieldCut& c : fit_card_text(t)) out.warnings.push_back(at + describe_cut(c));
    (void)pack_text(card, t);  // fitted: cannot be too long

    if (!zip.empty() && !read_zip(zip, card)) {
      out.warnings.push_back(at + "zip \"" + message_text(zip) + "\" is not a ZIP code of 5 or 9 digits; left empty");
    }
    // One telephone: one the card can hold, then by kind (a numbered one's label telling it),
    // then the first.
    struct Phone {
      int column;
      int kind;
      std::string text;
    };
    std::vector<Phone> tels;
    for (const PhoneColumn& p : phones) {
      std::string v = cell_at(p.column);
      if (v.find_first_not_of(" \t") == std::string::npos) continue;
      int kind = p.kind;
      for (const auto& [group, column] : labels) {
        if (!p.group.empty() && group == p.group && !cell_at(column).empty()) kind = kind_labelled(cell_at(column));
      }
      tels.push_back({p.column, kind, std::move(v)});
    }
    if (!tels.empty()) {
      auto fits = [](const Phone& p) {
        CardRecord scratch;
        return read_phone(p.text, scratch) ? 1 : 0;
      };
      std::size_t k = 0;
      for (std::size_t i = 1; i < tels.size(); ++i) {
        if (std::make_pair(fits(tels[i]), tels[i].kind) > std::make_pair(fits(tels[k]), tels[k].kind)) k = i;
      }
      auto named = [&](const Phone& p) { return "\"" + message_text(p.text) + "\" (" + message_text(header->fields[static_cast<std::size_t>(p.column)]) + ")"; };
      for (std::size_t i = 0; i < tels.size(); ++i) {
        if (i != k) out.warnings.push_back(at + "phone " + named(tels[i]) + " dropped: a card holds one telephone and keeps " + named(tels[k]));
      }
      if (!read_phone(tels[k].text, card)) {
        out.warnings.push_back(at + "phone \"" + message_text(tels[k].text) +
                               "\" is not a telephone number of 10 or 7 digits; left empty");
      }
    }
    struct DateColumn {
      Column column;
      std::uint16_t missing;
      void (CardRecord::*set)(std::uint16_t);
    };
    const DateColumn dates[] = {{kDate1, kImportDefaultDate, &CardRecord::set_date1},
                                {kDate2, kImportDefaultDate, &CardRecord::set_date2},
                                {kUpdated, opt.today, &CardRecord::set_update_date}};
    for (const DateColumn& d : dates) {
      std::uint16_t n = where[d.column] < 0 ? d.missing : 0;
      if (std::string v = cell(d.column); !v.empty()) {
        DateRead r = read_date(v, opt.dates);
        // Made only for a message: most dates need none.
        auto quoted = [&] { return csv_columns()[d.column] + " \"" + message_text(v) + "\""; };
        if (r.result == DateRead::Ambiguous) {
          out.error = at + quoted() + " could be " + r.readings + ": say which with --dates " + r.orders;
          out.cards.clear();
          return out;
        }
        if (r.result == DateRead::Ok) {
          n = r.day_number;
        } else {
          out.warnings.push_back(at + quoted() + " is not a date (YYYY-MM-DD, 1900 to 5 June 2079); left empty");
        }
      }
      (card.*d.set)(n);
    }
    if (std::string r = cell(kRefNr); !r.empty()) {
      std::uint16_t ref = 0;
      if (read_ref_nr(r, ref)) card.set_ref_nr(ref);
      else out.warnings.push_back(at + "ref_nr \"" + message_text(r) + "\" is not a number from 0 to 9999; left 0");
    }
    out.cards.push_back(card);
  }
  if (!reader.error().empty()) {
    out.error = reader.error();
    out.cards.clear();
  } else if (out.cards.empty()) {
    out.error = "no card in the input below the header row";
    out.no_card = true;
  }
  return out;
}

}  // namespace qs::cfdtool
