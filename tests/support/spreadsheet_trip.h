// A CSV file through LibreOffice and back, as a user opens the suite's export in a spreadsheet
// and saves it again: soffice --headless converts it to xlsx (comma, double quotes, the
// character set left to LibreOffice, so that the byte order mark decides) and the xlsx back to
// CSV in UTF-8. Tests that use it skip themselves where soffice is not installed
// (scripts/deps.sh installs libreoffice-calc-nogui).
#pragma once

#include <optional>
#include <string>

namespace qs::test {

bool have_soffice();

// The CSV text `csv` written to `dir`/name.csv, opened and saved again by LibreOffice: the CSV it
// writes back, or nothing when a conversion failed. `xlsx_strings` gets the workbook's shared
// strings (the cells' texts as the sheet holds them), when unzip is there to read them.
std::optional<std::string> through_spreadsheet(const std::string& dir, const std::string& name, const std::string& csv,
                                               std::string* xlsx_strings = nullptr);

}  // namespace qs::test
