// The text functions that need Windows.
#include "foundation/text.h"

#include <windows.h>

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <stdexcept>

namespace zd {

std::wstring detail::FormatPlain(const wchar_t* format, ...) {
  constexpr size_t kLongestText = size_t{1} << 30;
  // The "C" locale keeps the decimal separator a point, whatever locale the program runs under.
  static const _locale_t neutral = _create_locale(LC_ALL, "C");

  // A negative length usually means that the text did not fit, so the buffer grows eightfold: 128,
  // 1024 and so on. The last size tried is 2^28, as the next one, 2^31, exceeds the limit.
  for (std::wstring text(128, L'\0'); text.size() <= kLongestText; text.resize(text.size() * 8)) {
    va_list arguments;
    // Formatting uses up the va_list, so each try has to start it anew.
    va_start(arguments, format);
    const int length = _vsnwprintf_l(text.data(), text.size(), format, neutral, arguments);
    va_end(arguments);
    if (length >= 0) {
      text.resize(length);
      return text;
    }
  }
  throw std::length_error("formatted text");
}

std::wstring FromAnsi(std::string_view text) {
  const auto size = static_cast<int>(text.size());
  std::wstring wide(text.size(), L'\0');
  // Empty input and a failed conversion both return 0, which leaves an empty string.
  wide.resize(MultiByteToWideChar(CP_THREAD_ACP, 0, text.data(), size, wide.data(), size));
  return wide;
}

std::string ToAnsi(std::wstring_view text) {
  constexpr int kMostBytesPerUnit = 4;
  const auto size = static_cast<int>(text.size());
  std::string narrow(text.size() * kMostBytesPerUnit, '\0');
  narrow.resize(WideCharToMultiByte(CP_THREAD_ACP, 0, text.data(), size, narrow.data(),
                                    size * kMostBytesPerUnit, nullptr, nullptr));
  return narrow;
}

}  // namespace zd
