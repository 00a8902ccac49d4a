// An in-process COM server: an object map with its class factories and its registration.
#pragma once

#include "platform/com/module.h"
#include "platform/com/registrar.h"

#include <atomic>
#include <span>
#include <vector>

namespace zd {

struct ObjectMapEntry {
  CLSID classId;
  // Usually CreateInstance<TheClass>.
  HRESULT (*create)(IUnknown* outer, REFIID id, void** out);
  // A REGISTRY resource. Without one the class is registered as a plain server for any apartment.
  UINT script = 0;
};

// One per DLL, as a global. A DLL with more to register hides the two Server methods in an heir.
class ComServer {
 public:
  struct Application {
    // A REGISTRY resource, run before the classes are registered and after they are removed.
    UINT script;
    // What "%APPID%" stands for.
    const wchar_t* id;
  };

  explicit ComServer(std::span<const ObjectMapEntry> objectMap, Application application = {});
  ~ComServer();

  HRESULT CanUnloadNow() const { return IsModuleLocked() ? S_FALSE : S_OK; }
  HRESULT GetClassObject(REFCLSID classId, REFIID id, void** out);
  HRESULT RegisterServer() const { return UpdateRegistry(Registration::Add); }
  HRESULT UnregisterServer() const { return UpdateRegistry(Registration::Remove); }
  // The command line "user" selects per-user registration for the rest of the process.
  HRESULT Install(bool install, const wchar_t* commandLine);

 private:
  class Factory;

  HRESULT UpdateRegistry(Registration registration) const;

  std::span<const ObjectMapEntry> objectMap_;
  Application application_;
  std::vector<Factory> factories_;
  std::atomic<RegistrationScope> scope_ = RegistrationScope::Machine;
  std::atomic<bool> alive_ = true;
};

}  // namespace zd

// Defines the four standard exports, at global scope, over a ComServer.
#define COM_SERVER_EXPORTS(server)                                    \
  STDAPI DllCanUnloadNow() { return (server).CanUnloadNow(); }        \
  STDAPI DllGetClassObject(REFCLSID classId, REFIID id, void** out) { \
    return (server).GetClassObject(classId, id, out);                 \
  }                                                                   \
  STDAPI DllRegisterServer() { return (server).RegisterServer(); }    \
  STDAPI DllUnregisterServer() { return (server).UnregisterServer(); }
