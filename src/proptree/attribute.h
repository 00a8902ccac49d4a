// One value of the property tree: a text, and the typed value it was last written or read as.
#pragma once

#include "foundation/value_text.h"

#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace zd {

// These set a code and a colour apart from a plain 32-bit number.
struct FourCCValue {
  FourCC code = 0;
};
struct ColourValue {
  Colour colour = 0;
};

// A client may set a null text. Device code reads it as an empty one, but the client gets null
// back.
struct NullText {};
using NullableText = std::optional<std::wstring>;

// What can be written. The type decides the text: signed numbers are decimal, unsigned ones
// hexadecimal ("0x000000FF").
using AttributeValue =
    std::variant<std::wstring_view, bool, int32_t, uint32_t, int64_t, uint64_t, ValueUnit, double,
                 GUID, FourCCValue, ColourValue, SYSTEMTIME, NullText>;

// A client's text, up to its terminator.
inline AttributeValue TextValue(const wchar_t* text) {
  return text ? AttributeValue(std::wstring_view(text)) : NullText();
}

// What a text can be read as.
template <class T>
concept TypedAttribute =
    std::same_as<T, bool> || std::same_as<T, int32_t> || std::same_as<T, uint32_t> ||
    std::same_as<T, int64_t> || std::same_as<T, uint64_t> || std::same_as<T, double> ||
    std::same_as<T, FourCCValue>;

// Typed writes format only when the text is asked for, and typed reads parse once. So reading
// changes the object too: the lock of its node guards all of it.
class XMLAttribute {
 public:
  explicit XMLAttribute(const AttributeValue& value) { Assign(value); }

  void Assign(const AttributeValue& value);

  const std::wstring& Text();
  NullableText TextOrNull() { return null_ ? NullableText() : Text(); }

  // Leaves the text as it is. Integers take their radix from their prefix, "true" counts 1, and a
  // text without a number 0.
  template <TypedAttribute T>
  T As();

 private:
  std::wstring text_;
  bool textValid_ = false;
  bool null_ = false;
  AttributeValue typed_;  // An empty view while there is only the text.
};

}  // namespace zd
