// The service object. It keeps no state of its own, so all of them in a process act as one.
#pragma once

#include "platform/com/object.h"
#include "sdkcore/core_control.h"
#include "sdkcore/reserved_slots.h"

namespace zd::core {

class Service : public ComObjectRoot, public ServiceInterfaces, public CoreControl {
 public:
  using Interfaces = InterfaceMap<ISdkService, ISdkBufferService, ISettingsStore, ISdkCoreControl,
                                  FreeThreadedMarshaler>;

  // Answers from the core's faults at the moment of the call and remembers nothing, so the same id
  // can get different answers over time.
  bool RefusesInterface(REFIID id) const;

  // ISdkService
  STDMETHODIMP CopyForOutput(IUnknown* frame, IUnknown** copy, uint32_t reserved) override;
  STDMETHODIMP CloneFrame(IUnknown* frame, IUnknown** copy, CopyKind kind, FourCC fourcc) override;
  // No length is passed, so picture must hold as many bytes as PictureBytes computes from props.
  // The reserved pointers are ignored.
  STDMETHODIMP CreateFrameFromBytes(const VideoProps* props, const void* picture, void* reserved1,
                                    void* reserved2, IUnknown** frame, void* reserved3) override;
  STDMETHODIMP CreateFrame(uint32_t videoBytes, IUnknown** frame) override;

  // ISdkBufferService
  STDMETHODIMP CreateBuffer(uint32_t videoBytes, uint32_t reserved, IUnknown** frame) override;
  // Unlike CreateBuffer, it gives the frame an audio block as well.
  STDMETHODIMP CreateFrameBuffer(uint32_t videoBytes, uint32_t audioBytes, uint32_t reserved,
                                 IFrameBuffer** frame) override;

  // ISettingsStore
  STDMETHODIMP Save(BSTR keyPath, BSTR text) override;
  // Answers S_FALSE and a null text for an unknown key path. A text handed out is the caller's to
  // free.
  STDMETHODIMP Load(BSTR keyPath, BSTR* text) override;
};

}  // namespace zd::core
