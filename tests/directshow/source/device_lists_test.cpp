/*
 * Plugs simulated devices in and checks the names that UpdateDeviceList puts into the video and
 * audio lists of an XML tree, with their order, and the defaults it writes to the configuration.
 * Both trees are created anew for each test and kept between the calls to Listed within it.
 */
#include "directshow/source/device_lists.h"
#include "tests/directshow/support/simulated_devices.h"

namespace zd::test {
namespace {

constexpr wchar_t kCardPath[] = L"pci#card{44A8B5C7-13B6-4211-BD40-35B629D9E6DF}";

class DeviceLists : public SimulatedDevices {
 protected:
  Names Listed(std::wstring_view stream, const DeviceListSettings& settings = {}) {
    // Each call updates the same tree, so entries left from the call before would show up as extra
    // names.
    EXPECT_OK(UpdateDeviceList(*list_, *config_, settings));
    Names names;
    for (const auto& entry : list_->GetNode(stream)->Children()) {
      names.push_back(entry->Get(L"name", L""));
    }
    return names;
  }

  XMLNodePtr list_ = CreateNode(L"m-devices");
  XMLNodePtr config_ = CreateNode(L"ingrix-config");
};

TEST_F(DeviceLists, OfferNoneAndTheVideoDevicesSoundWithoutDevices) {
  EXPECT_EQ(Listed(L"video"), (Names{L"<None>"}));
  EXPECT_EQ(Listed(L"audio"), (Names{L"<From Video>", L"<None>"}));
}

TEST_F(DeviceLists, NameTwinsApartAndPutTheVideoDevicesSoundAfterTheOthers) {
  DeviceProfile twin = Camera(L"Cam");
  Plug(twin);
  // The same name at another path makes a second device, told apart by the number added to its
  // name.
  twin.path = L"usb#Cam#2";
  Plug(twin);
  Plug(Microphone(L"Mic"));
  EXPECT_EQ(Listed(L"video"), (Names{L"Cam", L"Cam (2)", L"<None>"}));
  EXPECT_EQ(Listed(L"audio"), (Names{L"Mic", L"<From Video>", L"<None>"}));
  EXPECT_TRUE(list_->GetNode(L"video")->GetChildAt(0)->HasAttribute(L"moniker"));
  // Entry 1 takes the video device's sound and is no device of its own, so it has no moniker.
  EXPECT_FALSE(list_->GetNode(L"audio")->GetChildAt(1)->HasAttribute(L"moniker"));
}

TEST_F(DeviceLists, PutTheSoundOfADvCamcorderFirst) {
  Plug(DvCamcorder(L"Camcorder"));
  Plug(Microphone(L"Mic"));
  EXPECT_EQ(Listed(L"audio"), (Names{L"<From Video>", L"Mic", L"<None>"}));
}

TEST_F(DeviceLists, LeaveOutCaptureCardsUnlessAskedAndCanMakeTheFirstTheDefault) {
  Plug({.name = L"Card", .path = kCardPath, .pins = {{VideoType({kUYVY, 720, 576})}}});
  Plug(Camera(L"Cam"));
  EXPECT_EQ(Listed(L"video"), (Names{L"Cam", L"<None>"}));
  // Without initDefault the configuration gets no video node.
  EXPECT_FALSE(config_->GetNode(L"video"));

  EXPECT_EQ(Listed(L"video", {.showDeckLink = true, .initDefault = true}),
            (Names{L"Card", L"Cam", L"<None>"}));
  EXPECT_EQ(config_->Get(L"video::name", L""), L"Card");
  EXPECT_EQ(config_->Get(L"audio::name", L""), L"<From Video>");
}

}  // namespace
}  // namespace zd::test
