// The lists of capture devices that a DirectShow live source offers its clients: the system's
// video and audio devices under unique names, and the entries that choose no device or the video
// device's own sound.
#pragma once

#include "proptree/node.h"

namespace zd {

inline constexpr std::wstring_view kNoDevice = L"<None>";
inline constexpr std::wstring_view kSoundOfVideo = L"<From Video>";

struct DeviceListSettings {
  static constexpr TextSetting kShowHiddenVideo{L"v_sources.video_in", L"false"};
  static constexpr TextSetting kShowHiddenAudio{L"v_sources.audio_in", L"false"};
  static constexpr Setting<bool> kShowDeckLink{L"directshow.show_blackmagic", false};
  // Puts the first entry of each list into the configuration, for the next start to select.
  static constexpr Setting<bool> kInitDefault{L"live.init-default", false};

  bool showHiddenVideo = false;
  bool showHiddenAudio = false;
  bool showDeckLink = false;
  bool initDefault = false;

  static DeviceListSettings Read(const XMLNodeImpl& props);
};

// Replaces the "video" and "audio" lists of the node with one "device" entry per device ("name",
// and "moniker" for a real one). An enumeration that fails ends the rebuild with its error.
HRESULT UpdateDeviceList(XMLNodeImpl& list, XMLNodeImpl& config,
                         const DeviceListSettings& settings);

}  // namespace zd
