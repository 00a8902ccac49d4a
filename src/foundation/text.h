// Formatting, comparing and reading wide text, whatever locale the host has set.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace zd {
namespace detail {

std::wstring FormatPlain(const wchar_t* format, ...);

template <class T>
auto FormatArgument(const T& value) {
  if constexpr (requires { value.c_str(); }) {
    return value.c_str();
  } else {
    static_assert(std::is_scalar_v<std::decay_t<T>>, "a view has no terminator; pass a string");
    return value;
  }
}

}  // namespace detail

// Formats by Microsoft's rules: "%s" and "%ws" are wide, "%hs" narrow, "%I64d" 64 bits. Takes
// standard strings as well as pointers.
template <class... Arguments>
std::wstring Format(const wchar_t* format, const Arguments&... arguments) {
  return detail::FormatPlain(format, detail::FormatArgument(arguments)...);
}

// These ignore the case of ASCII letters.
bool EqualsNoCase(std::wstring_view a, std::wstring_view b);
bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix);
bool ContainsNoCase(std::wstring_view text, std::wstring_view part);

// Through the thread's ANSI code page.
std::wstring FromAnsi(std::string_view text);
std::string ToAnsi(std::wstring_view text);

// The number at the start of a text, as the C library reads it. Without one, both fields are 0.
template <class T>
struct Parsed {
  T value{};
  size_t length = 0;
};

// With Automatic, "0x" starts a hexadecimal number and "0" an octal one.
enum class Radix { Automatic = 0, Octal = 8, Decimal = 10, Hexadecimal = 16 };

// Both saturate. A negative number read as unsigned wraps.
Parsed<int64_t> ParseInt64(std::wstring_view text, Radix radix = Radix::Automatic);
Parsed<uint64_t> ParseUInt64(std::wstring_view text, Radix radix = Radix::Automatic);
// As the C conversion reads it: decimal or, after "0x", hexadecimal, "inf", "infinity" and "nan"
// in any case; a number too large for a double reads as infinity, one too small as 0.
Parsed<double> ParseDouble(std::wstring_view text);

}  // namespace zd
