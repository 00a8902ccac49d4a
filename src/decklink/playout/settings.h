// The renderer's settings. A fallback holds only once a client has removed the setting: at first
// most have the values that PresetSettings writes.
#pragma once

#include "decklink/common/choices.h"

namespace zd::decklink::playout {

inline constexpr wchar_t kSettingsKey[] = L"Software\\Tarvelle\\Zandura\\ZDRenderer\\BMD";

// Read at creation.
inline constexpr Setting<bool> kSelectFirstCard{L"device.init_first", false};
inline constexpr Setting<int32_t> kQueuePriority{L"output.priority", 0};
inline constexpr Setting<int32_t> kPoolBuffers{L"max_buffers", 3};

// Read when the output opens.
inline constexpr Setting<bool> kLowDelay{L"experimental.low_delay", true};
inline constexpr Setting<bool> kDirectOutput{L"experimental.direct_out", false};
inline constexpr Setting<bool> kAudioThread{L"experimental.direct_audio_thread", false};
inline constexpr Setting<bool> kOwnBuffers{L"optimization.own_buffer", true};
inline constexpr Setting<bool> kTenBit{L"output.10bit", false};
inline constexpr Setting<bool> kTimeSync{L"output.time_sync", false};
inline constexpr Setting<int32_t> kOpeningFileBuffers{L"file.video_buffers", 0};
inline constexpr Setting<int32_t> kOpeningLiveBuffersMin{L"live.video_buffers_min", 0};
inline constexpr Setting<int32_t> kOpeningLiveBuffersMax{L"live.video_buffers_max", 0};
// Read when it closes.
inline constexpr Setting<bool> kPersistOnClose{kPersistConfig.key, false};

// Read for every frame.
inline constexpr Setting<int32_t> kFileBuffers{L"file.buffers", 0};
inline constexpr Setting<int32_t> kLiveBuffersMin{L"live.buffers_min", 0};
inline constexpr Setting<int32_t> kLiveBuffersMax{L"live.buffers_max", 0};
inline constexpr Setting<bool> kLendPictures{L"optimization.no_copy", true};
inline constexpr Setting<int32_t> kBypassWaitFrames{L"bypass.wait_frames", 0};
inline constexpr Setting<bool> kSendTimecode{L"output.timecode", true};
inline constexpr TextSetting kTimecodeFormat{L"timecode_format", L"auto"};
inline constexpr Setting<int32_t> kCaptionOutput{L"cc_output", 7};
inline constexpr Setting<int32_t> kCaptionLine{L"cc_line_sdi", 9};
inline constexpr Setting<int32_t> kCaptionOffset{L"cc_offset_dword", 0};
inline constexpr Setting<int32_t> kCopyVanc{L"output.copy_vanc", 0};
inline constexpr Setting<bool> kSendAncPackets{L"output.anc_packets", true};
inline constexpr std::wstring_view kStatNodeName = L"object::statistics.extended";

// The values of kCopyVanc. Any higher one counts as the last.
inline constexpr int32_t kCopyVancBeforeCaptions = 1;
inline constexpr int32_t kCopyVancAfterCaptions = 2;

void PresetSettings(XMLNodeImpl& root);

}  // namespace zd::decklink::playout
