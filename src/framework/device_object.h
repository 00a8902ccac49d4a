// What every device class is: a COM object with properties, formats and a choice of devices.
//
//   class CCoThing : public DeviceObject, public IZDReceiver {
//    public:
//     using Interfaces = DeviceInterfaces<IZDReceiver>;
//     ...the methods of IZDDevice and IZDReceiver, OnPropsChanged, any of the FormatHooks...
//   };
#pragma once

#include "framework/format_impl.h"
#include "framework/props_impl.h"
#include "interfaces/device.h"

namespace zd {

template <class... More>
using DeviceInterfaces = InterfaceMap<IZDProps, ZDPropsAlias, IZDFormat, ZDFormatAlias, IZDDevice,
                                      More..., FreeThreadedMarshaler>;

class DeviceObject : public ComObjectRoot,
                     public IMPropsImpl,
                     public IMFormatImpl,
                     public IZDDevice {
 public:
  // For a class to replace.
  STDMETHODIMP ShowDeviceProperties(DeviceType, BSTR, void*) override { return E_NOTIMPL; }
  STDMETHODIMP GetDeviceObject(DeviceType, IUnknown**) override { return E_NOTIMPL; }

 protected:
  ~DeviceObject() = default;
};

}  // namespace zd
