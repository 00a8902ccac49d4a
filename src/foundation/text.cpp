#include "foundation/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace zd {
namespace {

bool SameLetter(wchar_t a, wchar_t b) {
  const auto lower = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? c + (L'a' - L'A') : c; };
  return lower(a) == lower(b);
}

// 16 for anything that is not a hexadecimal digit.
unsigned DigitValue(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  const int letter = (c | 0x20) - L'a';
  return letter >= 0 && letter < 6 ? letter + 10 : 16;
}

// Takes the blanks and the sign in front of a number off the text; true for a minus.
bool TakeSign(std::wstring_view& text) {
  text.remove_prefix(std::min(text.find_first_not_of(L" \t\n\v\f\r"), text.size()));
  const bool negative = text.starts_with(L'-');
  if (negative || text.starts_with(L'+')) text.remove_prefix(1);
  return negative;
}

struct Magnitude {
  uint64_t value = 0;
  bool negative = false;
  size_t length = 0;
};

Magnitude ParseMagnitude(std::wstring_view text, Radix radix) {
  std::wstring_view rest = text;
  Magnitude number{.negative = TakeSign(rest)};

  const bool hexPrefix =
      StartsWithNoCase(rest, L"0x") && rest.size() > 2 && DigitValue(rest[2]) < 16;
  if (radix == Radix::Automatic) {
    radix = hexPrefix ? Radix::Hexadecimal : rest.starts_with(L'0') ? Radix::Octal : Radix::Decimal;
  }
  if (radix == Radix::Hexadecimal && hexPrefix) rest.remove_prefix(2);

  const auto base = static_cast<unsigned>(radix);
  while (!rest.empty() && DigitValue(rest.front()) < base) {
    const unsigned digit = DigitValue(rest.front());
    const bool overflows = number.value > (UINT64_MAX - digit) / base;
    number.value = overflows ? UINT64_MAX : number.value * base + digit;
    rest.remove_prefix(1);
    number.length = text.size() - rest.size();
  }
  return number;
}

// A number beyond the range of a double is either too large or too small for it. Which it is shows
// in where its first significant digit stands, counted in digits of the radix, and its exponent.
bool IsTooLarge(std::wstring_view number, Radix radix) {
  const bool hexadecimal = radix == Radix::Hexadecimal;
  const size_t mark = number.find_first_of(hexadecimal ? L"pP" : L"eE");
  const std::wstring_view digits = number.substr(0, mark);
  const auto point = static_cast<int64_t>(std::min(digits.find(L'.'), digits.size()));
  const auto first = static_cast<int64_t>(digits.find_first_not_of(L"0."));
  const int64_t position = first < point ? point - first - 1 : point - first;
  // Saturated, an exponent still tells the two apart.
  const int64_t exponent =
      mark < number.size() ? ParseInt64(number.substr(mark + 1), Radix::Decimal).value : 0;
  // A hexadecimal number's exponent counts in powers of 2.
  return exponent >= -position * (hexadecimal ? 4 : 1);
}

}  // namespace

bool EqualsNoCase(std::wstring_view a, std::wstring_view b) {
  return std::ranges::equal(a, b, SameLetter);
}

bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix) {
  return EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

bool ContainsNoCase(std::wstring_view text, std::wstring_view part) {
  return part.empty() || !std::ranges::search(text, part, SameLetter).empty();
}

Parsed<int64_t> ParseInt64(std::wstring_view text, Radix radix) {
  const Magnitude number = ParseMagnitude(text, radix);
  const uint64_t limited = std::min(number.value, uint64_t{INT64_MAX} + number.negative);
  return {static_cast<int64_t>(number.negative ? -limited : limited), number.length};
}

Parsed<uint64_t> ParseUInt64(std::wstring_view text, Radix radix) {
  const Magnitude number = ParseMagnitude(text, radix);
  return {number.negative ? -number.value : number.value, number.length};
}

Parsed<double> ParseDouble(std::wstring_view text) {
  std::wstring_view rest = text;
  const bool negative = TakeSign(rest);
  // No number holds a character beyond ASCII, and the conversion reads narrow text.
  const std::string ascii(rest.begin(),
                          std::ranges::find_if(rest, [](wchar_t c) { return c > 0x7F; }));

  const bool hexadecimal = ascii.size() > 2 && (ascii[1] | 0x20) == 'x' && ascii[0] == '0' &&
                           (DigitValue(ascii[2]) < 16 || ascii[2] == '.');
  const size_t skipped = hexadecimal ? 2 : 0;
  const std::string_view number = std::string_view(ascii).substr(skipped);
  const auto format = hexadecimal ? std::chars_format::hex : std::chars_format::general;

  // The sign was taken already, and a second one makes no number.
  if (number.starts_with('-')) return {};
  double value = 0;
  const auto [end, error] =
      std::from_chars(number.data(), number.data() + number.size(), value, format);
  const auto length = static_cast<size_t>(end - number.data());
  if (error == std::errc::invalid_argument || length == 0) {
    // "0x" that no hexadecimal digit follows is a plain 0.
    return hexadecimal ? Parsed<double>{negative ? -0.0 : 0.0, text.size() - rest.size() + 1}
                       : Parsed<double>{};
  }
  if (error == std::errc::result_out_of_range) {
    const auto radix = hexadecimal ? Radix::Hexadecimal : Radix::Decimal;
    value = IsTooLarge(rest.substr(skipped, length), radix) ? HUGE_VAL : 0.0;
  }
  return {negative ? -value : value, text.size() - rest.size() + skipped + length};
}

}  // namespace zd
