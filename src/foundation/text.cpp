#include "foundation/text.h"

#include <algorithm>
#include <charconv>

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
  if (rest.starts_with(L'-')) return {};
  const std::wstring_view wide = rest.substr(0, rest.find_first_not_of(L"0123456789.eE+-"));
  const std::string digits(wide.begin(), wide.end());

  double value = 0;
  const size_t length =
      std::from_chars(digits.data(), digits.data() + digits.size(), value).ptr - digits.data();
  if (length == 0) return {};
  return {negative ? -value : value, text.size() - rest.size() + length};
}

}  // namespace zd
