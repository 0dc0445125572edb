// A name as cfdtool reads it from its user: the sort keys of --keys, the fields and dates of find,
// the column names of a CSV header. Letter case, blanks, hyphens, underscores and tabs do not
// count, so "Last Name", "last-name", "LAST_NAME" and "lastname" are one name.
#pragma once

#include <string>
#include <string_view>

namespace qs::cfdtool {

// The name in lower case without blanks, hyphens, underscores and tabs.
std::string plain_name(std::string_view name);

}  // namespace qs::cfdtool
