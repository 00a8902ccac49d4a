// Finding the driver and its filters, and what is kept for it in the registry.
#include "decklink/common/control_panel.h"
#include "decklink/common/input_config.h"
#include "interfaces/results.h"
#include "platform/com/com_ptr.h"
#include "platform/decklink/device_path.h"
#include "platform/decklink/loader.h"
#include "tests/support/private_registry.h"
#include "tests/support/results.h"

namespace zd::decklink {
namespace {

// In a process that has loaded no driver yet.
HRESULT CreateIteratorFrom(const wchar_t* library) {
  // Must live until the iterator has been asked for, since the loader looks up the class under
  // this root. Without a library the class stays unregistered.
  const test::PrivateRegistry classes(HKEY_CLASSES_ROOT);
  if (library) {
    RegistryKey key;
    key.Create(HKEY_CLASSES_ROOT, L"CLSID\\{1F2E109A-8F4F-49E4-9203-135595CB6FA5}\\InprocServer32");
    key.WriteText(L"", library);
  }
  ComPtr<IDeckLinkIterator> iterator;
  return CreateDeckLinkIterator(iterator.Put());
}

// A failure must not be remembered: a missing class and then a library that does not load are both
// followed by success. The last call has no registration again and works only because the loaded
// library is kept. That state belongs to the process, so the test is skipped if the simulator is
// already loaded.
TEST(Loader, TriesAgainUntilALibraryLoadsAndThenKeepsIt) {
  if (GetModuleHandleW(L"decklink_simulator.dll")) GTEST_SKIP() << "needs a process of its own";
  EXPECT_HR(CreateIteratorFrom(nullptr), REGDB_E_CLASSNOTREG);
  EXPECT_HR(CreateIteratorFrom(L"no_such_driver.dll"), REGDB_E_CLASSNOTREG);
  EXPECT_OK(CreateIteratorFrom(L"decklink_simulator.dll"));
  EXPECT_OK(CreateIteratorFrom(nullptr));
}

// Filters are known by their GUID in either case of letters, with or without a prefix. A
// plug-and-play path of the card's streaming driver gives 0, which is a match; only -1 means no.
TEST(DevicePath, GivesThePositionOfACardsFilter) {
  EXPECT_EQ(IsDecklinkDevicePath(L"@device:sw:{860BB310}\\{ce3ff814-04c1-4827-9f18-426203e9b1b3}"),
            1);
  EXPECT_EQ(IsDecklinkDevicePath(L"{D7305937-FC9B-409E-8510-92968DEA8F14}"), 15);
  EXPECT_EQ(IsDecklinkDevicePath(L"@device:pnp:\\\\?\\DeckLink#AVStream#5"), 0);
  EXPECT_EQ(IsDecklinkDevicePath(L"@device:pnp:\\\\?\\usb#vid_1234"), -1);
  EXPECT_EQ(IsDecklinkDevicePath({}), -1);
}

TEST(ControlPanel, IsReportedMissing) { EXPECT_HR(ShowDeckLinkControlPanel(), kErrorFileNotFound); }

// Create opens the key if it exists, so tests see the same values that saving and loading use.
RegistryKey KeyOfCard() {
  RegistryKey key;
  key.Create(HKEY_CURRENT_USER, L"Software\\Tarvelle\\Zandura\\ZDLive\\BMD\\Card (2)");
  return key;
}

TEST(InputConfig, IsKeptForEachCard) {
  SaveInputConfig(L"Card (2)", L"hdmi", FormatChoice::Fixed, {.format = eMVF_HD720_60p});
  // An absent line and an empty format must leave the stored values alone, as the next two checks
  // show.
  SaveInputConfig(L"Card (2)", std::nullopt, FormatChoice::Fixed, {});
  EXPECT_EQ(KeyOfCard().ReadText(L"format"), L"HD720-60p");
  EXPECT_EQ(LoadInputConfig(L"Card (2)").lineIn, L"hdmi");
  EXPECT_FALSE(LoadInputConfig(L"Card").lineIn || LoadInputConfig(L"Card").format);

  // The automatic choice is stored as such, and the PAL format given with it is not.
  SaveInputConfig(L"Card (2)", std::nullopt, FormatChoice::Automatic, {.format = eMVF_PAL});
  EXPECT_EQ(KeyOfCard().ReadText(L"format"), L"auto");
}

TEST(InputConfig, ReadsAFormatByEitherName) {
  // Names match with or without the eMVF_ prefix but only in exact case: "hd1080-50i" is unknown
  // and so counts as automatic. "Disabled" keeps its own index yet is automatic too.
  const std::tuple<const wchar_t*, VideoFormatIndex, bool> kCases[] = {
      {L"HD1080-50i", eMVF_HD1080_50i, false}, {L"eMVF_HD720_60p", eMVF_HD720_60p, false},
      {L"hd1080-50i", eMVF_Custom, true},      {L"auto", eMVF_Custom, true},
      {L"Disabled", eMVF_Disabled, true},
  };
  for (const auto& [name, index, automatic] : kCases) {
    KeyOfCard().WriteText(L"format", name);
    const StoredFormat format = LoadInputConfig(L"Card (2)").format.value();
    EXPECT_EQ(format.index, index) << name;
    EXPECT_EQ(format.IsAutomatic(), automatic) << name;
  }
  // Text this long gives no format at all, unlike a short unknown name, which gives the automatic
  // one.
  KeyOfCard().WriteText(L"format", std::wstring(128, L'x'));
  EXPECT_FALSE(LoadInputConfig(L"Card (2)").format);
}

}  // namespace
}  // namespace zd::decklink
