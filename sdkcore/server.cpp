// The object map and exports of ZDCore.dll, the SDK core that ships with the module.
#include "platform/com/server.h"

#include "sdkcore/core.h"
#include "sdkcore/default_receiver.h"
#include "sdkcore/mjpeg_decoder.h"
#include "sdkcore/service.h"

namespace zd::core {
namespace {

constexpr ObjectMapEntry kObjectMap[] = {
    {CLSID_SdkService, CreateInstance<Service>},
    {CLSID_DefaultReceiver, CreateInstance<DefaultReceiver>},
    {CLSID_MjpegDecoder, CreateInstance<MjpegDecoder>},
};

class CoreServer : public ComServer {
 public:
  CoreServer() : ComServer(kObjectMap) {}

  HRESULT CanUnloadNow() const {
    RETURN_HR_IF(S_FALSE, IsModuleLocked());
    TheCore().pictures.FreeIdleBlocks();
    TheCore().audio.FreeIdleBlocks();
    return S_OK;
  }
};

CoreServer theServer;

}  // namespace
}  // namespace zd::core

COM_SERVER_EXPORTS(zd::core::theServer)
