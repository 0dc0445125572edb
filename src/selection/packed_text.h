// The ZIP codes and telephone numbers of the selection criteria as text: packed the way a card
// holds them (cardstore/card_record.h), shown and typed the way the card form shows them.
#pragma once

#include <string>
#include <string_view>

#include "selection/selection_criteria.h"

namespace qs::listops {

std::string zip_text(const PackedNumber& z);
// False when the text is no ZIP code.
bool zip_from_text(std::string_view t, PackedNumber& z);
// The highest code of a range: five digits typed mean the whole ZIP, every ZIP+4 code in it, so
// the extension left out is 9999 (the lowest code's stays 0000).
bool high_zip_from_text(std::string_view t, PackedNumber& z);

std::string phone_text(const PackedNumber& p);
// False when the text is no telephone number.
bool phone_from_text(std::string_view t, PackedNumber& p);

}  // namespace qs::listops
