// Bytes as upper-case hexadecimal text.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace zd {

enum class HexSeparator { None, Blank };

inline std::wstring HexEncodeBytes(std::span<const uint8_t> bytes,
                                   HexSeparator separator = HexSeparator::None) {
  constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
  std::wstring text;
  text.reserve(3 * bytes.size());
  for (const uint8_t byte : bytes) {
    if (separator == HexSeparator::Blank && !text.empty()) text += L' ';
    text += {kDigits[byte / 16], kDigits[byte % 16]};
  }
  return text;
}

}  // namespace zd
