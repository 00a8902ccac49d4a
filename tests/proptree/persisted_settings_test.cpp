/*
 * Checks how LoadDeviceConfig merges the defaults in a tree with saved values and where it writes
 * the result. Saved values come from a registry key or from the core's settings store, and an
 * entry in the store keeps the registry out of it. The tests prepare one or both places, run Load
 * and compare the returned tree, the key and the recorded saves.
 */
#include "proptree/persisted_settings.h"

#include "platform/com/registry_key.h"
#include "tests/proptree/trees.h"
#include "tests/support/sdk_core.h"

namespace zd::test {
namespace {

class PersistedSettings : public testing::Test {
 protected:
  static constexpr wchar_t kPath[] = L"Software\\Settings";

  // The tree of a new object with these defaults.
  static std::wstring Load(std::wstring_view defaults, WriteBack writeBack = WriteBack::Yes) {
    const XMLNodePtr node = Tree(defaults);
    LoadDeviceConfig(*node, HKEY_CURRENT_USER, kPath, writeBack);
    return Flat(node);
  }

  // Creates the key if it is missing, so KeyExists has to be asked before this is called.
  static RegistryKey Key() {
    RegistryKey key;
    ThrowIfFailed(key.Create(HKEY_CURRENT_USER, kPath));
    return key;
  }
  static bool KeyExists() { return SUCCEEDED(RegistryKey().Open(HKEY_CURRENT_USER, kPath)); }

  // REG_NONE also stands for a value that is not there.
  static DWORD TypeOf(const wchar_t* name) {
    DWORD type = REG_NONE;
    RegQueryValueExW(Key().Get(), name, nullptr, &type, nullptr, nullptr);
    return type;
  }

  void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, kPath); }

  SdkCore core_;
};

TEST_F(PersistedSettings, WritesNumbersAsNumbersOnlyWhenNothingIsLost) {
  // The first load fills the empty key from the defaults. The hexadecimal e becomes a REG_QWORD
  // and is read back in decimal; the second load then writes that decimal as text. The node's own
  // text goes to the key's unnamed value and does not come back.
  Load(L"<n a='3' b='-1' c='007' d='2147483648' e='0x0000000100000000' f='0x10' g=''>own<k/></n>");
  EXPECT_EQ(Key().ReadDword(L"a"), 3u);
  EXPECT_EQ(Key().ReadText(L""), L"own");
  EXPECT_EQ(TypeOf(L"e"), DWORD{REG_QWORD});
  EXPECT_EQ(Load(L"<n/>"),
            L"<n a='3' b='-1' c='007' d='2147483648' e='4294967296' f='0x10' g=''/>");
  EXPECT_EQ(TypeOf(L"e"), DWORD{REG_SZ});
  EXPECT_TRUE(core_.Saves().empty());
}

TEST_F(PersistedSettings, ReadsTheRegistryPastValuesItCannotUse) {
  // Without this interface the registry is the place to load from.
  core_.Withhold(IID_ISettingsStore);
  const RegistryKey key = Key();
  const auto write = [&](const wchar_t* name, DWORD type, const wchar_t* data, DWORD size) {
    RegSetValueExW(key.Get(), name, 0, type, reinterpret_cast<const BYTE*>(data), size);
  };
  key.WriteText(std::wstring(600, L'a'), L"long");
  write(L"binary", REG_BINARY, L"x", 4);
  write(L"expand", REG_EXPAND_SZ, L"%x%", 8);
  // Three bytes end in the middle of a character; the REG_DWORD below has just two of its four
  // bytes.
  write(L"odd", REG_SZ, L"xy", 3);
  write(L"short", REG_DWORD, L"x", 2);
  key.WriteDword(L"v::w", UINT32_MAX);
  key.WriteText(L"z", L"saved");

  // The unusable values are passed over and the ones after them still arrive. The expandable text
  // stays unexpanded and a DWORD is read as signed, so UINT32_MAX becomes -1.
  EXPECT_EQ(Load(L"<n z='default' new='1'/>", WriteBack::No),
            L"<n z='saved' new='1' expand='%x%'><v w='-1'/></n>");
  EXPECT_FALSE(key.ReadDword(L"new"));
}

TEST_F(PersistedSettings, StoreEntryTakesThePlaceOfTheRegistry) {
  core_.SeedSettings(kPath, L"v::w='7' profile='main'");
  for (int run = 0; run < 2; ++run) {
    EXPECT_EQ(Load(L"<n a='1' profile='high'/>"), L"<n a='1' profile='main'><v w='7'/></n>");
    // The save holds the merged list: the default a, the stored profile and the stored v::w.
    EXPECT_EQ(core_.Saves().at(run), (SdkCore::Save{kPath, L" a='1' profile='main' v::w='7'"}));
  }
  EXPECT_FALSE(KeyExists());
}

TEST_F(PersistedSettings, FailingStoreLeavesBothPlacesAloneAndKeepsTheDefaults) {
  core_.SeedSettings(kPath, L"a='store'");
  for (const HRESULT failure : {E_FAIL, E_ACCESSDENIED}) {
    core_.Fail(CoreCall::LoadSettings, {.result = failure});
    EXPECT_EQ(Load(L"<n a='default'/>"), L"<n a='default'/>");
    EXPECT_FALSE(KeyExists());

    // A key left by an earlier install is neither read nor brought up to date.
    Key().WriteText(L"a", L"stale");
    EXPECT_EQ(Load(L"<n a='default' b='1'/>"), L"<n a='default' b='1'/>");
    EXPECT_EQ(Key().ReadText(L"a"), L"stale");
    EXPECT_FALSE(Key().ReadDword(L"b"));
    EXPECT_TRUE(core_.Saves().empty());
    // The next failure must start without a key, as KeyExists is checked first.
    RegDeleteTreeW(HKEY_CURRENT_USER, kPath);
  }
}

TEST_F(PersistedSettings, TextWithoutAnEntryIsAppliedButNotSaved) {
  core_.SeedSettings(kPath, L"a='store'");
  core_.Fail(CoreCall::LoadSettings, {.result = S_FALSE});
  EXPECT_EQ(Load(L"<n a='default'/>"), L"<n a='store'/>");
  // The registry gets the default the tree came with, not the text from the store.
  EXPECT_EQ(Key().ReadText(L"a"), L"default");
  EXPECT_TRUE(core_.Saves().empty());
}

}  // namespace
}  // namespace zd::test
