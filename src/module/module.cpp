// The DLL's object map and exports.
#include "aja/live_aja.h"
#include "aja/renderer_aja.h"
#include "bmdstreaming/live_bmds.h"
#include "decklink/capture/live_bmd.h"
#include "decklink/playout/renderer.h"
#include "directshow/source/live_ds.h"
#include "interfaces/class_ids.h"
#include "module/resource_ids.h"
#include "platform/com/object.h"
#include "platform/com/server.h"

namespace zd {
namespace {

// In the order of registration.
constexpr ObjectMapEntry kObjectMap[] = {
    {CLSID_ZDLiveAJA, CreateInstance<aja::CCoZDLiveAJA>, IDR_LIVE_AJA},
    {CLSID_ZDRendererAJA, CreateInstance<aja::CCoZDRendererAJA>, IDR_RENDERER_AJA},
    {CLSID_ZDLiveBMD, CreateInstance<decklink::capture::CCoZDLiveBMD>, IDR_LIVE_BMD},
    {CLSID_ZDRendererBMD, CreateInstance<decklink::playout::CCoZDRendererBMD>, IDR_RENDERER_BMD},
    {CLSID_ZDLiveBMDS, CreateInstance<streaming::CoZDLiveBMDS>, IDR_LIVE_BMDS},
    {CLSID_ZDLiveDS, CreateInstance<CCoZDLiveDS>, IDR_LIVE_DS},
};

class CZDDevice_IModule : public ComServer {
 public:
  CZDDevice_IModule()
      : ComServer(kObjectMap,
                  {.script = IDR_APPLICATION, .id = L"{5D28DE5B-98DE-4793-9EFA-D9E2A77E6DF3}"}) {}
};

CZDDevice_IModule theModule;

}  // namespace
}  // namespace zd

COM_SERVER_EXPORTS(zd::theModule)

STDAPI DllInstall(BOOL install, const wchar_t* commandLine) {
  return zd::theModule.Install(install, commandLine);
}
