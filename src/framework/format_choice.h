// The formats that a device object has been told of, and the effective format that follows.
#pragma once

#include "interfaces/format.h"

namespace zd {

// What ApplyVideoOverrides changed.
inline constexpr uint32_t kScanOverridden = 0x1;
inline constexpr uint32_t kAspectOverridden = 0x2;
inline constexpr uint32_t kAspectModeOverridden = 0x4;
inline constexpr uint32_t kRateOverridden = 0x8;
inline constexpr uint32_t kAlphaOverridden = 0x10;

// Relabels a picture with the fields that the overrides set; the pixels stay as they are.
uint32_t ApplyVideoOverrides(VideoProps& target, const VideoProps& overrides);

// In what the effective format differs from the frame's.
inline constexpr uint32_t kVideoDiffers = 0x1;
inline constexpr uint32_t kAudioDiffers = 0x2;

// The parts of a frame's format that are recorded as the input.
enum class FormatParts { Both, Video };

struct FormatChoice {
  // The stored formats. A list that stores none stands for the input.
  VideoProps& Video(FormatListType list);
  AudioProps& Audio(FormatListType list);

  // Parts that are no valid format leave the input as it was.
  void RecordInput(const AVProps& frame, FormatParts parts = FormatParts::Both);
  // Applies the overrides to the frame's own description, and answers the differences.
  uint32_t Resolve(AVProps& frame, AVProps& effective) const;

  VideoProps inputVideo;
  VideoProps selectedVideo;
  VideoProps conversion;
  AudioProps inputAudio;
  AudioProps selectedAudio;
};

// Whether two formats are one entry of a list. The channel mask does not count.
bool IsSameFormat(const VideoProps& a, const VideoProps& b);
bool IsSameFormat(const AudioProps& a, const AudioProps& b);

}  // namespace zd
