// One packet of a compressed stream, and the named data that travels with it.
#pragma once

#include "media_types.h"
#include "stream_info.h"

namespace zd {

inline constexpr int64_t kPacketTimeUnset = INT64_MIN;

inline constexpr uint32_t kPacketBreak = 0x1;
inline constexpr uint32_t kPacketDiscontinuity = 0x2;

struct PacketInfo {
  uint32_t flags = 0;
  int32_t size = 0;
  const void* data = nullptr;
  // These three count in the stream's time base.
  int64_t decodingTime = 0;
  int64_t presentationTime = 0;
  int64_t duration = 0;
  int64_t segmentTime = 0;  // In 100-ns units.
  int32_t index = 0;
  int32_t order = 0;
  int32_t key = 0;
  int32_t stream = 0;
  int64_t position = 0;
};

static_assert(sizeof(PacketInfo) == 72 && offsetof(PacketInfo, size) == 4 &&
              offsetof(PacketInfo, data) == 8 && offsetof(PacketInfo, decodingTime) == 16 &&
              offsetof(PacketInfo, presentationTime) == 24 &&
              offsetof(PacketInfo, duration) == 32 && offsetof(PacketInfo, segmentTime) == 40 &&
              offsetof(PacketInfo, index) == 48 && offsetof(PacketInfo, stream) == 60 &&
              offsetof(PacketInfo, position) == 64);

// As the value of a side-data string, removes that string.
inline constexpr wchar_t kRemoveString[] = L"__zd_remove__";

}  // namespace zd

// Its creator fills a packet before handing it on; from then on it is only read.
ZD_INTERFACE(IZDPacket, IUnknown, "04FBCF64-887B-4AEB-B30C-408E98E6B397") {
  STDMETHOD(GetInfo)(zd::PacketInfo* info) = 0;
  // Takes everything but the size and the data.
  STDMETHOD(SetInfo)(const zd::PacketInfo* info) = 0;
  // The caller frees the tag; the extra data belongs to the packet.
  STDMETHOD(GetStreamInfo)(zd::M_STREAM_INFO* info) = 0;
  STDMETHOD(GetTimes)(zd::FrameTimes* times) = 0;
  // Null data appends zeros.
  STDMETHOD(AppendData)(uint32_t size, const void* data) = 0;
  STDMETHOD(Reserved8)() = 0;
};

// Any thread may call. Every out argument may be null, and an absent name gives S_FALSE.
ZD_INTERFACE(IZDSideData, IUnknown, "04FBC164-877B-4AEB-B30C-408E98E6B397") {
  STDMETHOD(GetDataAt)(int32_t index, BSTR* name, uint32_t* size, void** data) = 0;
  // With size 0 the data is the stored value itself.
  STDMETHOD(GetData)(const wchar_t* name, uint32_t* size, void** data) = 0;
  // Size 0 stores the data argument as a value; a negative size removes the entry.
  STDMETHOD(SetData)(const wchar_t* name, int32_t size, const void* data) = 0;

  STDMETHOD(GetObjectAt)(int32_t index, BSTR* name, IUnknown** object) = 0;
  STDMETHOD(GetObject)(const wchar_t* name, IUnknown** object) = 0;
  STDMETHOD(SetObject)(const wchar_t* name, IUnknown* object) = 0;

  STDMETHOD(GetStringAt)(int32_t index, BSTR* name, BSTR* value) = 0;
  STDMETHOD(GetString)(const wchar_t* name, BSTR* value) = 0;
  // A null value, or kRemoveString, removes the entry.
  STDMETHOD(SetString)(const wchar_t* name, const wchar_t* value) = 0;
};
