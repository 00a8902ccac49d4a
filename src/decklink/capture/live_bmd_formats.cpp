#include "decklink/capture/live_bmd.h"
#include "decklink/capture/settings.h"
#include "decklink/common/format_maps.h"
#include "foundation/video_props.h"

#include <vfwmsgs.h>

namespace zd::decklink::capture {

using enum FormatListType;

HRESULT CCoZDLiveBMD::SetVideoFormat(FormatListType list, const VideoProps* props) try {
  if (list != Input) return IMFormatImpl::SetVideoFormat(list, props);

  std::scoped_lock lock(ObjectLock());
  const bool wasStarted = IsStarted();
  const bool automatic = !props || !IsPropsValid(*props, Validity::Complete);
  const bool wasAutomatic = autoFormat_.exchange(automatic);
  const HRESULT result = SetInputFormat(props, automatic != wasAutomatic);
  if (FAILED(result)) {
    autoFormat_ = wasAutomatic;
    if (wasStarted) StartCapture();
  }
  return result;
}
CATCH_RETURN()

HRESULT CCoZDLiveBMD::SetInputFormat(const VideoProps* props, bool detectionChanged) {
  // A card that runs in 10 bits records v210 as its input, which no entry of the list equals.
  const VideoProps current = GetVideoPropsSlot(Input);
  RETURN_HR_IF(S_FALSE, IsStarted() && pixelFormat_ == PixelFormat::Yuv10 && props &&
                            props->format == current.format);

  const HRESULT result = IMFormatImpl::SetVideoFormat(Input, props);
  if (result == S_FALSE && detectionChanged && !ApplyVideoFormat(Input, current)) {
    return VFW_E_TYPE_NOT_ACCEPTED;
  }
  return result;
}

// For the input list this runs within SetVideoFormat, under the object lock.
bool CCoZDLiveBMD::ApplyVideoFormat(FormatListType list, const VideoProps& props) {
  if (list != Input || !IsStarted() || FollowsSignal()) return true;
  StopCapture();
  // A last frame of the old format may have recorded itself over the choice.
  SetVideoPropsSlot(Input, props);
  return SUCCEEDED(StartCapture());
}

bool CCoZDLiveBMD::FollowsSignal() const {
  return detectedMode_ != DisplayMode::None && Props().Get(kAutodetectFormat);
}

bool CCoZDLiveBMD::IsVideoFormatAccepted(FormatListType list, const VideoProps& props) {
  if (list != Input) return true;
  const auto input = cards_.Input();
  if (!input) return false;
  if (!IsPropsValid(props, Validity::Complete) &&
      HasFlag(input.Get(), Attribute::FormatDetection)) {
    return true;
  }

  const DisplayMode mode = DisplayModeFromFormat(props.format);
  if ((props.format & kFormatFlagsMask) || (FollowsSignal() && mode != detectedMode_)) return false;

  const PixelFormat pixels = props.fourcc ? PixelFormatFromFourcc(props.fourcc) : PixelFormat::Yuv8;
  ModeSupport support = ModeSupport::No;
  input->DoesSupportVideoMode(mode, pixels, 0, &support);
  return support != ModeSupport::No;
}

bool CCoZDLiveBMD::IsAudioFormatAccepted(FormatListType list, const AudioProps& props) {
  return list != Input || IsAudioFormatSupported(cards_.Card(), props);
}

}  // namespace zd::decklink::capture
