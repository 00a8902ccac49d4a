/*
 * Works out how a frame is described and which format is wanted from it. Resolve first relabels
 * the frame with the conversion overrides, then lays the selected video and audio over the result
 * to get the effective format, and reports which of the two differ. RecordInput keeps the last
 * valid input beside these choices.
 */
#include "framework/format_choice.h"

#include "foundation/media_time.h"
#include "foundation/video_props.h"

namespace zd {
namespace {

// Whether the override applies.
bool OverrideScan(VideoProps& target, Scan scan) {
  constexpr double kFastestInterlacedRate = 35.0;

  if (scan == Scan::Auto || scan == Scan::Progressive) return false;
  if (scan == Scan::Inverse) {
    if (target.scan == Scan::TopFirst) {
      target.scan = Scan::BottomFirst;
    } else if (target.scan == Scan::BottomFirst) {
      target.scan = Scan::TopFirst;
    }
  } else if (scan == Scan::Field) {
    target.scan = Scan::TopFirst;
  } else if (target.rate < kFastestInterlacedRate) {
    target.scan = scan;
  } else {
    return false;
  }
  return true;
}

bool Is32BitRgb(FourCC code) { return code == kRGB32 || code == kARGB32; }

AudioProps OverlayAudio(AudioProps audio, const AudioProps& selected) {
  // Zero stands for not selected: 2 channels selected over 6 channels, 48000 and 16 bits give 2
  // channels, 48000 and 16 bits.
  if (selected.channels != 0) audio.channels = selected.channels;
  if (selected.bits != 0) audio.bits = selected.bits;
  if (selected.rate > 0) audio.rate = selected.rate;
  if (selected.channelMask != 0) audio.channelMask = selected.channelMask;
  return audio;
}

}  // namespace

uint32_t ApplyVideoOverrides(VideoProps& target, const VideoProps& overrides) {
  uint32_t changes = 0;
  // Runs before the rate override, so the interlaced limit is tested against the rate that the
  // picture came with, not the one it is about to get.
  if (OverrideScan(target, overrides.scan)) {
    target.format = eMVF_Custom;
    changes |= kScanOverridden;
  }
  if (overrides.aspectX != 0 && overrides.aspectY != 0) {
    target.aspectX = overrides.aspectX;
    target.aspectY = overrides.aspectY;
    changes |= kAspectOverridden;
  }
  if (overrides.aspectMode != AspectMode::Auto) {
    target.aspectMode = overrides.aspectMode;
    changes |= kAspectModeOverridden;
  }
  if (overrides.rate != 0) {
    target.rate = overrides.rate;
    target.format = eMVF_Custom;
    changes |= kRateOverridden;
  }
  // Both sides have to be 32-bit RGB, so this only switches between kRGB32 and kARGB32 and leaves
  // every other pixel layout alone.
  if (Is32BitRgb(overrides.fourcc) && Is32BitRgb(target.fourcc)) {
    target.fourcc = overrides.fourcc;
    changes |= kAlphaOverridden;
  }
  return changes;
}

VideoProps& FormatChoice::Video(FormatListType list) {
  if (list == FormatListType::Conversion) return conversion;
  return list == FormatListType::Selected ? selectedVideo : inputVideo;
}

AudioProps& FormatChoice::Audio(FormatListType list) {
  return list == FormatListType::Selected ? selectedAudio : inputAudio;
}

void FormatChoice::RecordInput(const AVProps& frame, FormatParts parts) {
  // Video and audio are judged separately, so a frame with bad audio can still update the video.
  if (IsPropsValid(frame.video, Validity::Complete)) inputVideo = frame.video;
  if (parts == FormatParts::Both && IsValidAudioProps(frame.audio)) inputAudio = frame.audio;
}

uint32_t FormatChoice::Resolve(AVProps& frame, AVProps& effective) const {
  ApplyVideoOverrides(frame.video, conversion);

  VideoProps video = frame.video;
  if (IsPropsValid(selectedVideo, Validity::AnythingSet) || selectedVideo.format == eMVF_Disabled) {
    video = MergeVideoProps(selectedVideo, video);
  }
  // For a Field conversion the frame itself was labelled TopFirst above, but the effective picture
  // is Progressive, whatever scan was selected.
  if (conversion.scan == Scan::Field) video.scan = Scan::Progressive;
  const AudioProps audio = OverlayAudio(frame.audio, selectedAudio);

  uint32_t differences = 0;
  if (video != frame.video && !VideoPropsEqual(video, frame.video)) differences |= kVideoDiffers;
  // A channel mask that alone differs raises no flag, though the effective audio still carries the
  // selected mask.
  if (!IsSameFormat(audio, frame.audio)) differences |= kAudioDiffers;

  // Copies the whole frame first, so that anything besides video and audio carries over unchanged.
  effective = frame;
  effective.video = video;
  effective.audio = audio;
  return differences;
}

bool IsSameFormat(const VideoProps& a, const VideoProps& b) {
  // The disabled format has no fields of its own to tell it from one that is not specified.
  if (a.format == eMVF_Disabled || b.format == eMVF_Disabled) return a.format == b.format;
  return VideoPropsEqual(a, b);
}

bool IsSameFormat(const AudioProps& a, const AudioProps& b) {
  return a.channels == b.channels && a.rate == b.rate && a.bits == b.bits;
}

}  // namespace zd
