/*
 * Builds an SDK frame from a decoder's output sample, joining the decoder's picture size with what
 * the input signal says about scan, aspect and rate. The sample's buffer is checked against the
 * decoded size first; then the properties and times are worked out, the frame is created from the
 * bytes, and both are set on it.
 */
#include "bmdstreaming/decoded_frame.h"

#include "bmdstreaming/samples.h"
#include "foundation/video_props.h"

#include <mfapi.h>

#include <algorithm>

namespace zd::streaming {
namespace {

// A longer duration is a jump in the stream's times, and counts as not stated.
constexpr int64_t kLongestFrame = kTicksPerSecond;

FrameTimes TimesOf(IMFSample& sample) {
  LONGLONG start = 0;
  LONGLONG duration = 0;
  sample.GetSampleTime(&start);
  sample.GetSampleDuration(&duration);
  // A sample of 400,000 ticks (40 ms) keeps its duration, while one of three seconds gets 0, so
  // that its stop equals its start.
  if (duration < 0 || duration > kLongestFrame) duration = 0;
  const bool broken = MFGetAttributeUINT32(&sample, MFSampleExtension_Discontinuity, FALSE);
  return {.start = start,
          .stop = start + duration,
          .flags = broken ? kLiveFrame | kStreamBreak : kLiveFrame};
}

AVProps PropsOf(VideoProps picture, VideoFormatIndex input) {
  const VideoProps signal = VideoPropsFromFormat(input);
  // Without a complete signal format the decoder's own properties go out unchanged, and the signal
  // is not marked as locked.
  if (!IsPropsValid(signal, Validity::Complete)) return {.video = picture};

  picture.scan = signal.scan;
  picture.aspectX = signal.aspectX;
  picture.aspectY = signal.aspectY;
  picture.rate = signal.rate;
  // The height of a planar picture also says where its chroma is.
  if (IsPackedVideoProps(picture)) picture.height = std::min(picture.height, signal.height);
  // Guessed last, from the scan, rate and height that were just settled.
  picture.format = PropsGuessFormat(picture, Blanking::Without);
  return {.video = picture, .signalLocked = 1};
}

}  // namespace

ComPtr<IMFrame_I> FrameFromSample(ISdkService& service, const VideoProps& decoded,
                                  IMFSample& sample, VideoFormatIndex input) {
  const LockedSample picture(sample);
  // Measured with the decoded height and not the cropped one, since the buffer holds the full
  // coded picture.
  if (picture.Bytes().empty() || std::ssize(picture.Bytes()) < PictureBytes(decoded)) {
    return nullptr;
  }

  const AVProps props = PropsOf(decoded, input);
  const FrameTimes times = TimesOf(sample);
  ComPtr<IUnknown> created;
  service.CreateFrameFromBytes(&props.video, picture.Bytes().data(), nullptr, nullptr,
                               created.Put(), nullptr);
  const auto frame = created.As<IMFrame_I>();
  // A frame that refuses its times or properties is dropped, so the caller gets a fully described
  // frame or none.
  if (!frame || FAILED(frame->SetTimes(&times)) || FAILED(frame->SetAVProps(&props, 0))) {
    return nullptr;
  }
  return frame;
}

}  // namespace zd::streaming
