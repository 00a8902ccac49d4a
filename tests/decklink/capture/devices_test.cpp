/*
 * Checks how a source lists the simulated cards, picks one, moves between them and remembers
 * settings for them. Choices enter through device indexes, property strings or configuration XML,
 * and the effect is read from the card's configured values, its call log and the registry. Install
 * replaces the set of cards, and Recreate makes a new source where settings are to be read at
 * creation. Stored settings belong to a card's model name, so a newly installed card of the same
 * name takes them up.
 */
#include "decklink/common/input_config.h"
#include "foundation/text.h"
#include "interfaces/deck_control.h"
#include "platform/com/registry_key.h"
#include "proptree/xml_reader.h"
#include "tests/decklink/capture/capture_fixture.h"

#include <vfwmsgs.h>

namespace zd::test {
namespace {

using enum DisplayMode;
using decklink::ConfigItem;

class CaptureDevices : public CaptureTest {
 protected:
  // Differs from the default card in name, id and connectors, so a test can tell from any of these
  // which card is in use.
  static sim::CardProfile HdmiCard() {
    sim::CardProfile card{.modelName = L"Other"};
    card.attributes[decklink::Attribute::PersistentId] = 7;
    card.attributes[decklink::Attribute::VideoInputs] = decklink::kVideoHdmi;
    return card;
  }

  // Reads the registry directly instead of asking the source, which shows that a setting was
  // really written. The key is the card's model name below the live settings key.
  static std::optional<std::wstring> Stored(const wchar_t* card, const wchar_t* value) {
    RegistryKey key;
    key.Open(HKEY_CURRENT_USER, Format(L"%ws\\%ws", decklink::kLiveSettingsKey, card));
    return key.ReadText(value);
  }

  // The device list and the configuration.
  std::pair<XMLNodePtr, XMLNodePtr> Trees() const {
    Bstr devices, config;
    source.As<IMDevice_I>()->GetDeviceListXml(devices.Put(), config.Put());
    // The parsed text fills these root nodes, so the paths in the tests start below them, as in
    // video::name.
    const std::pair trees(CreateNode(L"devices"), CreateNode(L"config"));
    ParseXML(*trees.first, devices.View());
    ParseXML(*trees.second, config.View());
    return trees;
  }

  // Takes an XML fragment together with the path of the node it applies to, whereas SetConfig
  // takes property strings; both reach the same device settings through different interfaces.
  HRESULT Configure(const wchar_t* path, const wchar_t* xml) const {
    return source.As<IMDevice_I>()->SetDeviceListConfig(Bstr(path).Get(), Bstr(xml).Get(), nullptr);
  }
  HRESULT SetConfig(const wchar_t* config, const wchar_t* props) const {
    return source.As<IZDDevice>()->SetDeviceConfig(Bstr(config).Get(), Bstr(props).Get());
  }
};

TEST_F(CaptureDevices, ListsTheCardsWithInputsAndSelectsTheFirstFreeOne) {
  sim::CardProfile outputOnly;
  outputOnly.attributes.erase(decklink::Attribute::VideoInputs);
  // The first card is busy, the second has no inputs and the third is free. The second is left out
  // and takes no index, so the free card is listed at 1, with a suffix because its name repeats.
  Install({{.busy = decklink::kCaptureBusy | decklink::kPlaybackBusy}, outputOnly, {}});

  EXPECT_EQ(source.Devices(), (Texts{L"Simulated Card", L"Simulated Card (2)"}));
  EXPECT_EQ(source.Devices(DeviceType::Audio), (Texts{kAudioFromVideo, kNoAudio}));
  EXPECT_EQ(source.CurrentDevice(), 1);
  const auto device = source.As<IZDDevice>();
  // Index 0 is the busy card and reports 1; index 1 is the card this source has selected and
  // reports that instead.
  for (const auto& [index, expected] : {std::pair(0, 1), std::pair(1, kDeviceCurrent)}) {
    int32_t busy = 0;
    EXPECT_OK(device->GetDeviceAt(DeviceType::Video, index, nullptr, &busy));
    EXPECT_EQ(busy, expected);
  }
  for (const DeviceType type : {DeviceType::Video, DeviceType::Audio}) {
    // Both lists have two entries, so -1 and 2 are the nearest indexes outside on either side.
    for (const int32_t index : {-1, 2}) {
      EXPECT_HR(device->GetDeviceAt(type, index, nullptr, nullptr), kErrorInvalidIndex);
      EXPECT_HR(source.SetDevice(index, type), kErrorInvalidIndex);
    }
  }

  const auto [devices, config] = Trees();
  const XMLNodePtr second = devices->GetNode(L"video")->GetChildAt(1);
  EXPECT_EQ(second->FindText(L"index"), L"1");
  EXPECT_EQ(second->FindText(L"line-in::name"), L"SDI Video & SDI Audio");
  EXPECT_EQ(second->FindText(L"audio::device::name"), L"<Simulated Card Audio>");
  EXPECT_EQ(config->FindText(L"video::name"), L"Simulated Card (2)");
  EXPECT_EQ(source.GetInt(L"device_id"), 0x51D0);

  ComPtr<IUnknown> object;
  ASSERT_OK(device->GetDeviceObject(DeviceType::Video, object.Put()));
  EXPECT_TRUE(object.As<IDeckLinkInput>());
  const auto serves = [&](const wchar_t* path) {
    return source.As<IMDevice_I>()->CheckDeviceList(nullptr, nullptr, Bstr(path).Get());
  };
  EXPECT_OK(serves(L"@device:pnp:\\\\?\\DeckLink#AVStream#1"));
  // S_FALSE is a success code too, so a caller has to compare the result with S_OK instead of
  // testing for failure.
  EXPECT_HR(serves(nullptr), S_FALSE);
}

TEST_F(CaptureDevices, WithoutACardItIsCreatedButRefusesToStart) {
  Install({});
  ComPtr<IUnknown> object;
  ComPtr<IMFrame_I> frame;
  EXPECT_EQ(source.CurrentDevice(), -1);
  // Creation succeeds with an empty card list, and the calls that need a card then fail with codes
  // of their own. Properties can still be set, as the end of this block shows.
  EXPECT_HR(StartObject(), E_UNEXPECTED);
  EXPECT_HR(source.TryRead(kNoReader, frame), kErrorNoDevice);
  EXPECT_HR(source.As<IZDDevice>()->GetDeviceObject({}, object.Put()), VFW_E_WRONG_STATE);
  EXPECT_HR(source.As<IMObject_I>()->GetInnerObject(nullptr, object.Put()), E_NOINTERFACE);
  EXPECT_HR(source.As<IMDeckControl>()->Play(nullptr), E_NOINTERFACE);
  EXPECT_HR(ChooseInput(eMVF_PAL), VFW_E_TYPE_NOT_ACCEPTED);
  EXPECT_OK(source.Set(L"line-in", L"sdi"));
  EXPECT_OK(source.Set(L"", L"a=1"));

  // A missing driver differs from an empty card list: here creation itself fails and passes the
  // driver's code on. The failure is planted for one call.
  driver->Log().Fail("Iterator.Create", {.result = REGDB_E_CLASSNOTREG, .times = 1});
  EXPECT_HR(CoCreate(CLSID_ZDLiveBMD, object), REGDB_E_CLASSNOTREG);
}

TEST_F(CaptureDevices, StartsFromItsStoredSettings) {
  EXPECT_EQ(source.Get(L"bmd.max_allocated_frames"), L"64");
  EXPECT_EQ(source.Get(L"events.use_window"), L"false");
  EXPECT_EQ(source.Get(L"object::events.use_window"), L"false");
  EXPECT_OK(source.Set(L"bmd.10bit", L"true"));
  // Setting the same text again gives S_FALSE. The comparison goes by characters and not by
  // meaning, so TRUE after true counts as a change.
  EXPECT_HR(source.Set(L"bmd.10bit", L"true"), S_FALSE);
  EXPECT_OK(source.Set(L"bmd.10bit", L"TRUE"));

  core.SeedSettings(decklink::kLiveSettingsKey, L"bmd.no_copy='false' live.init-default='true'");
  // Settings are read when a source is created, so the one that exists already would not show the
  // seeded values.
  Recreate();
  Start();
  // With bmd.no_copy off, the source gives the card no allocator of its own.
  EXPECT_FALSE(Input().State().hasAllocator);
  EXPECT_EQ(Trees().second->FindText(L"video::index"), L"0");
}

TEST_F(CaptureDevices, LineAndFormatApplyAtOnceAndAreRememberedForTheCard) {
  Start(Hd720p60);
  EXPECT_EQ(Stored(L"Simulated Card", L"format"), L"auto");
  Log().Clear();
  ASSERT_OK(source.Set(L"line-in", L"hdmi_aes"));
  // The streams stop before the connectors change and start afterwards. A line stands for a video
  // and an audio connector, hence two SetInt calls.
  EXPECT_EQ(Log().Order({"Input.StopStreams", "Configuration.SetInt", "Input.StartStreams"}),
            (std::vector<std::string>{"Input.StopStreams", "Configuration.SetInt",
                                      "Configuration.SetInt", "Input.StartStreams"}));
  ASSERT_OK(ChooseInput(eMVF_HD720_60p));
  // A chosen format is enabled with flags 0, that is without detection.
  EXPECT_EQ(Enables().back(), Enabled(Hd720p60, PixelFormat::Yuv8, 0));
  EXPECT_EQ(Next().props.video.format, eMVF_HD720_60p);
  EXPECT_EQ(Stored(L"Simulated Card", L"line-in"), L"hdmi_aes");
  EXPECT_EQ(Stored(L"Simulated Card", L"format"), L"HD720-60p");

  // A new card with the same model name finds the line and format stored above. Its single enable
  // already has the fixed format, so nothing is detected first.
  Install({sim::CardProfile{}});
  Start(Hd720p60);
  EXPECT_EQ(source.Get(L"line-in"), L"hdmi_aes");
  EXPECT_EQ(Card().Configured(ConfigItem::VideoInput), decklink::kVideoHdmi);
  EXPECT_EQ(Card().Configured(ConfigItem::AudioInput), decklink::kAudioAes);
  EXPECT_EQ(Enables(), Calls{Enabled(Hd720p60, PixelFormat::Yuv8, 0)});
}

TEST_F(CaptureDevices, EveryWayOfChoosingACardMovesTheCaptureAndItsOptions) {
  // Three routes to the same card: by index, by an XML node and by a property string.
  const std::function<HRESULT()> ways[] = {
      [&] { return source.SetDevice(1); },
      [&] { return Configure(L"video", L"<device name='Other'/>"); },
      [&] { return SetConfig(L"video::name='Other'", nullptr); },
  };
  for (const auto& choose : ways) {
    Install({{}, HdmiCard()});
    Start();
    ASSERT_OK(choose());
    // The old card has to stop, and the new one runs without another start; its first picture,
    // number 0, must not be lost.
    EXPECT_EQ(Input(0).State(), kIdle);
    EXPECT_EQ(PictureNumber(Next(1)), 0u);
    EXPECT_EQ(source.CurrentDevice(), 1);
    EXPECT_EQ(source.GetInt(L"device_id"), 7);
    EXPECT_EQ(source.Options(L"line-in"), (Texts{L"hdmi", L"hdmi_aes"}));
    EXPECT_EQ(Trees().second->FindText(L"video::name"), L"Other");

    Log(1).Clear();
    // Choosing the current card again may return a different success code, so any is accepted.
    // What counts is that nothing is enabled anew and picture 1 follows picture 0.
    EXPECT_TRUE(SUCCEEDED(choose()));
    EXPECT_EQ(Enables(1), Calls{});
    EXPECT_EQ(PictureNumber(Next(1)), 1u);
  }
  EXPECT_HR(Configure(L"video", L"<device name='Missing'/>"), E_INVALIDARG);
  EXPECT_HR(SetConfig(L"video::name='Missing'", nullptr), kErrorFileNotFound);
  // Any audio device name is accepted, and none of these three calls stops the running capture.
  EXPECT_OK(Configure(L"audio", L"<device name='Any'/>"));
  EXPECT_EQ(Input(1).State(), kRunning);
}

TEST_F(CaptureDevices, ALineThatIsAskedForReachesTheCard) {
  // Stores another line for this card first, so the test shows that a line given along with the
  // device wins over the stored one.
  decklink::SaveInputConfig(L"Other", L"hdmi", decklink::FormatChoice::Automatic, {});
  Install({{}, HdmiCard()});
  ASSERT_OK(source.SetDevice(1, DeviceType::Video, L"line-in='hdmi_aes'"));
  EXPECT_EQ(source.Get(L"line-in"), L"hdmi_aes");
  EXPECT_EQ(Card(1).Configured(ConfigItem::AudioInput), decklink::kAudioAes);
  EXPECT_EQ(Input(1).State(), kIdle);

  // The device stays the same, hence S_FALSE, but the line in the properties is still applied.
  EXPECT_HR(source.SetDevice(1, DeviceType::Video, L"line-in='hdmi'"), S_FALSE);
  EXPECT_EQ(Card(1).Configured(ConfigItem::AudioInput), decklink::kAudioEmbedded);
  ASSERT_OK(SetConfig(nullptr, L"line-in='hdmi_aes'"));
  EXPECT_EQ(Card(1).Configured(ConfigItem::AudioInput), decklink::kAudioAes);
  // Unlike the SetDevice call above, which left the input idle, the configuration call leaves it
  // running.
  EXPECT_EQ(Input(1).State(), kRunning);

  ASSERT_OK(
      Configure(L"video::line-in", L"<line-in name='x' bmd-id-2='0x6169636E' bmd-int-2='1'/>"));
  // The line before was hdmi_aes, and the name x is none of the lines used here; the change to
  // embedded audio comes from the numeric attributes.
  EXPECT_EQ(Card(1).Configured(ConfigItem::AudioInput), decklink::kAudioEmbedded);
}

TEST_F(CaptureDevices, ACloseWritesTheDriversPreferencesOnlyOnRequest) {
  const auto writes = [&] { return Log().Count("Configuration.WriteConfigurationToPreferences"); };
  Close();
  EXPECT_EQ(writes(), 0);
  // Removing the property is what brings the write about: when it is absent, the next close stores
  // the preferences once.
  source.As<IZDProps>()->RemoveProperty(Bstr(L"bmd.persist_config").Get());
  Close();
  EXPECT_EQ(writes(), 1);
}

}  // namespace
}  // namespace zd::test
