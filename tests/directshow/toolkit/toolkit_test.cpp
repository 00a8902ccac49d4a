/*
 * Tests the toolkit functions that list, open, connect and remove filters, against simulated
 * devices in a real filter graph. The fixture creates an empty graph for each test; its helpers
 * enumerate a category or create a filter by class, and put the result into that graph. Tests then
 * connect the filters and check result codes, names and the calls that reached the simulated card.
 * The GUID name test needs neither devices nor a graph.
 */
#include "directshow/toolkit/connections.h"
#include "directshow/toolkit/crossbar.h"
#include "directshow/toolkit/device_names.h"
#include "directshow/toolkit/guid_names.h"
#include "tests/directshow/support/simulated_devices.h"

namespace zd::test {
namespace {

class Toolkit : public SimulatedDevices {
 protected:
  Toolkit() { ThrowIfFailed(CoCreate(CLSID_FilterGraph, graph_)); }

  static Names Listed(const DeviceListOptions& options) {
    std::vector<DeviceEntry> list;
    EXPECT_OK(EnumCategoryDevices(CLSID_VideoInputDeviceCategory, list, options));
    Names names;
    for (const DeviceEntry& entry : list) names.push_back(entry.name);
    return names;
  }

  ComPtr<IBaseFilter> AddFirstOf(REFGUID category) {
    std::vector<DeviceEntry> list;
    ComPtr<IBaseFilter> filter;
    ThrowIfFailed(GetAllFilters(category, list));
    // The first device of the category is taken, so a test plugs its device before calling this;
    // on an empty list, at() throws.
    ThrowIfFailed(GetFilter(list.at(0).moniker, filter));
    ThrowIfFailed(AddFilterUnique(*graph_, list.at(0).name, filter.Get()));
    return filter;
  }

  ComPtr<IBaseFilter> Add(REFCLSID classId, const wchar_t* name) {
    ComPtr<IBaseFilter> filter;
    ThrowIfFailed(CreateFilterByClsid(*graph_, classId, name, filter));
    return filter;
  }

  ComPtr<IGraphBuilder> graph_;
};

TEST_F(Toolkit, NamesDevicesByDescriptionWithCardsFirst) {
  EXPECT_EQ(Listed({}), Names{}) << "a category without devices is an empty list";
  const auto plug = [&](const wchar_t* name, const wchar_t* path, const wchar_t* vendor,
                        std::map<std::wstring, std::wstring> texts = {}) {
    Plug({.name = name, .path = path, .pins = {{AudioType()}}, .texts = texts, .vendor = vendor});
  };
  // The first two devices share the name Cam and differ in the texts that describe them: vendor
  // and model join to "Maker X1", while a description is used as it is. The other three have a
  // braced GUID in their path.
  plug(L"Cam", L"a", L"", {{L"VendorText", L"Maker"}, {L"ModelText", L"X1"}});
  plug(L"Cam", L"b", L"", {{L"Description", L"Described"}});
  plug(L"Fourth", L"c{1ef51542-b849-4337-b7ae-c980c13f86bf}", L"Card");
  plug(L"Second", L"d{CE3FF814-04C1-4827-9F18-426203E9B1B3}", L"unknown");
  plug(L"First", L"e{44A8B5C7-13B6-4211-BD40-35B629D9E6DF}", L"Card");

  // The three devices with a GUID in their path come ahead of both cameras, although they were
  // plugged after them. Two have the vendor "Card", so the later one in the list becomes "Card
  // (1)"; the vendor "unknown" is not used, and that device keeps its own name, Second.
  EXPECT_EQ(Listed({.deckLinkFirst = true}),
            (Names{L"Card", L"Second", L"Card (1)", L"Maker X1", L"Described"}));
  constexpr std::wstring_view kOnly[] = {L"cam", L"FIRST"};
  // The filter ignores case: "cam" finds both cameras and "FIRST" finds First. Here the plain
  // device names are listed, and the repeated one is numbered from 2, not from 1 as above.
  EXPECT_EQ(Listed({.only = kOnly}), (Names{L"Cam", L"Cam (2)", L"First"}));
}

TEST_F(Toolkit, OpensADeviceWithAVeryLongMoniker) {
  DeviceProfile profile = Camera(L"Cam");
  // The path alone puts 210 characters into the moniker, which must survive both the listing and
  // the opening by text.
  profile.path = std::wstring(210, L'x');
  Device& camera = Plug(profile);
  const auto filter = AddFirstOf(CLSID_VideoInputDeviceCategory);
  EXPECT_EQ(camera.OpenCount(), 1);
}

TEST_F(Toolkit, RoutesByIndexAndFallsBackOnTheType) {
  Device& card = Plug(AnalogCard(L"Card"));
  const auto capture = AddFirstOf(CLSID_VideoInputDeviceCategory);
  // The inputs are found through the connection to the crossbar, so an unconnected capture filter
  // has none.
  EXPECT_TRUE(ListCrossbarInputs(capture.Get()).empty());
  ASSERT_OK(ConnectFilters(AddFirstOf(AM_KSCATEGORY_CROSSBAR).Get(), capture.Get()));

  std::vector<std::pair<std::wstring, LONG>> lines;
  for (const CrossbarInput& input : ListCrossbarInputs(capture.Get())) {
    lines.emplace_back(input.name, input.index);
  }
  EXPECT_EQ(lines, (decltype(lines){{L"Composite", 0}, {L"Composite 1", 1}, {L"S-Video", 2}}))
      << "the audio line cannot reach the capture filter";

  EXPECT_OK(RouteCrossbarInput(capture.Get(), PhysConn_Video_Composite, 1));
  EXPECT_OK(RouteCrossbarInput(capture.Get(), PhysConn_Video_SVideo, 1));
  EXPECT_OK(RouteCrossbarInput(capture.Get(), PhysConn_Video_Composite));
  EXPECT_HR(RouteCrossbarInput(capture.Get(), PhysConn_Video_SCART), E_INVALIDARG);
  EXPECT_HR(RouteCrossbarInput(capture.Get(), PhysConn_Audio_Line), VFW_E_INVALID_DIRECTION);
  // Each entry holds the output pin, then the input pin. The two refused requests left no call
  // behind.
  EXPECT_EQ(card.Log().Calls("Route"), (std::vector<sim::Arguments>{{0, 1}, {0, 2}, {0, 0}}));
}

// The hidden and the visible class differ in one digit, 95 against 96, so the whole identifier has
// to match, while the lower-case spelling does not matter.
TEST_F(Toolkit, HidesVirtualDevicesByTheirMonikerOrClass) {
  Plug({.name = L"Virtual", .texts = {{L"CLSID", L"{f717fe95-089f-46e1-a1d0-5e903bbfd30e}"}}});
  Plug({.name = L"Other", .texts = {{L"CLSID", L"{F717FE96-089F-46E1-A1D0-5E903BBFD30E}"}}});
  std::vector<DeviceEntry> devices;
  ASSERT_OK(GetAllFilters(CLSID_VideoInputDeviceCategory, devices));
  std::map<std::wstring, bool> hidden;
  for (const DeviceEntry& device : devices) hidden[device.name] = IsHiddenDevice(device.moniker);
  EXPECT_EQ(hidden, (std::map<std::wstring, bool>{{L"Other", false}, {L"Virtual", true}}));
  // Without a moniker that could be opened.
  EXPECT_TRUE(IsHiddenDevice(L"@device:pnp:{1cde103d-926f-4d40-916d-193384e38535}"));
  EXPECT_FALSE(IsHiddenDevice(L"@device:pnp:{1CDE103F-926F-4D40-916D-193384E38535}"));
}

TEST_F(Toolkit, RefusesALoopAndATakenName) {
  const auto decoder = Add(CLSID_MjpegDec, L"Decoder");
  EXPECT_HR(ConnectFilters(decoder.Get(), decoder.Get()), VFW_E_CIRCULAR_GRAPH);

  ComPtr<IBaseFilter> other;
  ASSERT_OK(CoCreate(CLSID_MjpegDec, other));
  // The refused filter stays outside the graph, which is why connecting to it fails below.
  // FilterNames returns a multiset, so a second "Decoder" would show up.
  EXPECT_HR(AddFilterUnique(*graph_, L"Decoder", other.Get()), VFW_E_DUPLICATE_NAME);
  EXPECT_EQ(FilterNames(graph_.Get()), NameSet{L"Decoder"});
  EXPECT_HR(ConnectFilters(decoder.Get(), other.Get()), E_FAIL);
}

TEST_F(Toolkit, RemovesAFilterFromAChainOnlyWhenItChangesNothing) {
  constexpr CLSID kSampleGrabber = MakeGuid("C1F400A0-3F08-11D3-9F0B-006008039E37");
  constexpr CLSID kNullRenderer = MakeGuid("C1F400A4-3F08-11D3-9F0B-006008039E37");
  Plug(Camera(L"Cam", {VideoType({kMJPG, 64, 48})}));
  const FilterList chain{AddFirstOf(CLSID_VideoInputDeviceCategory),
                         Add(kSampleGrabber, L"Through"), Add(CLSID_MjpegDec, L"Decoder"),
                         Add(kNullRenderer, L"End")};
  for (size_t i = 1; i < chain.size(); ++i) {
    ASSERT_OK(ConnectFilters(chain[i - 1].Get(), chain[i].Get()));
  }

  // The decoder turns MJPG into another type, so its neighbours could not do without it: S_FALSE,
  // and it stays. The grabber passes on the type it receives, so it can go, and the camera is then
  // connected straight to the decoder.
  EXPECT_HR(RemoveFilterFromGraph(chain[2].Get()), S_FALSE);
  EXPECT_OK(RemoveFilterFromGraph(chain[1].Get()));
  EXPECT_EQ(CollectConnectedFilters(chain[0].Get()), (FilterList{chain[0], chain[2], chain[3]}));
}

TEST(GuidNames, NameKnownIdentifiersAndSpellOutOthers) {
  EXPECT_EQ(DShowGuidName(GUID_NULL), L"GUID_NULL");
  EXPECT_EQ(DShowGuidName(CLSID_FilterGraph), L"Filter Graph");
  EXPECT_EQ(DShowGuidName(PIN_CATEGORY_CAPTURE), L"PIN_CATEGORY_CAPTURE");
  EXPECT_EQ(DShowGuidName(SubtypeFromFourCC(kYUY2)), L"MEDIASUBTYPE_YUY2");
  // A small code such as 0x55 is named as a wave format tag, while a four-character code without a
  // name of its own gets the FCC_ form. Other unknown identifiers are spelled out in braces.
  EXPECT_EQ(DShowGuidName(SubtypeFromFourCC(0x55)), L"TAG_0x55(MP3)");
  EXPECT_EQ(DShowGuidName(SubtypeFromFourCC(kV210)), L"FCC_v210");
  EXPECT_EQ(DShowGuidName(kSimulatorClass), L"{7B1D6E40-52C3-4E0F-9A57-3C8D21F0D501}");
}

}  // namespace
}  // namespace zd::test
