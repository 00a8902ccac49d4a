#include "simulators/directshow/driver/hardware.h"

#include "foundation/value_text.h"
#include "platform/com/registry_key.h"
#include "platform/com/variant.h"
#include "simulators/directshow/driver/capture_filter.h"

#include <algorithm>

namespace zd::sim::dshow {
namespace {

constexpr wchar_t kDevicePath[] = L"DevicePath";

std::wstring InstanceKey(REFGUID category, const std::wstring& path) {
  return L"CLSID\\" + GuidToText(category) + L"\\Instance\\" + path;
}

HRESULT RegisterInstance(REFGUID category, REFCLSID classId, const std::wstring& name,
                         const DeviceProfile& profile) {
  RegistryKey key;
  RETURN_IF_FAILED(key.Create(HKEY_CLASSES_ROOT, InstanceKey(category, profile.path)));
  RETURN_IF_FAILED(key.WriteText(L"FriendlyName", name));
  RETURN_IF_FAILED(key.WriteText(L"CLSID", GuidToText(classId)));
  for (const auto& [entry, text] : profile.texts) RETURN_IF_FAILED(key.WriteText(entry, text));
  return key.WriteText(kDevicePath, profile.path);
}

}  // namespace

HardwareDevice::HardwareDevice(DeviceProfile profile) : profile_(std::move(profile)) {
  if (profile_.path.empty()) profile_.path = L"usb#" + profile_.name;
}

int HardwareDevice::OpenCount() const { return static_cast<int>(OpenFilters().size()); }

bool HardwareDevice::IsStreaming() const {
  return std::ranges::any_of(OpenFilters(),
                             [](const auto& filter) { return filter->State() != State_Stopped; });
}

void HardwareDevice::Spoil(SampleFault fault, int samples) {
  std::scoped_lock lock(lock_);
  script_.fault = fault;
  samplesToSpoil_ = samples;
}

void HardwareDevice::ChangeType(const MediaType& type) {
  std::scoped_lock lock(lock_);
  script_.type = type;
}

void HardwareDevice::Flush() {
  std::scoped_lock lock(lock_);
  script_.flush = true;
}

void HardwareDevice::EndStream() {
  std::scoped_lock lock(lock_);
  script_.end = true;
}

Script HardwareDevice::TakeScript() {
  std::scoped_lock lock(lock_);
  Script next = std::exchange(script_, {});
  if (samplesToSpoil_ > 0 && --samplesToSpoil_ > 0) script_.fault = next.fault;
  return next;
}

HRESULT HardwareDevice::Register() const {
  RETURN_IF_FAILED(
      RegisterInstance(profile_.category, kCaptureFilterClass, profile_.name, profile_));
  RETURN_HR_IF(S_OK, profile_.lines.empty());
  return RegisterInstance(AM_KSCATEGORY_CROSSBAR, kCrossbarClass, profile_.name + L" Crossbar",
                          profile_);
}

void HardwareDevice::Unregister() const {
  for (const GUID& category : {profile_.category, AM_KSCATEGORY_CROSSBAR}) {
    RegDeleteKeyW(HKEY_CLASSES_ROOT, InstanceKey(category, profile_.path).c_str());
  }
}

HRESULT HardwareDevice::Open(CaptureFilter& filter) {
  SIMULATED_CALL(log_, "Open");
  std::scoped_lock lock(lock_);
  RETURN_HR_IF(Win32Result(ERROR_DEVICE_NOT_CONNECTED), !present_);
  filters_.push_back(&filter);
  return S_OK;
}

void HardwareDevice::Close(CaptureFilter& filter) {
  std::scoped_lock lock(lock_);
  std::erase(filters_, &filter);
}

std::vector<ComPtr<CaptureFilter>> HardwareDevice::OpenFilters() const {
  std::vector<ComPtr<CaptureFilter>> open;
  std::scoped_lock lock(lock_);
  for (CaptureFilter* filter : filters_) {
    if (auto alive = TryRetain(filter)) open.push_back(std::move(alive));
  }
  return open;
}

void HardwareDevice::SetPresent(bool present) {
  {
    std::scoped_lock lock(lock_);
    present_ = present;
  }
  present ? ThrowIfFailed(Register()) : Unregister();
  for (const auto& filter : OpenFilters()) filter->OnPresenceChanged(present);
}

Hardware& Hardware::Instance() {
  static Hardware hardware;
  return hardware;
}

Hardware::Hardware() {
  constexpr int64_t kThirtyHertz = 333'333;
  DeviceProfile camera =
      Camera(L"Simulated Camera",
             {VideoType({kYUY2, 1280, 720}), VideoType({kYUY2, 640, 480}, kThirtyHertz),
              VideoType({kUYVY, 1920, 1080}), VideoType({kMJPG, 1280, 720}, kThirtyHertz)});
  DeviceProfile microphone = Microphone(L"Simulated Microphone", {AudioType(), AudioType(44100)});
  camera.offersClock = microphone.offersClock = false;
  stock_ = {&Add(camera), &Add(microphone)};
}

HardwareDevice& Hardware::Add(DeviceProfile profile) {
  std::scoped_lock lock(lock_);
  return devices_.emplace_back(std::move(profile));
}

HRESULT Hardware::Find(IPropertyBag* bag, HardwareDevice*& device) {
  RETURN_HR_IF_NULL(E_POINTER, bag);
  Variant path;
  RETURN_IF_FAILED(bag->Read(kDevicePath, path.Put(), nullptr));
  for (HardwareDevice* candidate : Devices()) {
    if (candidate->Profile().path == path.Text()) device = candidate;
  }
  return device ? S_OK : VFW_E_NO_CAPTURE_HARDWARE;
}

void Hardware::Advance(int64_t time) {
  auto devices = Devices();
  std::ranges::stable_partition(devices, [](const HardwareDevice* device) {
    return device->Profile().category == CLSID_AudioInputDeviceCategory;
  });
  for (int64_t left = time; left > 0; left -= kAudioChunkTime) {
    steppedTime_ += std::min(left, kAudioChunkTime);
    for (const HardwareDevice* device : devices) {
      for (const auto& filter : device->OpenFilters()) filter->Step();
    }
  }
}

std::vector<HardwareDevice*> Hardware::Devices() {
  std::scoped_lock lock(lock_);
  std::vector<HardwareDevice*> devices;
  for (HardwareDevice& device : devices_) devices.push_back(&device);
  return devices;
}

}  // namespace zd::sim::dshow
