// The classes of the SDK core besides its service object. Both also answer IZDProps.
#pragma once

#include "packet.h"

// Also answers IMReceiver_I.
inline constexpr CLSID CLSID_DefaultReceiver = zd::MakeGuid("4985960B-08F5-4C7A-B439-3255A8A8E9E4");

ZD_INTERFACE(IDefaultReceiver, IUnknown, "4F366100-473F-4AD5-A5C2-428FE0C8E03E") {
  STDMETHOD(Reserved3)() = 0;
  STDMETHOD(Reserved4)() = 0;
  STDMETHOD(Open)(uint32_t reserved) = 0;
  STDMETHOD(Close)() = 0;
};

inline constexpr CLSID CLSID_MjpegDecoder = zd::MakeGuid("96EB1F64-4CC0-4830-9CC3-F064196B2626");

namespace zd {

// A property of the decoder. When false, samples keep the range that they were coded in.
inline constexpr wchar_t kConvertJpegRangeKey[] = L"yuv.convert_jpeg_range";

// The name under which a decoded frame carries its packet.
inline constexpr wchar_t kEncodedPacketName[] = L"video.encoded_packet";

}  // namespace zd

ZD_INTERFACE(IMjpegDecoder, IUnknown, "04FBCF79-887B-4AEB-B30C-408E98E6B397") {
  STDMETHOD(Reserved3)() = 0;
  // The frame has its props and the packet's times. A negative time-out means no limit; the hints
  // are an attribute list.
  STDMETHOD(DecodePacket)(IZDPacket* packet, int64_t timeout, int32_t reserved, IUnknown** frame,
                          BSTR hints) = 0;
};
