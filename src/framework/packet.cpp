#include "framework/packet.h"

#include "foundation/rounding.h"
#include "foundation/text.h"
#include "foundation/value_text.h"

#include <cstring>

namespace zd {
namespace {

std::vector<uint8_t> CopyOf(const void* data, int32_t size) {
  if (!data || size <= 0) return {};
  const auto* bytes = static_cast<const uint8_t*>(data);
  return {bytes, bytes + size};
}

const void* AddressOf(const std::vector<uint8_t>& bytes) {
  return bytes.empty() ? nullptr : bytes.data();
}

// The times come from outside, so their sums and differences may wrap.
int64_t WrappingAdd(int64_t a, uint64_t b) { return static_cast<int64_t>(a + b); }

std::wstring StreamText(IZDPacket& packet) {
  M_STREAM_INFO stream;
  if (FAILED(packet.GetStreamInfo(&stream))) return {};
  Bstr ownedTag;
  *ownedTag.Put() = stream.tag;
  return StreamInfoToText(&stream);
}

}  // namespace

HRESULT CCoZDPacket::Create(IZDPacket** packet, const M_STREAM_INFO* stream,
                            const PacketInfo* info) try {
  RETURN_HR_IF_NULL(E_POINTER, packet);
  *packet = nullptr;
  const auto created = MakeObject<CCoZDPacket>();
  if (stream) created->AssignStreamInfo(*stream);
  if (info) {
    created->info_ = *info;
    created->data_ = CopyOf(info->data, info->size);
  }
  return created.CopyTo(packet);
}
CATCH_RETURN()

void CCoZDPacket::AssignStreamInfo(const M_STREAM_INFO& stream) {
  stream_ = stream;
  tag_ = Bstr(stream.tag);
  extraData_ = CopyOf(stream.extraData, stream.extraDataSize);
}

HRESULT CCoZDPacket::GetInfo(PacketInfo* info) {
  RETURN_HR_IF_NULL(E_POINTER, info);
  *info = info_;
  info->size = static_cast<int32_t>(data_.size());
  info->data = AddressOf(data_);
  return S_OK;
}

HRESULT CCoZDPacket::SetInfo(const PacketInfo* info) {
  RETURN_HR_IF_NULL(E_INVALIDARG, info);
  info_ = *info;
  return S_OK;
}

HRESULT CCoZDPacket::GetStreamInfo(M_STREAM_INFO* info) try {
  RETURN_HR_IF_NULL(E_POINTER, info);
  Bstr tag = tag_;
  *info = stream_;
  info->tag = tag.Detach();
  info->extraDataSize = static_cast<int32_t>(extraData_.size());
  info->extraData = AddressOf(extraData_);
  return S_OK;
}
CATCH_RETURN()

HRESULT CCoZDPacket::GetTimes(FrameTimes* times) {
  RETURN_HR_IF_NULL(E_POINTER, times);
  *times = {};
  if (info_.flags & kPacketBreak) times->flags |= kStreamBreak;
  if (info_.flags & kPacketDiscontinuity) times->flags |= kDiscontinuity;

  const bool presented = info_.presentationTime != kPacketTimeUnset;
  times->start = times->stop =
      PacketTimeToRefTime(presented ? info_.presentationTime : info_.decodingTime, stream_);
  if (times->start == kPacketTimeUnset) return S_OK;

  const bool lasts = info_.duration != kPacketTimeUnset && info_.duration != 0;
  times->stop = WrappingAdd(times->start, lasts ? PacketTimeToRefTime(info_.duration, stream_) : 1);
  return S_OK;
}

HRESULT CCoZDPacket::AppendData(uint32_t size, const void* data) try {
  const size_t used = data_.size();
  RETURN_HR_IF(E_OUTOFMEMORY, used + size > INT32_MAX);

  // The bytes may be the packet's own, so an outgrown block lives until they are copied.
  std::vector<uint8_t> outgrown;
  if (used + size > data_.capacity()) {
    outgrown.reserve(std::max(used + size, 2 * used));
    outgrown.assign(data_.begin(), data_.end());
    data_.swap(outgrown);
  }
  data_.resize(used + size);
  if (data && size != 0) std::memcpy(data_.data() + used, data, size);
  return S_OK;
}
CATCH_RETURN()

int64_t PacketTimeToRefTime(int64_t time, const M_STREAM_INFO& stream) {
  if (time == kPacketTimeUnset || stream.timeBaseNumerator < 1 || stream.timeBaseDenominator < 1) {
    return time;
  }
  return RoundToInt64(stream.timeBaseNumerator * static_cast<double>(time) /
                      stream.timeBaseDenominator * kTicksPerSecond);
}

std::wstring PacketDump(IUnknown* object, DumpStream withStream) {
  const auto packet = Query<IZDPacket>(object);
  if (!packet) return L"IZDPacket=NULL";

  PacketInfo info;
  FrameTimes times;
  packet->GetInfo(&info);
  packet->GetTimes(&times);
  const auto orMinusOne = [](int64_t time) { return time == kPacketTimeUnset ? -1 : time; };
  const int64_t length = WrappingAdd(times.stop, -static_cast<uint64_t>(times.start));

  return Format(
      L"Stm:%d Seg:%ws Pts:%s(%I64d) Dts:%I64d Dur:%s(%d) Size:%d Flags:%04X Idx:%d Order:%d "
      L"Key:%d Pos:%I64d [%ws]",
      info.stream, RefTimeToText(info.segmentTime), RefTimeToText(times.start),
      info.presentationTime, orMinusOne(info.decodingTime), RefTimeToText(length),
      static_cast<int32_t>(orMinusOne(info.duration)), info.size, info.flags, info.index,
      info.order, info.key, info.position,
      withStream == DumpStream::Yes ? StreamText(*packet) : std::wstring());
}

}  // namespace zd
