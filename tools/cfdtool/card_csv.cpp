#include "cfdtool/card_csv.h"

#include <algorithm>
#include <array>
#include <optional>

#include "cfdtool/card_fit.h"
#include "cfdtool/card_values.h"
#include "cfdtool/csv.h"
#include "cfdtool/plain_name.h"
#include "cfdtool/text_codec.h"
#include "listops/spreadsheet_cell.h"

namespace qs::cfdtool {

using namespace qs::cardstore;

namespace {

enum Column { kTitle, kLast, kFirst, kMiddle, kCompany, kAddress, kCity, kState, kZip, kPhone, kComments,
              kDate1, kDate2, kUpdated, kRefNr, kColumns };

constexpr std::array<CardField, 11> kTextColumn = {
    CardField::Title, CardField::LastName, CardField::FirstName, CardField::Middle, CardField::Company,
    CardField::Street, CardField::City, CardField::State, CardField::Title /* zip */, CardField::Title /* phone */,
    CardField::Comments};

std::optional<Column> column_for(std::string_view header) {
  struct Alias {
    const char* name;
    Column column;
  };
  static const Alias kAliases[] = {
      {"title", kTitle},         {"lastname", kLast},        {"last", kLast},           {"surname", kLast},
      {"familyname", kLast},     {"firstname", kFirst},      {"first", kFirst},         {"givenname", kFirst},
      {"middle", kMiddle},       {"middlename", kMiddle},    {"middleinitial", kMiddle}, {"mi", kMiddle},
      {"company", kCompany},     {"organization", kCompany}, {"organisation", kCompany}, {"org", kCompany},
      {"address", kAddress},     {"street", kAddress},       {"streetaddress", kAddress}, {"city", kCity},
      {"state", kState},         {"zip", kZip},              {"zipcode", kZip},         {"postalcode", kZip},
      {"phone", kPhone},         {"telephone", kPhone},      {"tel", kPhone},           {"comments", kComments},
      {"comment", kComments},    {"notes", kComments},       {"note", kComments},       {"date1", kDate1},
      {"date2", kDate2},         {"updated", kUpdated},      {"update", kUpdated},      {"lastupdate", kUpdated},
      {"refnr", kRefNr},         {"ref", kRefNr},            {"refcode", kRefNr},       {"referencenr", kRefNr},
      {"reference", kRefNr}};
  std::string f = plain_name(header);
  for (const Alias& a : kAliases) {
    if (f == a.name) return a.column;
  }
  return std::nullopt;
}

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
  CsvReader reader(text);
  auto header = reader.next();
  if (!header) {
    out.error = reader.error().empty() ? "the input is empty: a header row naming the columns is needed" : reader.error();
    return out;
  }
  std::array<int, kColumns> where;
  where.fill(-1);
  bool any = false;
  for (std::size_t i = 0; i < header->fields.size(); ++i) {
    auto col = column_for(header->fields[i]);
    if (!col) {
      if (!header->fields[i].empty()) {
        out.warnings.push_back("line 1: column \"" + message_text(header->fields[i]) + "\" is not a card field; ignored");
      }
      continue;
    }
    if (where[*col] >= 0) {
      out.error = "line 1: two columns stand for " + csv_columns()[*col] + ": \"" +
                  message_text(header->fields[static_cast<std::size_t>(where[*col])]) + "\" and \"" +
                  message_text(header->fields[i]) + "\"";
      return out;
    }
    where[*col] = static_cast<int>(i);
    any = true;
  }
  if (!any) {
    out.error = "line 1: the header row names none of the card's columns (" + csv_columns()[0] + ", " +
                csv_columns()[1] + ", ...)";
    return out;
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
    auto cell = [&](Column c) -> std::string {
      int i = where[c];
      return i >= 0 && static_cast<std::size_t>(i) < cells.size()
                 ? std::string(listops::cell_as_written(cells[static_cast<std::size_t>(i)]))
                 : std::string();
    };

    CardRecord card;
    CardText t;
    for (int col = kTitle; col <= kComments; ++col) {
      if (col == kZip || col == kPhone) continue;
      CardTextIn in = utf8_to_card_text(cell(static_cast<Column>(col)));
      t[kTextColumn[col]] = std::move(in.text);
      if (!in.blanked && !in.lacking && !in.not_utf8) continue;  // nothing to say
      for (std::string& w : card_text_warnings(in, at + csv_columns()[col] + ": ")) out.warnings.push_back(std::move(w));
    }
    for (const FieldCut& c : fit_card_text(t)) out.warnings.push_back(at + describe_cut(c));
    (void)pack_text(card, t);  // fitted: cannot be too long

    if (std::string z = cell(kZip); !z.empty() && !read_zip(z, card)) {
      out.warnings.push_back(at + "zip \"" + message_text(z) + "\" is not a ZIP code of 5 or 9 digits; left empty");
    }
    if (std::string p = cell(kPhone); !p.empty() && !read_phone(p, card)) {
      out.warnings.push_back(at + "phone \"" + message_text(p) +
                             "\" is not a telephone number of 10 or 7 digits; left empty");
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
