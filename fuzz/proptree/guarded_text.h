// A fuzzer's input as wide text that ends against an inaccessible page.
#pragma once

#include "tests/support/guarded_buffer.h"

#include <algorithm>
#include <cstdlib>
#include <span>
#include <string_view>

namespace zd::fuzz {

class GuardedText {
 public:
  // Bytes from 0x80 on become the top of the character range, which markup treats as space.
  explicit GuardedText(std::span<const uint8_t> bytes)
      : buffer_(bytes.size() * sizeof(wchar_t)), length_(bytes.size()) {
    std::ranges::transform(bytes, reinterpret_cast<wchar_t*>(buffer_.Data()),
                           [](uint8_t byte) { return static_cast<int8_t>(byte); });
  }

  std::wstring_view View() const { return {reinterpret_cast<wchar_t*>(buffer_.Data()), length_}; }

 private:
  test::GuardedBuffer buffer_;
  size_t length_;
};

inline void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace zd::fuzz
