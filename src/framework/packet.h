// The object that carries one packet of a compressed stream between the modules of the SDK.
#pragma once

#include "framework/side_data.h"
#include "platform/com/bstr.h"
#include "platform/com/object.h"

namespace zd {

class CCoZDPacket : public ComObjectRoot, public IZDPacket, public IZDSideDataImpl {
 public:
  using Interfaces = InterfaceMap<IZDPacket, IZDSideData>;

  // The packet keeps copies of both records, which may be null, and of all they point to.
  static HRESULT Create(IZDPacket** packet, const M_STREAM_INFO* stream, const PacketInfo* info);

  STDMETHOD(GetInfo)(PacketInfo* info) override;
  STDMETHOD(SetInfo)(const PacketInfo* info) override;
  STDMETHOD(GetStreamInfo)(M_STREAM_INFO* info) override;
  STDMETHOD(GetTimes)(FrameTimes* times) override;
  STDMETHOD(AppendData)(uint32_t size, const void* data) override;
  STDMETHOD(Reserved8)() override { return E_NOTIMPL; }

 private:
  void AssignStreamInfo(const M_STREAM_INFO& stream);

  // The sizes and pointers in the two records are not kept up; the members behind each count.
  PacketInfo info_;
  std::vector<uint8_t> data_;
  M_STREAM_INFO stream_;
  Bstr tag_;
  std::vector<uint8_t> extraData_;
};

// To 100-ns units. An unset time stays unset, and without a time base a time stays as it is.
int64_t PacketTimeToRefTime(int64_t time, const M_STREAM_INFO& stream);

enum class DumpStream { No, Yes };

// One line about a packet.
std::wstring PacketDump(IUnknown* object, DumpStream withStream = DumpStream::No);

}  // namespace zd
