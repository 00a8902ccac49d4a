// Listing, describing and configuring cards.
#include "decklink/common/card_descriptions.h"
#include "decklink/common/card_list.h"
#include "decklink/common/choices.h"
#include "interfaces/results.h"
#include "platform/decklink/loader.h"
#include "proptree/descriptions.h"
#include "simulators/decklink/control/control.h"
#include "tests/support/results.h"

namespace zd::decklink {
namespace {

using sim::ArgumentList;
using sim::CardProfile;
using Texts = std::vector<std::wstring>;

// Gives each test one simulated card, reached as a program would reach it, through the loader and
// its iterator. Tests change the card through control_, call the functions under test with Card(),
// and look at the results in root_ or in the card's own state and call log. The destructor
// releases card_ first and then expects no references, so a function that keeps or leaks an
// interface fails whichever test called it.
class Cards : public testing::Test {
 protected:
  Cards() {
    driver_->Install({{}}, sim::Pace::Stepped);
    control_ = &driver_->Card(0);
    ComPtr<IDeckLinkIterator> iterator;
    ThrowIfFailed(CreateDeckLinkIterator(iterator.Put()));
    iterator->Next(card_.Put());
  }
  ~Cards() override {
    card_.Reset();
    EXPECT_EQ(control_->References(), 0);
  }

  IUnknown* Card() const { return card_.Get(); }
  void Set(Attribute attribute, int64_t value) const {
    control_->Change([&](CardProfile& profile) { profile.attributes[attribute] = value; });
  }
  // Removals add up and last for the rest of the test.
  void Remove(REFIID id) const {
    control_->Change([&](CardProfile& profile) { profile.missingInterfaces.push_back(id); });
  }
  // Gives each option as "name: text" in the order of the nodes, which matters because the first
  // one is the default.
  Texts LineInOptions() const {
    Texts options;
    for (const XMLNodePtr& option : root_->GetNode(L"attributes_info::line-in")->Children()) {
      options.push_back(option->GetName() + L": " + option->GetText());
    }
    return options;
  }
  // The node is new on each call, so nothing from an earlier choice carries over except what the
  // card itself has kept.
  HRESULT Choose(std::initializer_list<std::pair<const wchar_t*, AttributeValue>> items) const {
    const XMLNodePtr choice = CreateNode(L"choice");
    for (const auto& [name, value] : items) choice->Set(name, value);
    return SelectInputById(Card(), *choice);
  }

  const ComPtr<IDeckLinkSimulator> driver_ = sim::DeckLinkDriver();
  const XMLNodePtr root_ = CreateNode(L"m-props");
  // Not owned: it points into the driver, and the destructor still uses it after card_ is
  // released.
  sim::CardControl* control_;
  ComPtr<IDeckLink> card_;
};

TEST_F(Cards, AreListedByUseUnderUniqueNames) {
  // Four cards share a name, so the numbers show which were counted. Card 1 cannot capture, card 2
  // cannot tell its attributes and is in neither list, and card 3 has a name of its own.
  std::vector<CardProfile> profiles(5, {.modelName = L"M"});
  profiles[1].attributes[Attribute::VideoInputs] = 0;
  profiles[2].missingInterfaces = {__uuidof(IDeckLinkAttributes)};
  profiles[3].modelName = L"N";
  driver_->Install(profiles, sim::Pace::Stepped);

  const auto names = [](CardUse use) {
    std::vector<ListedCard> cards;
    EXPECT_OK(EnumerateDeckLinkDevices(use, cards));
    Texts listed;
    for (const ListedCard& card : cards) listed.push_back(card.name);
    return listed;
  };
  // Numbers are given only among the cards listed for that use: the last card is "M (2)" here but
  // "M (3)" for playout, where card 1 comes before it.
  EXPECT_EQ(names(CardUse::Capture), (Texts{L"M", L"N", L"M (2)"}));
  EXPECT_EQ(names(CardUse::Playout), (Texts{L"M", L"M (2)", L"N", L"M (3)"}));
}

TEST_F(Cards, AreBusyForTheSideInUseAndForBothWhenHalfDuplex) {
  const auto busy = [&] {
    return std::pair(IsDeckLinkBusy(Card(), CardUse::Capture),
                     IsDeckLinkBusy(Card(), CardUse::Playout));
  };
  EXPECT_EQ(busy(), std::pair(false, false));
  control_->Change([](CardProfile& profile) { profile.busy = kPlaybackBusy; });
  EXPECT_EQ(busy(), std::pair(false, true));
  uint64_t state = 0;
  // The state reports the card's raw flags, even those of the side not asked about.
  IsDeckLinkBusy(Card(), CardUse::Capture, &state);
  EXPECT_EQ(state, kPlaybackBusy);

  // The answer must still be found on a card without the status interface.
  Remove(__uuidof(IDeckLinkStatus));
  control_->Change([](CardProfile& profile) { profile.busy = kCaptureBusy; });
  EXPECT_EQ(busy(), std::pair(true, false));
  // Capture alone is in use, but a half-duplex card cannot play out meanwhile, so both sides count
  // as busy.
  Set(Attribute::FullDuplex, false);
  EXPECT_EQ(busy(), std::pair(true, true));
  // No card at all counts as busy.
  EXPECT_TRUE(IsDeckLinkBusy(nullptr, CardUse::Capture));
}

TEST_F(Cards, CaptureStereoOrGroupsOfEightChannels) {
  Set(Attribute::MaxAudioChannels, 8);
  // Channels, rate and bits. With a limit of 8, sixteen channels are too many, while six are
  // within it but neither a pair nor a group of eight. A count of -1 is accepted whatever the rest
  // says, yet 0 is refused.
  const std::pair<AudioProps, bool> kCases[] = {
      {{2, 48000, 16}, true},  {{8, 48000, 32}, true},  {{16, 48000, 16}, false},
      {{6, 48000, 16}, false}, {{2, 44100, 16}, false}, {{2, 48000, kFloatBits}, false},
      {{-1, 0, 0}, true},      {{0, 0, 0}, false},
  };
  for (const auto& [props, supported] : kCases) {
    EXPECT_EQ(IsAudioFormatSupported(Card(), props), supported) << props.channels;
  }
  // With no card there is no limit to hold the format against, so sixteen channels pass.
  EXPECT_TRUE(IsAudioFormatSupported(nullptr, {16, 48000, 16}));
}

TEST_F(Cards, LoseTheirIdWhenTheyHaveNone) {
  EXPECT_OK(SetDeviceIdProp(Card(), *root_));
  EXPECT_EQ(root_->FindText(L"device_id"), L"0x00000000000051D0");
  Set(Attribute::PersistentId, 0);
  // An id of 0 means none. The call must also take away the attribute left by the earlier success,
  // or the node would name a card wrongly.
  EXPECT_HR(SetDeviceIdProp(Card(), *root_), kErrorNotSupported);
  EXPECT_FALSE(root_->HasAttribute(L"device_id"));
}

TEST_F(Cards, OfferEachPairOfConnections) {
  // Video and audio connection masks, then the options expected. An audio mask of 0 still gives
  // pairs: SDI alone has one, while SDI with component (0x9) also offers analog sound. In 0x24 bit
  // 0x4 is optical SDI; the other bit finds no partner in an audio mask of 0x1 and adds nothing.
  const std::tuple<int, int, Texts> kCases[] = {
      {0x1, 0x0, {L"sdi: SDI Video & SDI Audio"}},
      {0x9,
       0x0,
       {L"sdi: SDI Video & SDI Audio", L"sdi_analog: SDI Video & Analog Audio",
        L"component: Component Video & Analog Audio"}},
      {0x2,
       0x1F,
       {L"hdmi: HDMI Video & HDMI Audio", L"hdmi_rca: HDMI Video & Analog RCA Audio",
        L"hdmi_xlr: HDMI Video & Analog XLR Audio", L"hdmi_aes: HDMI Video & AES/EBU Audio"}},
      {0x24, 0x1, {L"optical_sdi: Optical SDI Video & Optical SDI Audio"}},
  };
  for (const auto& [video, audio, options] : kCases) {
    Set(Attribute::VideoInputs, video);
    Set(Attribute::AudioInputs, audio);
    // The same node is described each time, so options from the case before must be replaced, not
    // added to.
    ASSERT_OK(DescribeDeckLinkDevice(Card(), *root_));
    EXPECT_EQ(LineInOptions(), options);
    // The default is the name of the first option. The colon keeps "sdi" from matching
    // "sdi_analog".
    EXPECT_TRUE(options[0].starts_with(root_->Get(L"line-in", L"none") + L":"));
  }
  // The last case left a single option, which leaves nothing to choose.
  EXPECT_EQ(root_->FindText(L"attributes_info::line-in::type"), L"option_fixed");
  EXPECT_EQ(root_->FindText(L"attributes_info::line-in::optical_sdi::line-in-id"), L"0x00000004");

  // A failed description must clear the options of the one before.
  Set(Attribute::VideoInputs, 0);
  EXPECT_HR(DescribeDeckLinkDevice(Card(), *root_), kErrorNotSupported);
  EXPECT_EQ(LineInOptions(), Texts{});
  Remove(__uuidof(IDeckLinkAttributes));
  EXPECT_HR(DescribeDeckLinkDevice(Card(), *root_), E_NOINTERFACE);
}

TEST_F(Cards, ListTheirLinesInADeviceEntry) {
  ASSERT_OK(DescribeLineIns(Card(), *root_));
  // The second call shows that the list is rebuilt: appending would make eight children, not four.
  ASSERT_OK(DescribeLineIns(Card(), *root_));
  const XMLNodePtr list = root_->GetNode(L"line-in");
  EXPECT_EQ(list->FindText(L"name"), L"SDI Video & SDI Audio");
  ASSERT_EQ(list->GetChildCount(), 4u);

  Texts items;
  for (const auto& [name, text] : list->GetChildAt(3)->Attributes())
    items.push_back(name + L"=" + text);
  // A line is two settings, an item and its value for video and the same with "-2" for audio. The
  // items are the codes "vicn" and "aicn" that the next test finds in the log.
  EXPECT_EQ(items, (Texts{L"name=HDMI Video & AES/EBU Audio", L"bmd-id=0x7669636E",
                          L"bmd-int=0x00000002", L"bmd-id-2=0x6169636E", L"bmd-int-2=0x00000002"}));
}

TEST_F(Cards, TakeAChosenLineThroughEitherConfigurationInterface) {
  ASSERT_OK(DescribeDeckLinkDevice(Card(), *root_));
  EXPECT_OK(FindDeviceById(Card(), *root_, L"line-in", L"hdmi_aes"));
  // A line the card does not offer is refused before anything is written; the log below has no
  // call for it.
  EXPECT_HR(FindDeviceById(Card(), *root_, L"line-in", L"composite"), kErrorFileNotFound);
  EXPECT_HR(FindDeviceById(Card(), *root_, {}, L"sdi"), kErrorFileNotFound);
  Remove(__uuidof(IDeckLinkConfiguration));
  // Without an id the line named in the description is taken. That is still sdi, since choosing
  // hdmi_aes did not change the node.
  EXPECT_OK(FindDeviceById(Card(), *root_, L"line-in"));
  Remove(kOlderConfiguration);
  EXPECT_HR(FindDeviceById(Card(), *root_, L"line-in"), E_NOINTERFACE);

  // Audio is set before video in both choices. The second pair went through the older interface,
  // and the failed calls wrote nothing.
  EXPECT_EQ(control_->Log().Calls("Configuration.SetInt"),
            (std::vector{ArgumentList(Code("aicn"), 2), ArgumentList(Code("vicn"), 2),
                         ArgumentList(Code("aicn"), Code("embd")), ArgumentList(Code("vicn"), 1)}));
}

TEST_F(Cards, TakeKeyingBypassAndIdleChoices) {
  // Without a keying-level the level is 255. A value of 2 sets the second flag, true or 1 leaves
  // it clear, and -1 turns the keyer off.
  EXPECT_OK(Choose({{L"keying-id", 2}}));
  EXPECT_EQ(control_->Keyer(), (sim::KeyerState{true, true, 255}));
  EXPECT_OK(Choose({{L"keying-id", true}, {L"keying-level", 100}}));
  EXPECT_EQ(control_->Keyer(), (sim::KeyerState{true, false, 100}));
  EXPECT_OK(Choose({{L"keying-id", -1}}));
  EXPECT_FALSE(control_->Keyer().enabled);

  sim::CallLog& log = control_->Log();
  EXPECT_OK(Choose({{L"bmd-id", Code("byps")}, {L"bmd-int", -1}, {L"bmd-int-ex", -5}}));
  // The bmd-int-ex value goes out before bmd-int, although it comes later in the node. The keying
  // choices above made no such call.
  EXPECT_EQ(log.Calls("Configuration.SetInt"),
            (std::vector{ArgumentList(Code("byps"), -5), ArgumentList(Code("byps"), -1)}));

  EXPECT_OK(Choose({{L"idle-id", Code("lafa")}}));
  EXPECT_OK(Choose({{L"idle-id", Code("blac")}, {L"bmd.persist_config", false}}));
  Set(Attribute::IdleOutput, false);
  EXPECT_HR(Choose({{L"idle-id", Code("desk")}}), E_INVALIDARG);
  // The refused choice leaves the earlier idle setting in place.
  EXPECT_EQ(control_->Configured(ConfigItem{Code("voio")}), Code("blac"));
  // Counted over the whole test, so the choice with bmd.persist_config false must not add a second
  // write.
  EXPECT_EQ(log.Count("Configuration.WriteConfigurationToPreferences"), 1);
}

}  // namespace
}  // namespace zd::decklink
