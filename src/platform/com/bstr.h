// The owning type of a BSTR, and the ways texts cross an interface.
#pragma once

#include "platform/com/result.h"

#include <oleauto.h>

#include <new>
#include <string_view>
#include <utility>

namespace zd {

// A caller's text up to its terminator; null reads as empty. Callers pass plain literals where a
// BSTR is declared, so the length prefix is not relied on.
inline std::wstring_view TextView(const wchar_t* text) { return text ? text : L""; }

class Bstr {
 public:
  Bstr() = default;
  explicit Bstr(std::wstring_view text)
      : text_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {
    if (!text_) throw std::bad_alloc();
  }
  // A null text stays null.
  explicit Bstr(const wchar_t* text) {
    if (text) *this = Bstr(std::wstring_view(text));
  }
  Bstr(const Bstr& other) {
    if (other) *this = Bstr(other.View());
  }
  Bstr(Bstr&& other) noexcept : text_(other.Detach()) {}
  ~Bstr() { SysFreeString(text_); }

  Bstr& operator=(Bstr other) noexcept {
    std::swap(text_, other.text_);
    return *this;
  }

  BSTR Get() const { return text_; }
  std::wstring_view View() const { return {text_ ? text_ : L"", SysStringLen(text_)}; }
  explicit operator bool() const { return text_ != nullptr; }

  [[nodiscard]] BSTR Detach() { return std::exchange(text_, nullptr); }

  // Empties the string and offers it as an out argument.
  BSTR* Put() {
    *this = Bstr();
    return &text_;
  }

 private:
  BSTR text_ = nullptr;
};

// Hands a copy of a text to a caller who asked for it.
inline void SetOptionalOut(BSTR* out, std::wstring_view text) {
  if (out) *out = Bstr(text).Detach();
}

}  // namespace zd
