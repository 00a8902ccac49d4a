/*
 * Creates the card iterator straight from the driver's own library, without CoCreateInstance. The
 * registry gives the path of the library, which is loaded once and kept in a static handle. Each
 * call then asks its DllGetClassObject for a factory, and the factory for the iterator.
 */
#include "platform/decklink/loader.h"

#include "platform/com/com_ptr.h"
#include "platform/com/registry_key.h"
#include "platform/com/scope_exit.h"

namespace zd::decklink {
namespace {

HMODULE LoadRegisteredLibrary() {
  // A GUID in braces takes 38 characters and a null, so 40 are enough.
  wchar_t classId[40];
  StringFromGUID2(kIteratorClass, classId, std::size(classId));
  RegistryKey server;
  server.Open(HKEY_CLASSES_ROOT, L"CLSID\\" + std::wstring(classId) + L"\\InprocServer32");
  const std::wstring path = server.ReadText(L"").value_or(L"");
  return path.empty() ? nullptr : LoadLibraryW(path.c_str());
}

// Windows runs the loading for one thread at a time, until it has succeeded once.
HMODULE DriverLibrary() {
  static INIT_ONCE once = INIT_ONCE_STATIC_INIT;
  static HMODULE library = nullptr;
  BOOL pending = FALSE;
  if (!InitOnceBeginInitialize(&once, 0, &pending, nullptr)) return nullptr;
  if (!pending) return library;

  HMODULE loaded = nullptr;
  // Once begun, the initialisation must be completed on every way out, or other threads would wait
  // for it forever. Reporting failure lets a later call try again, for instance after the driver
  // has been installed.
  const auto finish = OnScopeExit([&] {
    library = loaded;
    InitOnceComplete(&once, loaded ? 0 : INIT_ONCE_INIT_FAILED, nullptr);
  });
  loaded = LoadRegisteredLibrary();
  return loaded;
}

}  // namespace

HRESULT CreateDeckLinkIterator(IDeckLinkIterator** iterator) {
  RETURN_HR_IF_NULL(E_POINTER, iterator);
  *iterator = nullptr;
  const HMODULE library = DriverLibrary();
  RETURN_HR_IF_NULL(REGDB_E_CLASSNOTREG, library);
  auto* const entry = reinterpret_cast<void*>(GetProcAddress(library, "DllGetClassObject"));
  RETURN_HR_IF_NULL(E_UNEXPECTED, entry);

  ComPtr<IClassFactory> factory;
  RETURN_IF_FAILED(reinterpret_cast<LPFNGETCLASSOBJECT>(entry)(kIteratorClass, IID_IClassFactory,
                                                               factory.PutVoid()));
  return factory->CreateInstance(nullptr, __uuidof(IDeckLinkIterator),
                                 reinterpret_cast<void**>(iterator));
}

}  // namespace zd::decklink
