// The live source for H.264 streaming devices.
#pragma once

#include "bmdstreaming/capture_source.h"

namespace zd::streaming {

class CoZDLiveBMDS : public ZDDeviceBase_Capture {
 public:
  using Interfaces =
      InterfaceMap<IZDDevice, IZDSource_I, IZDProps, IZDFormat, FreeThreadedMarshaler>;

  // kErrorNoDevice when no device is attached.
  HRESULT FinalConstruct();
};

}  // namespace zd::streaming
