// The properties of the DeckLink live source. docs/properties/decklink-capture.md says what each
// does.
#pragma once

#include "proptree/setting.h"

#include <cstdint>

namespace zd::decklink::capture {

inline constexpr Setting<bool> kInitDefault{L"live.init-default", false};
inline constexpr Setting<bool> kSyncEvents{L"on_event.sync", false};

inline constexpr Setting<bool> kAutodetectFormat{L"bmd.autodetect_format", false};
inline constexpr Setting<bool> kTenBit{L"bmd.10bit", false};
inline constexpr Setting<bool> kNoCopy{L"bmd.no_copy", true};
inline constexpr Setting<int32_t> kMaxAllocatedFrames{L"bmd.max_allocated_frames", 0};
// What a new object starts with; the fallback, no limit, is for a tree that has lost the property.
inline constexpr int32_t kInitialMaxAllocatedFrames = 64;

inline constexpr Setting<bool> kLockedVideo{L"bmd.locked_video", true};
inline constexpr Setting<bool> kCorrectDropped{L"bmd.correct_dropped", false};
inline constexpr Setting<double> kAudioDelaySeconds{L"audio.delay", 0};
inline constexpr Setting<bool> kNoVideoTest{L"debug.no_video_test", false};

inline constexpr Setting<bool> kHardwareTime{L"bmd.hw_time", false};
inline constexpr TextSetting kTimecodeFormat{L"timecode_format", L""};
inline constexpr Setting<bool> kDropFrameTimecode{L"drop_frame_tc", true};
// Takes the place of kDropFrameTimecode when present.
inline constexpr std::wstring_view kTimecodeDropFrameOverride = L"timecode.drop_frame";

inline constexpr Setting<bool> kCaptureVancLines{L"vanc.capture", false};
inline constexpr Setting<bool> kCaptureCaptions{L"vanc.capture_cc", false};
inline constexpr Setting<bool> kCapturePackets{L"vanc.capture_anc", false};
inline constexpr TextSetting kVancLines{L"vanc.lines", L""};
// Takes the place of kVancLines, for captions and packets, when present.
inline constexpr std::wstring_view kCaptionLines = L"vanc.lines_cc";

}  // namespace zd::decklink::capture
