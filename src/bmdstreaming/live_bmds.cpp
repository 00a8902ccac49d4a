/*
 * Builds the source in a fixed order: decoding support, properties, then one capture for each
 * listed device that yields one. The captures share the source's property node and have the source
 * itself as their sink. Without a single capture the construction fails.
 */
#include "bmdstreaming/live_bmds.h"

#include "bmdstreaming/capture_bmds.h"
#include "bmdstreaming/device_names.h"
#include "bmdstreaming/encoder_settings.h"
#include "bmdstreaming/media_foundation.h"
#include "interfaces/results.h"
#include "proptree/persisted_settings.h"

namespace zd::streaming {
namespace {

constexpr wchar_t kSettingsKey[] = L"Software\\Tarvelle\\Zandura\\ZDLive\\BMDS";

// Empty when it cannot be made.
ComPtr<MCaptureBase> CreateCaptureForDevice(const ListedDevice& device, const XMLNodePtr& settings,
                                            FrameSink& sink) try {
  return device.name.empty() ? nullptr : MakeObject<MCaptureBMDS>(device, settings, sink);
} catch (const std::exception&) {
  // A device whose capture throws is passed over, so the others can still be used.
  return nullptr;
}

CaptureList EnumerateDevices(const XMLNodePtr& settings, FrameSink& sink) {
  CaptureList captures;
  for (const ListedDevice& device : ListDevices()) {
    if (auto capture = CreateCaptureForDevice(device, settings, sink)) {
      captures.push_back(std::move(capture));
    }
  }
  return captures;
}

}  // namespace

HRESULT CoZDLiveBMDS::FinalConstruct() {
  // Without Media Foundation nothing could be decoded, so the object is not made at all.
  RETURN_IF_FAILED(MediaFoundation::Get().Status());
  // The defaults go in before the stored values, which would otherwise be overwritten by them.
  // Both are in place before a capture receives the node.
  PresetEncoderSettings(Props());
  LoadDeviceConfig(Props(), HKEY_CURRENT_USER, kSettingsKey);

  CaptureList captures = EnumerateDevices(GetPropsNode(), *this);
  RETURN_HR_IF(kErrorNoDevice, captures.empty());
  SetCaptures(std::move(captures));
  return S_OK;
}

}  // namespace zd::streaming
