// The device classes that the soak runs, and what it turns over in each while it runs.
#pragma once

#include "interfaces/class_ids.h"
#include "interfaces/media_types.h"

#include <array>
#include <span>

namespace zd::soak {

enum class Role { Source, Renderer };

// A property and the values that it takes by turns. The last is the default, which is set again
// before the class is asked to run as it did at first.
struct Toggle {
  const wchar_t* key;
  std::array<const wchar_t*, 3> values;  // Unused places are null.
};

struct SoakClass {
  const char* name;
  CLSID id;
  Role role;
  // The device that it starts on. A channel of an AJA card plays or captures, and the first
  // DeckLink card's input is cabled to the second card's output.
  int32_t device;
  // How many devices from that one on its cycles use side by side. Finding the streaming devices
  // takes a tenth of a second at each creation, which a single client would spend a thousand times.
  int32_t lanes;
  std::span<const Toggle> toggles;
  // What a renderer is given; the first for a start.
  std::span<const uint32_t> formats = {};
  // Whether each object builds a system filter graph, which under Wine leaves an event behind.
  bool buildsFilterGraphs = false;
};

inline constexpr Toggle kDeckLinkSourceToggles[] = {
    {L"bmd.10bit", {L"true", L"false"}},
    {L"bmd.no_copy", {L"false", L"true"}},
    {L"bmd.autodetect_format", {L"true", L"false"}},
    {L"bmd.hw_time", {L"true", L"false"}},
    {L"vanc.capture_cc", {L"true", L"false"}},
    {L"audio.delay", {L"0.1", L"0"}},
    {L"timecode_format", {L"vitc", L"disabled", L"rp188-any"}},
};
inline constexpr Toggle kAjaSourceToggles[] = {
    {L"multiformat", {L"false", L"true"}},
};
inline constexpr Toggle kStreamingSourceToggles[] = {
    {L"encoding_preset", {L"youtube720", L"ipad", L"native"}},
    {L"audio_channels", {L"6", L"2"}},
    {L"h264_profile", {L"main", L"baseline", L"high"}},
};
inline constexpr Toggle kDirectShowSourceToggles[] = {
    {L"video.correct-fps", {L"true", L"false"}}, {L"video.correct-time", {L"false", L"true"}},
    {L"packer.dup_frames", {L"false", L"true"}}, {L"audio.delay", {L"0.1", L"0"}},
    {L"register-graph", {L"true", L"false"}},
};
inline constexpr Toggle kDeckLinkRendererToggles[] = {
    {L"output.10bit", {L"true", L"false"}},
    {L"experimental.direct_out", {L"true", L"false"}},
    {L"output.timecode", {L"false", L"true"}},
    {L"keying", {L"internal", L"disable"}},
};
inline constexpr Toggle kAjaRendererToggles[] = {
    {L"input.buffers", {L"2", L"0"}},
    {L"driver.buffers", {L"2", L"5", L"3"}},
    {L"vanc.enabled", {L"true", L"false"}},
    {L"mirror", {L"vert", L""}},
};

inline constexpr int32_t kStreamingDevices = 8;

inline constexpr uint32_t kRendererFormats[] = {eMVF_PAL, eMVF_HD720_50p, eMVF_HD1080_50i};

inline constexpr SoakClass kClasses[] = {
    {"DeckLink source", CLSID_ZDLiveBMD, Role::Source, 0, 1, kDeckLinkSourceToggles},
    {"AJA source", CLSID_ZDLiveAJA, Role::Source, 0, 1, kAjaSourceToggles},
    {"streaming source", CLSID_ZDLiveBMDS, Role::Source, 0, kStreamingDevices,
     kStreamingSourceToggles},
    {"DirectShow source", CLSID_ZDLiveDS, Role::Source, 0, 1, kDirectShowSourceToggles, {}, true},
    {"DeckLink renderer", CLSID_ZDRendererBMD, Role::Renderer, 1, 1, kDeckLinkRendererToggles,
     kRendererFormats},
    {"AJA renderer", CLSID_ZDRendererAJA, Role::Renderer, 1, 1, kAjaRendererToggles,
     kRendererFormats},
};

}  // namespace zd::soak
