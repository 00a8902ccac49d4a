// The DLL's classes. Those that stand in for filters of the system have the system's identifiers.
#include "platform/com/server.h"
#include "simulators/directshow/driver/capture_filter.h"
#include "simulators/directshow/driver/converter.h"
#include "simulators/directshow/driver/crossbar_filter.h"

namespace zd::sim::dshow {
namespace {

class Simulator : public ComObjectRoot, public IDirectShowSimulator {
 public:
  using Interfaces = InterfaceMap<IDirectShowSimulator>;

  Device& Plug(DeviceProfile profile) override {
    HardwareDevice& device = Hardware::Instance().Add(std::move(profile));
    device.Register();
    return device;
  }
  void SetPace(Pace pace) override { Hardware::Instance().SetPace(pace); }
  void Advance(int64_t time) override { Hardware::Instance().Advance(time); }
  CallLog& Log() override { return Hardware::Instance().Log(); }
};

template <const ConverterKind& kKind>
HRESULT CreateConverter(IUnknown* outer, REFIID id, void** out) try {
  RETURN_HR_IF(CLASS_E_NOAGGREGATION, outer);
  return MakeObject<Converter>(kKind)->Unknown()->QueryInterface(id, out);
}
CATCH_RETURN()

template <const ConverterKind& kKind>
ObjectMapEntry ConverterEntry() {
  return {kKind.classId, CreateConverter<kKind>};
}

const ObjectMapEntry kObjectMap[] = {
    {kSimulatorClass, CreateInstance<Simulator>},
    {kCaptureFilterClass, CreateInstance<CaptureFilter>},
    {kCrossbarClass, CreateInstance<CrossbarFilter>},
    ConverterEntry<kDvSplitter>(),
    ConverterEntry<kDvDecoder>(),
    ConverterEntry<kDemultiplexer>(),
    ConverterEntry<kMpeg2Decoder>(),
    ConverterEntry<kMjpegDecoder>(),
    ConverterEntry<kCardMjpegDecoder>(),
};

class Server : public ComServer {
 public:
  Server() : ComServer(kObjectMap) {}

  HRESULT RegisterServer() const {
    for (const auto* device : Hardware::Instance().StockDevices()) {
      RETURN_IF_FAILED(device->Register());
    }
    return ComServer::RegisterServer();
  }

  HRESULT UnregisterServer() const {
    for (const auto* device : Hardware::Instance().StockDevices()) device->Unregister();
    return ComServer::UnregisterServer();
  }
};

Server theServer;

}  // namespace
}  // namespace zd::sim::dshow

COM_SERVER_EXPORTS(zd::sim::dshow::theServer)
