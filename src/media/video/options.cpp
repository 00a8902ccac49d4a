/*
 * Reads crop, mirror and rotate settings from up to two nodes, the first taking precedence. Each
 * option is looked up separately, so one node may supply the crop and the other the rotation. Bad
 * texts raise no error: an unknown word counts as absent, and a crop without numbers as zero
 * margins.
 */
#include "media/video/options.h"

#include "foundation/text.h"
#include "proptree/node.h"

#include <cwchar>

namespace zd {
namespace {

using imaging::Reverse;
using imaging::Turn;

template <class Value>
struct Choice {
  std::wstring_view text;
  std::optional<Value> value;
};

// The empty text is listed without a value so that it ends the search at its node. Rotation has no
// such entry, so an empty one falls through to the second node.
constexpr Choice<Reverse> kMirrorChoices[] = {
    {L"", {}}, {L"horz", Reverse::Columns}, {L"vert", Reverse::Rows}, {L"both", Reverse::Both}};
constexpr Choice<Turn> kRotateChoices[] = {{L"right", Turn::Right}, {L"left", Turn::Left}};

using Nodes = std::array<const XMLNodeImpl*, 2>;

template <class Value, size_t kCount>
std::optional<Value> LookupOption(const Nodes& nodes, const TextSetting& option,
                                  const Choice<Value> (&choices)[kCount]) {
  for (const XMLNodeImpl* node : nodes) {
    const auto text = node ? node->FindText(option.key) : std::nullopt;
    for (const Choice<Value>& choice : choices) {
      if (text && EqualsNoCase(*text, choice.text)) return choice.value;
    }
  }
  return std::nullopt;
}

CropMargins LookupCrop(const Nodes& nodes) {
  for (const XMLNodeImpl* node : nodes) {
    const std::wstring text = node ? node->Get(kCrop) : std::wstring();
    if (!text.empty()) return ParseCropText(text);
  }
  return {};
}

bool IsDigit(wchar_t character) { return character >= L'0' && character <= L'9'; }

}  // namespace

CropMargins ParseCropText(std::wstring_view text) {
  // wcstol needs a terminating null, which a view does not promise.
  std::wstring terminated(text);
  std::array<int32_t, 4> numbers = {};
  size_t count = 0;
  for (wchar_t* next = terminated.data(); *next && count < numbers.size();) {
    // A minus counts only directly before a digit: "10 - 20" gives 10 and 20, but "10-20" gives 10
    // and -20.
    if (IsDigit(next[0]) || (next[0] == L'-' && IsDigit(next[1]))) {
      const wchar_t* const start = next;
      numbers[count++] = std::wcstol(start, &next, 0);
      if (next != start) continue;
    }
    ++next;
  }

  const auto [a, b, c, d] = numbers;
  switch (count) {
    case 2: return {a, b, a, b};
    case 3: return {a, b, a, c};
    case 4: return {a, b, c, d};
    // Covers one number and none, when a is still zero.
    default: return {a, a, a, a};
  }
}

TransformOptions ReadTransformOptions(const XMLNodeImpl* first, const XMLNodeImpl* second) {
  const Nodes nodes = {first, second};
  return {LookupCrop(nodes), LookupOption(nodes, kMirror, kMirrorChoices),
          LookupOption(nodes, kRotate, kRotateChoices)};
}

}  // namespace zd
