/*
 * Reports failed COM calls as a Failure and opens devices. OpenDevice looks up the class by family
 * and role, creates its object, selects the device and then sets the properties in the order
 * given; the first step that fails throws.
 */
#include "client.h"

#include <algorithm>
#include <cwchar>

void Check(HRESULT result, const std::wstring& action) {
  if (SUCCEEDED(result)) return;
  wchar_t code[16];
  std::swprintf(code, std::size(code), L"0x%08lX", result);
  throw Failure{action + L" failed with " + code};
}

HRESULT CreateDeviceObject(const DeviceClass& type, ComPtr<IZDDevice>& device) {
  return CoCreateInstance(type.id, nullptr, CLSCTX_INPROC_SERVER,
                          IID_PPV_ARGS(device.ReleaseAndGetAddressOf()));
}

OpenDevice::OpenDevice(const Endpoint& endpoint, Role role) {
  const std::wstring name = endpoint.family + (role == Role::Source ? L" source" : L" renderer");
  const auto* type = std::ranges::find_if(kClasses, [&](const DeviceClass& candidate) {
    return candidate.family == endpoint.family && candidate.role == role;
  });
  // The family must match exactly. A streaming renderer is not in the table, so it ends here,
  // before any object is created.
  if (type == std::end(kClasses)) throw Failure{L"there is no " + name};

  Check(CreateDeviceObject(*type, device_), L"creating the " + name);
  Check(device_->SetDevice(zd::DeviceType::Video, endpoint.device, nullptr),
        L"selecting device " + std::to_wstring(endpoint.device) + L" of the " + name);
  for (const auto& [key, value] : endpoint.properties) {
    Check(Get<IZDProps>()->SetProperty(Text(key).Get(), Text(value).Get()), L"setting " + key);
  }
}
