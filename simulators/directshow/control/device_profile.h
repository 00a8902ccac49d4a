// What a simulated capture device is like, and the common kinds of them.
#pragma once

#include "directshow/filter_base/enumerators.h"
#include "foundation/pixel_format.h"

#include <map>
#include <string>

namespace zd::sim::dshow {

struct DeviceProfile {
  std::wstring name;
  std::wstring path;  // The end of the moniker; made from the name when empty.
  GUID category = CLSID_VideoInputDeviceCategory;
  // The capabilities of each capture pin. The first is the format until another is set.
  std::vector<MediaTypeList> pins;
  // The connector types of a crossbar in front of the device; none for no crossbar.
  std::vector<LONG> lines;
  // More entries of the moniker's property bag.
  std::map<std::wstring, std::wstring> texts;
  std::wstring vendor;

  bool offersClock = true;
  bool takesSecondHeaderForm = true;
  bool bringsAllocator = false;
  bool deliversInPause = false;
  // Of the device's crystal against the graph's clock.
  double speed = 1;
};

inline constexpr int64_t kFrameTime = 400'000;
inline constexpr FourCC kDvVideo = MakeFourCC("dvsd");

MediaType VideoType(const ImageFormat& image, int64_t frameTime = kFrameTime);
MediaType AudioType(int32_t rate = 48000, int32_t channels = 2, int32_t bits = 16);

// YUY2 640 x 480, and 48 kHz stereo 16-bit. A braced list as a default argument would not outlive
// the call under the compiler we use.
DeviceProfile Camera(std::wstring name);
DeviceProfile Camera(std::wstring name, MediaTypeList formats);
DeviceProfile Microphone(std::wstring name);
DeviceProfile Microphone(std::wstring name, MediaTypeList formats);
// PAL, with stereo sound at 48 kHz in the same stream.
DeviceProfile DvCamcorder(std::wstring name);
// A transport stream with pictures of 1440 x 1080, and silence.
DeviceProfile HdvCamcorder(std::wstring name);

}  // namespace zd::sim::dshow
