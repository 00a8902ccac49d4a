// Short forms of a client's calls, on any interface of a device object. What cannot be answered
// throws ComError. Needs no test framework, so benchmarks use it too.
#pragma once

#include "interfaces/class_ids.h"
#include "interfaces/device.h"
#include "interfaces/format.h"
#include "interfaces/object_control.h"
#include "interfaces/props.h"
#include "interfaces/receiver.h"
#include "interfaces/results.h"
#include "interfaces/source.h"
#include "platform/com/bstr.h"
#include "platform/com/com_ptr.h"
#include "tests/support/wait.h"

#include <optional>
#include <string>
#include <vector>

namespace zd::test {

using Texts = std::vector<std::wstring>;

// The time-out of a read that is expected to succeed.
inline constexpr int64_t kPatience = kPatienceMilliseconds * kTicksPerMillisecond;

class Client {
 public:
  explicit Client(REFCLSID classId);
  explicit Client(IUnknown* object) : object_(object) {}

  IUnknown* Object() const { return object_.Get(); }
  void Release() { object_.Reset(); }

  // For every call without a short form: client.As<IZDDevice>()->CloseDevice().
  template <class Interface>
  ComPtr<Interface> As() const {
    ComPtr<Interface> found = object_.As<Interface>();
    if (!found) throw ComError(E_NOINTERFACE);
    return found;
  }

  HRESULT Set(std::wstring_view name, std::wstring_view value) const;
  std::optional<std::wstring> Find(std::wstring_view name) const;
  // Empty when there is no such property.
  std::wstring Get(std::wstring_view name) const { return Find(name).value_or(L""); }
  // Nothing when there is no such property.
  std::optional<int64_t> GetInt(std::wstring_view name) const;
  // The values that a property may take.
  Texts Options(std::wstring_view name) const;

  Texts Devices(DeviceType type = DeviceType::Video) const;
  int32_t CurrentDevice(DeviceType type = DeviceType::Video) const;
  HRESULT SetDevice(int32_t index, DeviceType type = DeviceType::Video,
                    const wchar_t* props = nullptr) const;

  // The descriptions of a list's entries.
  Texts VideoFormats(FormatListType list) const;
  Texts AudioFormats(FormatListType list) const;
  VideoProps VideoFormat(FormatListType list) const;
  AudioProps AudioFormat(FormatListType list) const;
  HRESULT SetVideoFormat(FormatListType list, const VideoProps& props) const;
  HRESULT SetAudioFormat(FormatListType list, const AudioProps& props) const;

  // Starts the source.
  ReaderId OpenReader() const;
  // Does not start the source.
  ReaderId CreateReader(const wchar_t* hints = nullptr) const;
  HRESULT RemoveReader(ReaderId reader) const;
  // kNoReader stands for the default reader in both.
  HRESULT TryRead(ReaderId reader, ComPtr<IMFrame_I>& frame, int64_t timeout = 0,
                  const wchar_t* hints = nullptr) const;
  ComPtr<IMFrame_I> Read(ReaderId reader = kNoReader, const wchar_t* hints = nullptr) const;

  // To a renderer.
  HRESULT Put(const ComPtr<IMFrame_I>& frame, const wchar_t* hints = nullptr,
              int64_t timeout = kPatience) const;

 private:
  ComPtr<IUnknown> object_;
};

}  // namespace zd::test
