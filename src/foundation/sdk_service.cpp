#include "foundation/sdk_service.h"

#include "foundation/activation_scope.h"
#include "foundation/locks.h"
#include "platform/com/com_ptr.h"

namespace zd {
namespace {

CRWSynchroLiteCS serviceLock;
constinit std::atomic<ISdkService*> service = nullptr;
constinit std::atomic<ISdkBufferService*> bufferService = nullptr;

template <class Interface, class Obtain>
Interface* ObtainOnce(std::atomic<Interface*>& kept, Obtain obtain) {
  if (Interface* present = kept) return present;
  std::scoped_lock lock(serviceLock);
  if (!kept) kept = obtain().Detach();
  return kept;
}

}  // namespace

ISdkService* GetSdkServiceObject() {
  return ObtainOnce(service, [] {
    ActivationScope scope;
    scope.ActivateModuleManifest();
    ComPtr<ISdkService> created;
    CoCreate(CLSID_SdkService, created, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER);
    return created;
  });
}

ISdkBufferService* QuerySdkService() {
  return ObtainOnce(bufferService, [] { return Query<ISdkBufferService>(GetSdkServiceObject()); });
}

}  // namespace zd
