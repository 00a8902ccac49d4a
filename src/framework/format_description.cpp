#include "framework/format_description.h"

#include "foundation/media_time.h"
#include "foundation/text.h"
#include "foundation/value_text.h"
#include "foundation/video_props.h"
#include "interfaces/device.h"

#include <algorithm>
#include <array>

namespace zd {
namespace {

constexpr wchar_t kNotSpecified[] = L"<Auto/Not Specified>";
constexpr wchar_t kNoVideo[] = L"<No Video>";
constexpr size_t kLongestVideoText = 127;

const wchar_t* ScanText(Scan scan) {
  constexpr std::array kTexts = {L"A", L"iT", L"iB", L"p", L"INV", L"OF", L"ER"};
  return kTexts[std::min<size_t>(static_cast<uint32_t>(scan), kTexts.size() - 1)];
}

}  // namespace

const wchar_t* FormatFlagName(uint32_t format) {
  switch (format & kFormatFlagsMask) {
    case kStereoSideBySide: return L"3D-HSbS";
    case kStereoTopBottom: return L"3D-HTnB";
    case kStereoSideBySide | kStereoFullSize: return L"3D-SbS";
    case kStereoTopBottom | kStereoFullSize: return L"3D-TnB";
    default: return L"";
  }
}

std::wstring FormatVideoDescription(const VideoProps& props) {
  const VideoProps full = Completed(props);
  if (FormatIndex(full.format) == eMVF_Disabled) return kNoVideo;
  if (!IsPropsValid(full, Validity::Complete)) return kNotSpecified;

  // Completing a full-size stereo format for the second time loses its size flag.
  const uint32_t stereo = props.format & kStereoPackingMask ? props.format : full.formatFlags;

  std::wstring text;
  if (stereo & kStereoPackingMask) text += Format(L"%ws ", FormatFlagName(stereo));
  if (full.format != eMVF_Custom) text += Format(L"%ws ", FormatRow(full.format).shortName);
  if (full.fourcc != 0) text += Format(L"%ws ", FourCCToText(full.fourcc));
  text += Format(L"%dx%d@%.2f", full.width, full.height, full.rate);
  if (full.scan != Scan::Auto) text += ScanText(props.scan);
  if (full.aspectX != 0 && full.aspectY != 0) text += Format(L" %d:%d", full.aspectX, full.aspectY);
  return text.substr(0, kLongestVideoText);
}

std::wstring FormatAudioDescription(const AudioProps& props) {
  if (props.channels < 0) return kNoAudio;
  if (!IsValidAudioProps(props)) return kNotSpecified;
  return Format(L"%d Hz, %d Ch, %d-bit%ws", props.rate, props.channels, std::abs(props.bits),
                props.bits == kFloatBits ? L" (float)" : L"");
}

}  // namespace zd
