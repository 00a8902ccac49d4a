#include "platform/com/server.h"

#include "platform/com/object.h"
#include "platform/com/scope_exit.h"

#include <algorithm>
#include <cwchar>

namespace zd {
namespace {

constexpr std::wstring_view kPlainServerScript =
    LR"(HKCR {
  NoRemove CLSID {
    ForceRemove %CLSID% {
      InprocServer32 = s '%MODULE%' { val ThreadingModel = s 'Both' }
    }
  }
})";

HRESULT RunClassScript(Registrar registrar, const ObjectMapEntry& entry,
                       Registration registration) {
  if (entry.script) return registrar.RunResource(entry.script, registration);

  wchar_t classId[40];
  StringFromGUID2(entry.classId, classId, std::size(classId));
  registrar.AddReplacement(L"CLSID", classId);
  return registrar.Run(kPlainServerScript, registration);
}

}  // namespace

// Lives as long as the server. Only its clients' references keep the module loaded.
class ComServer::Factory final : public IClassFactory {
 public:
  explicit Factory(const ObjectMapEntry& entry) : entry_(entry) {}

  REFCLSID ClassId() const { return entry_.classId; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    RETURN_HR_IF_NULL(E_POINTER, out);
    const bool known = id == IID_IUnknown || id == IID_IClassFactory;
    *out = ComPtr<IClassFactory>(known ? this : nullptr).Detach();
    return known ? S_OK : E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override {
    LockModule();
    return 2;
  }
  ULONG STDMETHODCALLTYPE Release() override {
    UnlockModule();
    return 1;
  }

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID id, void** out) override {
    RETURN_HR_IF_NULL(E_POINTER, out);
    *out = nullptr;
    RETURN_HR_IF(CLASS_E_NOAGGREGATION, outer && id != IID_IUnknown);
    return entry_.create(outer, id, out);
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    lock ? LockModule() : UnlockModule();
    return S_OK;
  }

 private:
  const ObjectMapEntry& entry_;
};

ComServer::ComServer(std::span<const ObjectMapEntry> objectMap, Application application)
    : objectMap_(objectMap),
      application_(application),
      factories_(objectMap.begin(), objectMap.end()) {}

ComServer::~ComServer() { alive_ = false; }

HRESULT ComServer::GetClassObject(REFCLSID classId, REFIID id, void** out) {
  RETURN_HR_IF_NULL(E_POINTER, out);
  *out = nullptr;
  // Another DLL may still call while the process is shutting down.
  RETURN_HR_IF(E_UNEXPECTED, !alive_);
  const auto factory = std::ranges::find(factories_, classId, &Factory::ClassId);
  RETURN_HR_IF(CLASS_E_CLASSNOTAVAILABLE, factory == factories_.end());
  return factory->QueryInterface(id, out);
}

HRESULT ComServer::Install(bool install, const wchar_t* commandLine) {
  if (commandLine && _wcsicmp(commandLine, L"user") == 0) scope_ = RegistrationScope::User;
  if (!install) return UnregisterServer();

  const HRESULT result = RegisterServer();
  if (FAILED(result)) UnregisterServer();
  return result;
}

HRESULT ComServer::UpdateRegistry(Registration registration) const try {
  const auto restore = OnScopeExit([locale = GetThreadLocale()] { SetThreadLocale(locale); });
  SetThreadLocale(LOCALE_SYSTEM_DEFAULT);

  Registrar registrar(scope_);
  if (application_.id) registrar.AddReplacement(L"APPID", application_.id);
  const auto runApplicationScript = [&](Registration when) {
    const bool due = application_.script && registration == when;
    return due ? registrar.RunResource(application_.script, registration) : S_OK;
  };

  RETURN_IF_FAILED(runApplicationScript(Registration::Add));
  for (const ObjectMapEntry& entry : objectMap_) {
    RETURN_IF_FAILED(RunClassScript(registrar, entry, registration));
  }
  return runApplicationScript(Registration::Remove);
}
CATCH_RETURN()

}  // namespace zd
