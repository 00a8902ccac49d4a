// Decodes Motion-JPEG packets into YUY2 frames, through the system's imaging component.
#pragma once

#include "foundation/blob_holder.h"
#include "framework/props_impl.h"
#include "interfaces/core_objects.h"
#include "platform/imaging/plane.h"

#include <wincodec.h>

namespace zd::core {

// Calls take turns.
class MjpegDecoder : public ComObjectRoot, public IMjpegDecoder, public IMPropsImpl {
 public:
  using Interfaces = InterfaceMap<IMjpegDecoder, IZDProps, ZDPropsAlias, FreeThreadedMarshaler>;

  // Hands on the HRESULT of CoCreate, so that failure to get the imaging factory is reported here
  // and not first by a packet.
  HRESULT FinalConstruct() { return CoCreate(CLSID_WICImagingFactory, factory_); }

  STDMETHODIMP Reserved3() override { return E_NOTIMPL; }
  STDMETHODIMP DecodePacket(IZDPacket* packet, int64_t timeout, int32_t reserved, IUnknown** frame,
                            BSTR hints) override;

 private:
  HRESULT OpenJpeg(ComPtr<IWICBitmapSource>& picture);
  HRESULT ReadPixels(IWICBitmapSource& picture, imaging::Size& size, imaging::ConstPlane& pixels);

  ComPtr<IWICImagingFactory> factory_;

  SlimLock lock_;
  // Belongs to the decoder and not to one call, as does pixels_, so two decodes at once would
  // share these buffers; that is why calls take turns.
  std::vector<uint8_t> jpeg_;
  CBLOBHolder<CVirtualAlloc> pixels_;
};

}  // namespace zd::core
