// The mail-merge keys: each types a bracketed merge code at the cursor ("[Nameline]",
// "[Citystzip]", ...) through the pending-key queue, so the normal typing rules apply and word
// wrap never splits a code. The list operations fill the codes in when they print form letters.
#pragma once

#include <optional>
#include <string_view>

#include "vocabulary/key.h"

namespace qs::typewriter {

// The merge code an extended key types, if it is one of the eleven merge keys.
std::optional<std::string_view> merge_code_for(std::uint8_t scan_code);

}  // namespace qs::typewriter
