// The device-list part of a live source: the tree of its devices and the client's configuration
// behind IMDevice_I, with the object's lock, state and receiver.
#pragma once

#include "foundation/locked_ptr.h"
#include "interfaces/device.h"
#include "interfaces/format.h"
#include "interfaces/object_control.h"
#include "interfaces/receiver.h"
#include "proptree/node.h"

namespace zd {

// Names an entry of a list; on the list itself, the entry that is selected.
inline constexpr std::wstring_view kDeviceName = L"name";
// In the configuration: the selected video device.
inline constexpr std::wstring_view kVideoDeviceName = L"video::name";

// What the device-list part asks of its class, always under the object lock.
class DeviceListHooks {
 public:
  // Opens or switches to the device, line or input that the configuration names for the path. The
  // configuration is blank for a path that has none. After a failure nothing is stored.
  virtual HRESULT SelectDevice(std::wstring_view path, XMLNodeImpl& config,
                               BSTR* entryXml /*?*/) = 0;

  // The class's methods of IMObject_I.
  STDMETHOD(CloseObject)() = 0;
  STDMETHOD(SetObjectReceiver)(IUnknown* receiver, BOOL keepOpen) = 0;

 protected:
  ~DeviceListHooks() = default;
};

class IMDevice_I_Impl : public IMDevice_I, public DeviceListHooks {
 public:
  STDMETHODIMP GetDeviceListXml(BSTR* devices, BSTR* config) override;
  STDMETHODIMP SetDeviceListConfig(BSTR path, BSTR configXml, BSTR* entryXml) override;
  STDMETHODIMP GetDeviceListFormat(VideoProps* video, AudioProps* audio) override;

  // For a class to replace.
  STDMETHODIMP CheckDeviceList(void*, void*, BSTR) override { return S_OK; }
  STDMETHODIMP ShowPropertyPages(BSTR, BSTR, void*) override { return E_NOTIMPL; }
  STDMETHODIMP GetEventsIID() override { return S_OK; }
  STDMETHODIMP OnDeviceListEvent(int32_t, int32_t, int32_t) override { return S_OK; }

  // What receivers and event sinks are told that frames and events come from.
  IMDevice_I* GetDeviceInterface() { return this; }

  // Any thread may read it; it changes under the object lock.
  ObjectState State() const { return state_; }
  bool IsStarted() const { return state_ > ObjectState::Stopped; }

 protected:
  explicit IMDevice_I_Impl(IZDFormat& formats) : formats_(formats) {}
  ~IMDevice_I_Impl() = default;

  // Recursive. The one lock under which a device is selected, opened, reconfigured and closed.
  CRWSynchroLiteCS& ObjectLock() const { return objectLock_; }
  void SetState(ObjectState state) { state_ = state; }

  // Each is the same node for the object's whole life. The class fills the device list.
  XMLNodeImpl& DeviceList() const { return *devices_; }
  XMLNodeImpl& Configuration() const { return *config_; }

  ComPtr<IMReceiver_I> Receiver() const { return receiver_.Get(); }
  // An object without IMReceiver_I counts as none.
  void StoreReceiver(IUnknown* receiver) { receiver_.Assign(Query<IMReceiver_I>(receiver)); }

  enum class StoredLevels { DeviceAndBelow, DeviceOnly };
  // Applies the stored configuration of a path and, unless told otherwise, of the level below it;
  // with an empty path, that of every path. Answers only for the path itself.
  HRESULT SelectDeviceByName(std::wstring_view path = {},
                             StoredLevels levels = StoredLevels::DeviceAndBelow);

 private:
  HRESULT ConfigurePath(std::wstring_view path, std::wstring_view xml, BSTR* entryXml);
  HRESULT ConfigureAll(std::wstring_view xml);
  HRESULT ApplyStored(std::wstring_view path, StoredLevels levels);
  XMLNodePtr FindList(std::wstring_view path) const;

  IZDFormat& formats_;
  mutable CRWSynchroLiteCS objectLock_;
  std::atomic<ObjectState> state_ = ObjectState::Closed;
  const XMLNodePtr devices_ = CreateNode(L"m-devices");
  const XMLNodePtr config_ = CreateNode(L"ingrix-config");
  LockedPtr<IMReceiver_I> receiver_;
};

}  // namespace zd
