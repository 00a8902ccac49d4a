/*
 * Holds a value as text, as a typed value or as both, and makes the missing form on demand. Assign
 * stores one form and drops the other; Text formats through ToText, As parses through FromText,
 * and both keep the result for the next call.
 */
#include "proptree/attribute.h"

#include "foundation/text.h"

namespace zd {
namespace {

// std::visit needs an overload for each alternative of AttributeValue, so a new alternative needs
// one here.
struct ToText {
  std::wstring operator()(std::wstring_view text) const { return std::wstring(text); }
  std::wstring operator()(bool value) const { return value ? L"true" : L"false"; }
  std::wstring operator()(int32_t value) const { return Format(L"%d", value); }
  std::wstring operator()(uint32_t value) const { return Format(L"0x%08X", value); }
  std::wstring operator()(int64_t value) const { return Format(L"%I64d", value); }
  std::wstring operator()(uint64_t value) const { return Format(L"0x%016I64X", value); }
  std::wstring operator()(const ValueUnit& value) const { return ValueUnitToText(value); }
  std::wstring operator()(double value) const { return DoubleToText(value); }
  std::wstring operator()(const GUID& value) const { return GuidToText(value); }
  std::wstring operator()(FourCCValue value) const { return FourCCToText(value.code); }
  std::wstring operator()(ColourValue value) const { return ColourToText(value.colour); }
  std::wstring operator()(const SYSTEMTIME& value) const { return SystemTimeToText(value); }
  std::wstring operator()(NullText) const { return {}; }
};

template <class T>
T FromText(std::wstring_view text) {
  if constexpr (std::same_as<T, bool>) {
    return TextToBool(text);
  } else if constexpr (std::same_as<T, FourCCValue>) {
    return {PixelFormatFromName(text)};
  } else if (EqualsNoCase(text, L"true")) {
    return 1;
  } else if constexpr (std::same_as<T, double>) {
    return TextToDouble(text);
  } else if constexpr (std::same_as<T, uint64_t>) {
    return ParseUInt64(text).value;
  } else {
    // Parsed with 64 bits and then cut to size: 4294967295 read as int32_t is -1.
    return static_cast<T>(ParseInt64(text).value);
  }
}

}  // namespace

void XMLAttribute::Assign(const AttributeValue& value) {
  const auto* text = std::get_if<std::wstring_view>(&value);
  if (text) text_ = *text;
  textValid_ = text != nullptr;
  // Kept apart from typed_, because As replaces a NullText there with the value it parsed.
  null_ = std::holds_alternative<NullText>(value);
  typed_ = text ? AttributeValue() : value;
}

const std::wstring& XMLAttribute::Text() {
  if (!textValid_) text_ = std::visit(ToText(), typed_);
  textValid_ = true;
  return text_;
}

template <TypedAttribute T>
T XMLAttribute::As() {
  // Text() runs before the old value is replaced, so a uint32_t 255 read as int32_t first leaves
  // "0x000000FF" in text_.
  if (!std::holds_alternative<T>(typed_)) typed_.emplace<T>(FromText<T>(Text()));
  return std::get<T>(typed_);
}

// The template is defined only here, so a type added to TypedAttribute needs its own line.
template bool XMLAttribute::As();
template int32_t XMLAttribute::As();
template uint32_t XMLAttribute::As();
template int64_t XMLAttribute::As();
template uint64_t XMLAttribute::As();
template double XMLAttribute::As();
template FourCCValue XMLAttribute::As();

}  // namespace zd
