// A device object that captures: it adds readers, the device list and events, and ties the readers
// to the start and the close of IMObject_I.
#pragma once

#include "framework/device_list_impl.h"
#include "framework/device_object.h"
#include "framework/event_source.h"
#include "framework/source_impl.h"

namespace zd {

template <class... More>
using LiveSourceInterfaces =
    DeviceInterfaces<IZDSource_I, IMSource_I, IMSource, IMDevice_I, IMObject_I, More...>;

// The class adds IMObject_I or an heir of it, and supplies StartOnRead and SelectDevice.
class LiveSource : public DeviceObject,
                   public IMSourceImpl,
                   public IMDevice_I_Impl,
                   public CProxyIMEvents_VB2 {
 public:
  // The class calls this in its own FinalConstruct, once it has loaded its settings.
  HRESULT FinalConstruct();

  // The class's method of IMObject_I.
  STDMETHOD(StartObject)(IUnknown* receiver) = 0;

  STDMETHODIMP CloseDevice() override { return CloseObject(); }

  // S_FALSE while capturing, otherwise StartObject without a receiver.
  HRESULT OnReaderOpened() override;
  HRESULT OnReaderRemoved(size_t readersLeft) override;

 protected:
  LiveSource();
  ~LiveSource() = default;
};

}  // namespace zd
