/*
 * Turns the text attributes of a settings node into video or audio props. The small readers return
 * nothing for an absent attribute, and the two public functions then leave that prop as the caller
 * set it. For video the order counts: a named format is applied first, the single attributes are
 * laid over it, and the props are completed at the end from whatever then stands in them.
 */
#include "directshow/chain/format_node.h"

#include "foundation/text.h"
#include "foundation/value_text.h"
#include "foundation/video_format.h"
#include "foundation/video_props.h"

#include <algorithm>
#include <cwctype>
#include <span>

namespace zd {
namespace {

constexpr std::wstring_view kTrue = L"true";

// Takes the first key that the node has, so the order of the keys decides which spelling wins when
// both are there.
std::optional<std::wstring> FirstText(const XMLNodeImpl& node,
                                      std::initializer_list<std::wstring_view> keys) {
  for (const std::wstring_view key : keys) {
    if (auto text = node.FindText(key)) return text;
  }
  return std::nullopt;
}

// "true" stands for 1 where a number was expected.
std::optional<int64_t> ReadInteger(const XMLNodeImpl& node, std::wstring_view key) {
  const auto text = node.FindText(key);
  if (!text) return std::nullopt;
  const int64_t value = ParseInt64(*text).value;
  // Only a parse that gives 0 is compared with "true", so "TRUE" gives 1 while a plain "0" stays 0
  // and is still written to the prop.
  return value == 0 && EqualsNoCase(*text, kTrue) ? 1 : value;
}

std::optional<double> ReadDouble(const XMLNodeImpl& node, std::wstring_view key) {
  const auto text = node.FindText(key);
  if (!text) return std::nullopt;
  return EqualsNoCase(*text, kTrue) ? 1.0 : TextToDouble(*text);
}

// A view over a table of any length. An array does not deduce to a span, so callers of ReadChoice
// must name T themselves.
template <class T>
using Choices = std::span<const std::pair<std::wstring_view, T>>;

// The tiled layout, which has no flag of its own.
constexpr uint32_t kStereoTile = 0x1;

constexpr std::pair<std::wstring_view, Scan> kScans[] = {
    {L"auto", Scan::Auto},          {L"top", Scan::TopFirst},
    {L"bottom", Scan::BottomFirst}, {L"progressive", Scan::Progressive},
    {L"inverse", Scan::Inverse},    {L"field", Scan::Field}};

// Serves two attributes, "scale_type" and "keep-aspect", so it holds the words of both;
// "ignore-ar" and "none" both mean Stretch.
constexpr std::pair<std::wstring_view, AspectMode> kAspectModes[] = {
    {L"default", AspectMode::Auto},    {L"ignore-ar", AspectMode::Stretch},
    {L"letter-box", AspectMode::Fit},  {L"crop", AspectMode::Fill},
    {L"no-scale", AspectMode::Centre}, {L"none", AspectMode::Stretch}};

// The entry "none" is a value and not an absence: it overwrites the flags with 0, whereas an
// unknown name leaves them as they were.
constexpr std::pair<std::wstring_view, uint32_t> kStereoLayouts[] = {
    {L"", 0},
    {L"3D-HSbS", kStereoSideBySide},
    {L"3D-HTnB", kStereoTopBottom},
    {L"3D-SbS", kStereoSideBySide | kStereoFullSize},
    {L"3D-TnB", kStereoTopBottom | kStereoFullSize},
    {L"3D-Auto", kStereoAutoDetect},
    {L"3D-Tile", kStereoTile},
    {L"none", 0}};

// Absent text and a name outside the table give the same empty result, so an unknown word never
// changes a prop.
template <class T>
std::optional<T> ReadChoice(const std::optional<std::wstring>& text, Choices<T> choices) {
  if (!text) return std::nullopt;
  for (const auto& [name, value] : choices) {
    if (EqualsNoCase(*text, name)) return value;
  }
  return std::nullopt;
}

// Two numbers with one character between them, as in "16:9". Nothing without a digit.
std::optional<std::pair<int64_t, int64_t>> ReadPair(const std::wstring& text) {
  if (std::ranges::none_of(text, [](wchar_t c) { return std::iswdigit(c) != 0; })) {
    return std::nullopt;
  }
  const auto first = ParseInt64(text, Radix::Decimal);
  // In "16:9" the first number takes 2 characters, so the second is read from index 3, which gives
  // 16 and 9. For "16" the sum would be 3, past the end, where substr throws; the minimum holds it
  // at 2.
  const size_t next = std::min(first.length + 1, text.size());
  return std::pair(first.value,
                   ParseInt64(std::wstring_view(text).substr(next), Radix::Decimal).value);
}

// The format number is the row's index in the table, so the order of the rows matters. An unknown
// name gives 0, which is also the index of the first row.
uint32_t FormatByName(std::wstring_view name) {
  const auto table = VideoFormatTable();
  const auto found = std::ranges::find_if(table, [&](const VideoFormatRow& row) {
    return name == row.shortName || name == row.enumName;
  });
  return found == table.end() ? 0 : static_cast<uint32_t>(found - table.begin());
}

}  // namespace

void ReadVideoProps(const XMLNodeImpl& node, VideoProps& props, FormatName name) {
  if (name == FormatName::Read) {
    if (const auto format = node.FindText(L"video_format")) {
      props.format = FormatByName(*format);
      // This must come before the single attributes are read, so that a width or rate given beside
      // the format name has the last word.
      CompleteVideoProps(props, Blanking::With);
    }
  }
  if (const auto width = ReadInteger(node, L"width")) props.width = static_cast<int32_t>(*width);
  if (const auto height = ReadInteger(node, L"height"))
    props.height = static_cast<int32_t>(*height);
  if (const auto rate = ReadDouble(node, L"rate")) props.rate = *rate;
  if (const auto pixels = FirstText(node, {L"pixel_format", L"colorspace"})) {
    props.fourcc = PixelFormatFromName(*pixels);
  }
  if (const auto aspect = FirstText(node, {L"aspect_ratio", L"aspect-ratio"})) {
    if (const auto pair = ReadPair(*aspect)) {
      props.aspectX = static_cast<int16_t>(pair->first);
      props.aspectY = static_cast<int16_t>(pair->second);
    }
  }
  if (const auto scan = ReadChoice<Scan>(node.FindText(L"interlace"), kScans)) props.scan = *scan;
  const auto mode =
      ReadChoice<AspectMode>(FirstText(node, {L"scale_type", L"keep-aspect"}), kAspectModes);
  if (mode) props.aspectMode = *mode;
  const auto stereo = ReadChoice<uint32_t>(node.FindText(L"format_3d"), kStereoLayouts);
  if (stereo) props.formatFlags = *stereo;

  // A row length from before may not fit the new width or pixel format, so it is cleared before
  // the props are completed.
  props.rowBytes = 0;
  CompleteVideoProps(props);
}

void ReadAudioProps(const XMLNodeImpl& node, AudioProps& props) {
  if (const auto channels = ReadInteger(node, L"channels"))
    props.channels = static_cast<int32_t>(*channels);
  if (const auto rate = ReadInteger(node, L"rate")) props.rate = static_cast<int32_t>(*rate);
  if (const auto bits = ReadInteger(node, L"bits")) props.bits = static_cast<int32_t>(*bits);
}

}  // namespace zd
