/*
 * Turns card records into printer-ready rows of mailing labels. A row is built with a layout; each
 * add composes the card's lines in a scratch label and copies them into the blank-filled row at
 * that label's column, and take serialises the row and empties it for the next. Callers take a
 * full row before adding again, because add itself does not check.
 */
#include "printing/labels.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace qs::listops {
namespace {

using cardstore::CardField;
using cardstore::CardRecord;

char zip_digit(const CardRecord& c, int i) {
  // Digit 1 sits in the low nibble of byte 0, then two digits a byte, high nibble first.
  const int n = i + 1;
  const std::uint8_t b = c.zip()[static_cast<std::size_t>(n / 2)];
  // A nibble above 9 prints as 9, so the result is always a digit. For i = 5, n is 6: the high
  // nibble of byte 3.
  const int d = (n % 2 == 0) ? (b >> 4) : (b & 0x0F);
  return static_cast<char>('0' + (d > 9 ? 9 : d));
}

// Appends up to the limit; returns the new length.
std::size_t append(char* line, std::size_t len, std::size_t limit, std::string_view text) {
  // Keeps limit - len from wrapping, as both are unsigned.
  if (len >= limit) return len;
  const std::size_t n = std::min(text.size(), limit - len);
  std::memcpy(line + len, text.data(), n);
  return len + n;
}

}  // namespace

LabelLayout label_layout(std::uint8_t across_byte) {
  switch (across_byte) {
    case 0: return {1, 36, 34};
    case 1: return {2, 36, 34};
    case 2: return {3, 36, 34};
    // The tightest fit: the fourth label starts at column 1 + 3 x 34 = 103 and its 33 characters
    // end exactly at kLabelLineMax, 136.
    default: return {4, 34, 33};
  }
}

std::size_t zip_print_text(const CardRecord& c, char (&out)[10]) {
  bool any = false, ext = false;
  for (int i = 0; i < 9; ++i) {
    if (zip_digit(c, i) != '0') {
      any = true;
      // One non-zero digit among the last four selects the long form, so 00000-0001 prints all ten
      // characters.
      if (i >= 5) ext = true;
    }
  }
  if (!any) return 0;
  for (int i = 0; i < 5; ++i) out[i] = zip_digit(c, i);
  if (!ext) return 5;
  out[5] = '-';
  for (int i = 5; i < 9; ++i) out[i + 1] = zip_digit(c, i);
  return 10;
}

void make_label(const CardRecord& card, int width, LabelText& out) {
  const std::size_t w = static_cast<std::size_t>(width);
  // Characters of the previous card stay in the line arrays; only the lengths say what counts.
  out.length.fill(0);
  int next = 1;  // line 0 stays empty

  // Name line: each non-empty part and a blank, the last name without one, all within W.
  {
    char* line = out.line[static_cast<std::size_t>(next)].data();
    std::size_t len = 0;
    for (CardField f : {CardField::Title, CardField::FirstName, CardField::Middle}) {
      std::string_view v = cardstore::field_text(card, f);
      if (v.empty()) continue;
      len = append(line, len, w, v);
      len = append(line, len, w, " ");
    }
    len = append(line, len, w, cardstore::field_text(card, CardField::LastName));
    out.length[static_cast<std::size_t>(next++)] = static_cast<std::uint8_t>(len);
  }
  for (CardField f : {CardField::Company, CardField::Street}) {
    std::string_view v = cardstore::field_text(card, f);
    if (v.empty()) continue;  // the lines below move up
    char* line = out.line[static_cast<std::size_t>(next)].data();
    out.length[static_cast<std::size_t>(next++)] = static_cast<std::uint8_t>(append(line, 0, w, v));
  }
  // City line: city within W - 15, state within W - 11, then the ZIP code.
  {
    char* line = out.line[static_cast<std::size_t>(next)].data();
    std::string_view city = cardstore::field_text(card, CardField::City);
    std::string_view state = cardstore::field_text(card, CardField::State);
    // The limits reserve room from the right: W - 11 leaves a blank and a ten-character ZIP. With
    // W = 34 the city ends by 19, the state by 23, and 23 + 1 + 10 = 34. W must be at least 15, or
    // the unsigned subtraction wraps.
    std::size_t len = append(line, 0, w - 15, city);
    if (!city.empty()) len = append(line, len, w, ", ");
    len = append(line, len, w - 11, state);
    if (!state.empty()) len = append(line, len, w, " ");
    char zip[10];
    len = append(line, len, w, std::string_view(zip, zip_print_text(card, zip)));
    out.length[static_cast<std::size_t>(next)] = static_cast<std::uint8_t>(len);
  }
}

LabelRow::LabelRow(LabelLayout layout) : layout_(layout) { clear_lines(); }

void LabelRow::clear_lines() {
  for (auto& l : lines_) l.fill(' ');
}

void LabelRow::add(const CardRecord& card) {
  make_label(card, layout_.width, label_);
  const std::size_t col = 1 + static_cast<std::size_t>(count_ * layout_.step);
  for (int i = 0; i < kLabelLines; ++i) {
    const auto k = static_cast<std::size_t>(i);
    std::memcpy(lines_[k].data() + col, label_.line[k].data(), label_.length[k]);
  }
  ++count_;
}

std::span<const std::uint8_t> LabelRow::take() {
  // Four labels give 4 x 34 = 136, the whole line array.
  const std::size_t len = static_cast<std::size_t>(count_ * layout_.step);
  std::size_t n = 0;
  out_[n++] = '\r';
  out_[n++] = '\n';
  for (auto& l : lines_) {
    std::memcpy(out_.data() + n, l.data(), len);
    n += len;
    out_[n++] = '\r';
    out_[n++] = '\n';
  }
  count_ = 0;
  clear_lines();
  // The span points into the row's own buffer, which the next take overwrites.
  return {out_.data(), n};
}

}  // namespace qs::listops
