// The properties of the sink filter. Each is read when it is needed, so a change counts at once.
#pragma once

#include "proptree/attribute.h"
#include "proptree/setting.h"

namespace zd::sink_settings {

// In milliseconds: the size asked of audio buffers, and how far video may lag the audio clock.
inline constexpr Setting<int32_t> kAudioMaxDuration{L"audio.max-duration", 0};
inline constexpr Setting<int32_t> kVideoMaxLag{kAudioMaxDuration.key, 50};

inline constexpr Setting<bool> kAudioCorrectTime{L"audio.correct-time", true};
inline constexpr Setting<double> kAudioDelaySeconds{L"audio.delay", 0.0};
inline constexpr Setting<bool> kAudioDisabled{L"audio.disabled", false};
inline constexpr Setting<bool> kSeekAudio{L"seek-audio", true};

inline constexpr Setting<bool> kVideoCorrectTime{L"video.correct-time", true};
inline constexpr Setting<bool> kVideoCorrectFps{L"video.correct-fps", false};
inline constexpr Setting<bool> kVideoIgnoreTime{L"video.ignore-time", false};
inline constexpr Setting<bool> kAcceptMjpg{L"accept.mjpg", false};
inline constexpr Setting<FourCCValue> kInputFourcc{L"input-fcc"};

// "auto" is replaced with true or false when the filter first starts.
inline constexpr Setting<bool> kLiveInput{L"live_input", false};
inline constexpr TextSetting kLiveInputUndecided{kLiveInput.key, L"auto"};

// Only stored.
inline constexpr TextSetting kRateControl{L"rate_control", L"3"};
inline constexpr TextSetting kDefaultName{L"default_name", L"MSink"};
inline constexpr Setting<bool> kExternalAccess{L"external_access", true};

}  // namespace zd::sink_settings
