#include "decklink/common/timecode_format.h"

#include "foundation/text.h"
#include "foundation/video_format.h"

#include <algorithm>

namespace zd::decklink {
namespace {

using enum TimecodeFormat;

constexpr std::wstring_view kDisabled = L"disabled";
constexpr std::wstring_view kNames[] = {L"rp188-any",   L"vitc",      L"rp188-vitc", L"serial",
                                        L"rp188-vitc2", L"rp188-ltc", L"vitc-2"};
constexpr TimecodeFormat kFormats[std::size(kNames)] = {Rp188Any,   Vitc,     Rp188Vitc1, Serial,
                                                        Rp188Vitc2, Rp188Ltc, VitcField2};

const TimecodeFormat* FindFormat(std::wstring_view name) {
  const auto* found =
      std::ranges::find_if(kNames, [=](auto known) { return EqualsNoCase(name, known); });
  return found == std::end(kNames) ? nullptr : &kFormats[found - kNames];
}

}  // namespace

std::span<const TimecodeFormat> CaptureTimecodeFormats(std::wstring_view name) {
  if (EqualsNoCase(name, kDisabled)) return {};
  if (const TimecodeFormat* format = FindFormat(name)) return {format, 1};
  return kFormats;
}

std::optional<TimecodeFormat> OutputTimecodeFormat(std::wstring_view name, uint32_t videoFormat) {
  if (EqualsNoCase(name, kDisabled)) return std::nullopt;
  if (const TimecodeFormat* format = FindFormat(name); format && *format != Rp188Any)
    return *format;
  return FormatRow(videoFormat).formatClass == FormatClass::SD ? Vitc : Rp188Vitc1;
}

}  // namespace zd::decklink
