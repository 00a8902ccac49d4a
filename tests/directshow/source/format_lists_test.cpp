/*
 * Checks which formats of a capture pin are offered to a client. One test lists the formats of
 * simulated devices through their first free output pin, and the other puts hand-made properties
 * straight to the accept functions. Both expect the packed pictures and MJPEG to pass and planar
 * pictures to be dropped, and sound to need whole samples of sixteen bits or more.
 */
#include "directshow/source/format_lists.h"
#include "directshow/toolkit/monikers.h"
#include "tests/directshow/support/simulated_devices.h"

namespace zd::test {
namespace {

using FormatLists = SimulatedDevices;

// Both at calls throw when the category has no device or the filter no free output, so a device
// must be plugged in first.
ComPtr<IPin> FirstPinOf(REFGUID category) {
  std::vector<DeviceEntry> devices;
  ComPtr<IBaseFilter> filter;
  ThrowIfFailed(GetAllFilters(category, devices));
  ThrowIfFailed(GetFilter(devices.at(0).moniker, filter));
  return FindPins(filter.Get(), kFreeOutputs).at(0);
}

TEST_F(FormatLists, ListOnlyWhatTheSinkTakes) {
  Plug(Camera(L"Cam", {VideoType({kNV12, 640, 480}), VideoType({kMJPG, 1280, 720}),
                       VideoType({kYV12, 640, 480}), VideoType({kYUY2, 640, 480})}));
  Plug(Microphone(L"Mic", {AudioType(8000), AudioType(48000, 2, 16), AudioType(44100, 2, -32),
                           AudioType(96000, 6, 24)}));

  std::vector<FourCC> fourccs;
  for (const VideoProps& props :
       ListVideoFormats(FirstPinOf(CLSID_VideoInputDeviceCategory).Get())) {
    fourccs.push_back(props.fourcc);
  }
  EXPECT_EQ(fourccs, (std::vector<FourCC>{kMJPG, kYUY2}));

  const auto audio = ListAudioFormats(FirstPinOf(CLSID_AudioInputDeviceCategory).Get());
  ASSERT_EQ(audio.size(), 2u);
  EXPECT_EQ(std::tie(audio[0].rate, audio[0].channels, audio[0].bits), std::tuple(48000, 2, 16));
  EXPECT_EQ(std::tie(audio[1].rate, audio[1].channels, audio[1].bits), std::tuple(96000, 6, 24));
}

TEST(FormatChoice, TakesPackedAndMjpegPicturesAndSoundOfSixteenBitsOrMore) {
  const VideoProps nv12{.fourcc = kNV12, .width = 640, .height = 480, .rowBytes = 640};
  const VideoProps uyvy{.fourcc = kUYVY, .width = 640, .height = 480, .rowBytes = 1280};
  const VideoProps mjpeg{.fourcc = kMJPG, .width = 640, .height = 480, .rowBytes = 1280};
  // Without a height or row size the same NV12 passes as an input format, so incomplete properties
  // are not refused.
  const VideoProps vague{.fourcc = kNV12, .width = 640};
  EXPECT_FALSE(IsVideoFormatAccepted(FormatListType::Input, &nv12));
  EXPECT_TRUE(IsVideoFormatAccepted(FormatListType::Input, &uyvy));
  EXPECT_TRUE(IsVideoFormatAccepted(FormatListType::Input, &mjpeg));
  EXPECT_TRUE(IsVideoFormatAccepted(FormatListType::Input, &vague));
  // The input rule does not hold for the Selected list, which takes the NV12 refused above.
  EXPECT_TRUE(IsVideoFormatAccepted(FormatListType::Selected, &nv12));

  const AudioProps eightBits{2, 48000, 8}, floats{2, 48000, kFloatBits}, whole{2, 48000, 16};
  EXPECT_FALSE(IsAudioFormatAccepted(FormatListType::Input, &eightBits));
  EXPECT_FALSE(IsAudioFormatAccepted(FormatListType::Input, &floats));
  EXPECT_TRUE(IsAudioFormatAccepted(FormatListType::Input, &whole));
  EXPECT_TRUE(IsAudioFormatAccepted(FormatListType::Input, nullptr));
}

}  // namespace
}  // namespace zd::test
