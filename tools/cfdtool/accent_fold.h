// Letters without their accents: the code page 437 letters with a diacritic (é, ñ, Ä, ç ...)
// become the plain letter they are written on, one byte for one, so that cfdtool find --fold
// finds Ibáñez when asked for Ibanez. Ligatures and signs (æ, ß, £) stay as they are. The card
// form of the fold keeps every byte in its place, so the card test runs on it unchanged.
#pragma once

#include <string>

#include "cardstore/card_record.h"

namespace qs::cfdtool {

char fold_accent(char cp437);
void fold_accents(std::string& cp437_text);
// The card with every text field folded; numbers, dates and lengths untouched.
cardstore::CardRecord fold_card_accents(const cardstore::CardRecord& card);

}  // namespace qs::cfdtool
