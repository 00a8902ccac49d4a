/*
 * Tests the device module from outside, through its exports and COM: registration, install scope,
 * lifetime, refusals, type library, imports and creation. kClasses drives several of the tests,
 * and whether an entry has a progId decides both how it is registered and whether the type library
 * describes it. The registration tests hold a PrivateRegistry over HKEY_CLASSES_ROOT, which has to
 * exist before the first export is called.
 */
#include "platform/com/module.h"
#include "foundation/value_text.h"
#include "interfaces/class_ids.h"
#include "platform/com/bstr.h"
#include "platform/com/com_ptr.h"
#include "tests/support/loaded_module.h"
#include "tests/support/private_registry.h"
#include "tests/support/results.h"

#include <cstdlib>
#include <set>
#include <string_view>

namespace zd::test {
namespace {

struct Class {
  CLSID id;
  const wchar_t* displayText;
  // Null for the classes that register without a ProgID; ExpectRegistered then looks for TypeLib
  // and Version as values of the class key and not for subkeys.
  const wchar_t* progId = nullptr;
};

constexpr Class kClasses[] = {
    {CLSID_ZDLiveAJA, L"ZDLiveAJA Class"},
    {CLSID_ZDLiveBMD, L"ZDLiveBMD Class"},
    {CLSID_ZDLiveBMDS, L"ZDLiveBMDS Class"},
    {CLSID_ZDLiveDS, L"ZDLiveDS Class"},
    {CLSID_ZDRendererAJA, L"Tarvelle ZDRendererAJA Class", L"Zandura.ZDRendererAJA"},
    {CLSID_ZDRendererBMD, L"Tarvelle ZDRendererBMD Class", L"Zandura.ZDRendererBMD"},
};

// The outcome of Open is not reported here: a missing key comes back as a key that tests false,
// which the checks after unregistering rely on.
RegistryKey Key(const std::wstring& path, HKEY root = HKEY_CLASSES_ROOT) {
  RegistryKey key;
  key.Open(root, path);
  return key;
}

std::wstring ClassPath(REFCLSID id) { return L"CLSID\\" + GuidToText(id); }

void ExpectRegistered(const Class& type) {
  const std::wstring path = ClassPath(type.id);
  EXPECT_EQ(Key(path).ReadText(L""), type.displayText);
  EXPECT_EQ(Key(path + L"\\InprocServer32").ReadText(L""), ModulePath(DeviceModule()));
  EXPECT_EQ(Key(path + L"\\InprocServer32").ReadText(L"ThreadingModel"), L"Free");
  if (!type.progId) {
    EXPECT_EQ(Key(path).ReadText(L"TypeLib"), L"{5D28DE5B-98DE-4793-9EFA-D9E2A77E6DF3}");
    EXPECT_EQ(Key(path).ReadText(L"Version"), L"1.0");
    return;
  }
  const std::wstring progId = type.progId;
  EXPECT_EQ(Key(path + L"\\TypeLib").ReadText(L""), L"{927771C8-EA18-45C7-B8C1-5B2CC1B531DE}");
  EXPECT_EQ(Key(path + L"\\ProgID").ReadText(L""), progId + L".1");
  // The plain ProgID leads to the versioned one through CurVer, and the versioned one leads back
  // to the class id.
  EXPECT_EQ(Key(progId + L"\\CurVer").ReadText(L""), progId + L".1");
  EXPECT_EQ(Key(progId + L".1\\CLSID").ReadText(L""), GuidToText(type.id));
}

TEST(Module, RegistersAndUnregistersItsClasses) {
  const PrivateRegistry classes(HKEY_CLASSES_ROOT);
  ASSERT_OK(CallExport("DllRegisterServer"));
  for (const Class& type : kClasses) ExpectRegistered(type);

  ASSERT_OK(CallExport("DllUnregisterServer"));
  for (const Class& type : kClasses) EXPECT_FALSE(Key(ClassPath(type.id)));
  EXPECT_FALSE(Key(L"Zandura.ZDRendererBMD"));
  EXPECT_FALSE(Key(L"Zandura.ZDRendererAJA.1"));
  // Removing the classes must not take away the parent key that they share with all other COM
  // classes.
  EXPECT_TRUE(Key(L"CLSID"));
}

TEST(Module, InstallsPerUserFromTheWordUserOn) {
  const PrivateRegistry classes(HKEY_CLASSES_ROOT);
  const std::wstring machine = ClassPath(CLSID_ZDLiveDS);
  const std::wstring user = L"Software\\Classes\\" + machine;

  // A longer word that merely starts with "user" must not switch the scope. This has to come
  // before the call with the real word, because that choice persists.
  ASSERT_OK(CallExport("DllInstall", TRUE, L"users"));
  EXPECT_TRUE(Key(machine));
  EXPECT_FALSE(Key(user, HKEY_CURRENT_USER));

  ASSERT_OK(CallExport("DllInstall", TRUE, L"USER"));
  EXPECT_TRUE(Key(user, HKEY_CURRENT_USER));
  // No word is given, yet the per-user entries are the ones removed: the scope chosen by the
  // previous call still holds. The machine entries must survive.
  ASSERT_OK(CallExport("DllInstall", FALSE, nullptr));
  EXPECT_FALSE(Key(user, HKEY_CURRENT_USER));
  EXPECT_TRUE(Key(machine));
}

// Each round begins and the test ends with a module that can unload, so a reference or lock left
// over from one class is noticed before the next.
TEST(Module, StaysLoadedWhileAFactoryIsHeldOrLocked) {
  for (const Class& type : kClasses) {
    ASSERT_TRUE(ModuleCanUnload());
    ComPtr<IClassFactory> factory;
    ASSERT_OK(CoGetClassObject(type.id, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                               factory.PutVoid()));
    EXPECT_FALSE(ModuleCanUnload());
    // Kept only as an address to compare with. The lock taken next holds the module once the
    // reference is gone, and asking again must give the same factory.
    const IClassFactory* const first = factory.Get();
    factory->LockServer(TRUE);
    factory.Reset();
    EXPECT_FALSE(ModuleCanUnload());

    ASSERT_OK(CallExport("DllGetClassObject", &type.id, &IID_IClassFactory, factory.PutVoid()));
    EXPECT_EQ(factory.Get(), first);
    factory->LockServer(FALSE);
  }
  EXPECT_TRUE(ModuleCanUnload());
}

TEST(Module, RefusesBadRequests) {
  constexpr CLSID kSinkFilter = MakeGuid("21AFEE0C-F30E-4D29-B496-1DA4DA212A84");
  // The export is called by name with untyped arguments, so the ids, references in its signature,
  // are passed as pointers.
  const auto get = [](REFCLSID type, REFIID id, void** out) {
    return CallExport("DllGetClassObject", &type, &id, out);
  };
  // Starts as something other than null, so that the check after the refusal proves the pointer
  // was cleared.
  void* out = &out;
  EXPECT_HR(get(kSinkFilter, IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(out, nullptr);
  EXPECT_HR(get(CLSID_ZDLiveDS, IID_IStream, &out), E_NOINTERFACE);
  EXPECT_HR(get(CLSID_ZDLiveDS, IID_IClassFactory, nullptr), E_POINTER);

  ComPtr<IClassFactory> factory;
  ASSERT_OK(get(CLSID_ZDLiveDS, IID_IClassFactory, factory.PutVoid()));
  EXPECT_HR(factory->CreateInstance(nullptr, IID_IUnknown, nullptr), E_POINTER);
  // The factory merely serves as some non-null outer object; any attempt at aggregation is to be
  // refused.
  EXPECT_HR(factory->CreateInstance(factory.Get(), IID_IMarshal, &out), CLASS_E_NOAGGREGATION);
}

TEST(Module, CarriesItsTypeLibraryAndVersion) {
  const std::wstring path = ModulePath(DeviceModule());
  EXPECT_GT(GetFileVersionInfoSizeW(path.c_str(), nullptr), 0u);

  ComPtr<ITypeLib> library;
  // REGKIND_NONE loads the library without registering it, so the test leaves the registry alone.
  ASSERT_OK(LoadTypeLibEx(path.c_str(), REGKIND_NONE, library.Put()));
  Bstr name;
  // Index -1 asks for the documentation of the library itself and not of one of its types.
  ASSERT_OK(library->GetDocumentation(-1, name.Put(), nullptr, nullptr, nullptr));
  EXPECT_EQ(name.View(), L"ZDDevice_ILib");
  for (const Class& type : kClasses) {
    ComPtr<ITypeInfo> info;
    // An equality and not just a success check: classes with a ProgID must be absent from the
    // library.
    EXPECT_EQ(SUCCEEDED(library->GetTypeInfoOfGuid(type.id, info.Put())), !type.progId);
  }
}

// Media Foundation is not among them: the streaming source loads it when it is first made.
TEST(Module, ImportsSystemLibrariesOnly) {
  const std::set<std::string> system = {"advapi32.dll", "kernel32.dll", "msvcrt.dll",  "ole32.dll",
                                        "oleaut32.dll", "user32.dll",   "version.dll", "winmm.dll"};
  // A module handle is the address at which the image is loaded, so the relative addresses in its
  // headers need only be added to it.
  const auto* image = reinterpret_cast<const char*>(DeviceModule());
  const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(
      image + reinterpret_cast<const IMAGE_DOS_HEADER*>(image)->e_lfanew);
  const auto* imported = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(
      image + headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress);
  // The import table has no count; a descriptor whose Name is zero ends it.
  for (; imported->Name; ++imported) {
    std::string name = image + imported->Name;
    // The set is in lower case, while import names may be in any case. CharLowerA changes the
    // string in place, which is why name is a copy.
    EXPECT_TRUE(system.contains(CharLowerA(name.data()))) << name;
  }
}

// CTest runs this once more with Media Foundation disabled, as on a Windows without it.
TEST(Module, MakesEveryClassAndTheStreamingSourceOnlyWithMediaFoundation) {
  // Wine reads this variable, and "mfplat=d" in it disables the library. Without the variable,
  // Media Foundation is expected to be there.
  const char* const overrides = std::getenv("WINEDLLOVERRIDES");
  const bool disabled =
      overrides && std::string_view(overrides).find("mfplat=d") != std::string_view::npos;
  const HMODULE present = LoadLibraryW(L"mfplat.dll");
  if (present) FreeLibrary(present);
  // Checks the setting against what really loads, so a run meant to lack Media Foundation cannot
  // pass with it present. The handle is already freed and is only compared with null.
  ASSERT_EQ(present == nullptr, disabled);

  for (const Class& type : kClasses) {
    ComPtr<IUnknown> object;
    const HRESULT made =
        CoCreateInstance(type.id, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, object.PutVoid());
    // Only the streaming source may fail, and with the loader's own error; the other classes must
    // be made even without Media Foundation.
    const bool refused = disabled && type.id == CLSID_ZDLiveBMDS;
    EXPECT_HR(made, refused ? HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND) : S_OK) << type.displayText;
  }
}

}  // namespace
}  // namespace zd::test
