/*
 * Tests how XML settings select devices in a source's device tree, and how clashing names are
 * numbered. The fixture fills the tree with two video cards, the second of which has an SDI line,
 * and sends settings through the client's device interface. Tests then compare the selections that
 * the source recorded, the names now marked in the tree and the stored configuration.
 */
#include "framework/unique_name.h"
#include "proptree/xml_reader.h"
#include "tests/framework/source_fixture.h"

#include <set>

namespace zd::test {
namespace {

class DeviceTree : public SourceFixture {
 protected:
  DeviceTree() {
    source->Configuration().Clear();
    ParseXML(source->DeviceList(),
             L"<m-devices><video>"
             L"<device name='A'/>"
             L"<device name='B'><line-in><line-in name='SDI'/></line-in></device>"
             L"</video></m-devices>");
  }

  // A null or empty path addresses the whole configuration instead of one device type.
  HRESULT Configure(const wchar_t* path, const wchar_t* xml, BSTR* entry = nullptr) {
    return client.As<IMDevice_I>()->SetDeviceListConfig(Bstr(path).Get(), Bstr(xml).Get(), entry);
  }

  std::wstring ConfigXml() {
    Bstr xml;
    EXPECT_OK(source->GetDeviceListXml(nullptr, xml.Put()));
    return std::wstring(xml.View());
  }

  std::wstring SelectedCard() { return source->DeviceList().Get(kVideoDeviceName, L""); }
  std::wstring SelectedLine() {
    // Child 1 is card B, the only one with a line, whichever card is selected.
    return source->DeviceList().GetNode(L"video")->GetChildAt(1)->Get(L"line-in::name", L"");
  }
};

TEST_F(DeviceTree, ChangedNameSelectsAndUnchangedNameOnlyStores) {
  // The lower-case name still finds card B, and the tree keeps the caller's spelling.
  EXPECT_OK(Configure(L"video", L"<v name='b' old='1'/>"));
  EXPECT_OK(Configure(L"video::line-in", L"<v name='SDI'/>"));
  EXPECT_EQ(SelectedCard(), L"b");
  EXPECT_EQ(SelectedLine(), L"SDI");

  Bstr entry;
  // The name equals the stored one, so nothing is selected again. The new attributes replace the
  // old set as a whole: "old" disappears and "new" takes its place.
  EXPECT_HR(Configure(L"video", L"<v name='b' new='2'/>", entry.Put()), S_FALSE);
  EXPECT_TRUE(entry.View().starts_with(L"<device name='B'>"));
  EXPECT_FALSE(source->Configuration().HasAttribute(L"video::old"));
  EXPECT_TRUE(source->Configuration().HasAttribute(L"video::new"));

  // Differs from the stored "b" in case alone, which is enough to count as a change and adds a
  // third selection.
  EXPECT_OK(Configure(L"video", L"<v name='B'/>"));
  EXPECT_EQ(source->selections, (Texts{L"video=b", L"video::line-in=SDI", L"video=B"}));

  Bstr devices;
  EXPECT_OK(source->GetDeviceListXml(devices.Put(), nullptr));
  EXPECT_TRUE(devices.View().starts_with(L"<m-devices>\r\n\t<video name='B'>"));
}

TEST_F(DeviceTree, FailureLeavesNoTrace) {
  EXPECT_HR(Configure(L"video", L"<v name='broken'/>"), kErrorNoDevice);
  EXPECT_HR(Configure(L"video", nullptr), E_INVALIDARG);
  EXPECT_HR(Configure(L"video", L"no markup"), E_INVALIDARG);
  EXPECT_HR(Configure(nullptr, L"no markup"), E_INVALIDARG);
  EXPECT_EQ(ConfigXml(), L"<ingrix-config/>");

  EXPECT_OK(Configure(L"video", L"<v name='A'/>"));
  // The earlier choice has to survive a failed one in both places, the configuration and the tree.
  EXPECT_HR(Configure(L"video", L"<v name='broken'/>"), kErrorNoDevice);
  EXPECT_EQ(source->Configuration().Get(kVideoDeviceName, L""), L"A");
  EXPECT_EQ(SelectedCard(), L"A");
}

TEST_F(DeviceTree, WholeConfigurationIsAppliedLevelByLevel) {
  // A parent is selected before its children, so the line is looked up on card B. The loose texts
  // x and y are skipped, and the "broken" entries don't keep the later ones from being applied.
  EXPECT_OK(Configure(nullptr,
                      L"<c>x<audio name='broken'><line-in name='XLR'/></audio>"
                      L"<video name='B'>y<mode name='broken'/><line-in name='SDI'/></video></c>"));
  EXPECT_EQ(source->selections,
            (Texts{L"audio=broken", L"video=B", L"video::mode=broken", L"video::line-in=SDI"}));
  EXPECT_EQ(SelectedCard(), L"B");
  EXPECT_EQ(SelectedLine(), L"SDI");
  EXPECT_TRUE(ConfigXml().starts_with(L"<config>"));

  client.OpenReader();
  EXPECT_OK(Configure(L"", L""));
  EXPECT_EQ(source->State(), ObjectState::Closed);
  EXPECT_EQ(ConfigXml(), L"<config/>");
}

TEST(UniqueName, NumbersTheSecondAndLaterOnes) {
  const std::set<std::wstring> taken = {L"Card", L"Card (2)"};
  const auto isTaken = [&](const std::wstring& name) { return taken.contains(name); };
  // The first two names are taken, so 3 is the first free number.
  EXPECT_EQ(UniqueName(L"Card", isTaken), L"Card (3)");
  EXPECT_EQ(UniqueName(L"Other", isTaken), L"Other");
}

}  // namespace
}  // namespace zd::test
