// What every command needs: creating a device object, texts across COM, and errors.
#pragma once

#include "interfaces/class_ids.h"
#include "interfaces/device.h"
#include "interfaces/props.h"

#include <wrl/client.h>

#include <string>
#include <utility>
#include <vector>

using Microsoft::WRL::ComPtr;

// Ends the command with a message.
struct Failure {
  std::wstring message;
};

void Check(HRESULT result, const std::wstring& action);

// Owns a BSTR.
class Text {
 public:
  Text() = default;
  explicit Text(const std::wstring& text) : text_(SysAllocString(text.c_str())) {}
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;
  ~Text() { SysFreeString(text_); }

  BSTR Get() const { return text_; }
  BSTR* Out() { return &text_; }
  const wchar_t* Chars() const { return text_ ? text_ : L""; }

 private:
  BSTR text_ = nullptr;
};

template <class Interface, class From>
ComPtr<Interface> As(const ComPtr<From>& object) {
  ComPtr<Interface> other;
  Check(object->QueryInterface(IID_PPV_ARGS(other.GetAddressOf())), L"asking for an interface");
  return other;
}

enum class Role { Source, Renderer };

struct DeviceClass {
  const wchar_t* family;
  Role role;
  CLSID id;
};

inline constexpr DeviceClass kClasses[] = {
    {L"decklink", Role::Source, CLSID_ZDLiveBMD},
    {L"aja", Role::Source, CLSID_ZDLiveAJA},
    {L"directshow", Role::Source, CLSID_ZDLiveDS},
    {L"streaming", Role::Source, CLSID_ZDLiveBMDS},
    {L"decklink", Role::Renderer, CLSID_ZDRendererBMD},
    {L"aja", Role::Renderer, CLSID_ZDRendererAJA},
};

// A device as the command line names it.
struct Endpoint {
  std::wstring family;
  int device = 0;
  std::vector<std::pair<std::wstring, std::wstring>> properties;
};

HRESULT CreateDeviceObject(const DeviceClass& type, ComPtr<IZDDevice>& device);

// A source or renderer with its device selected and its properties set; closes it again.
class OpenDevice {
 public:
  OpenDevice(const Endpoint& endpoint, Role role);
  OpenDevice(const OpenDevice&) = delete;
  OpenDevice& operator=(const OpenDevice&) = delete;
  ~OpenDevice() { device_->CloseDevice(); }

  template <class Interface>
  ComPtr<Interface> Get() const {
    return As<Interface>(device_);
  }

 private:
  ComPtr<IZDDevice> device_;
};
