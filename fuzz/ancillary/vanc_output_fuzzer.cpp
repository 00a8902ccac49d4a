// Whatever a client may attach to a frame: each kind of side data, and a packet's description.
#include "foundation/pixel_format.h"
#include "media/ancillary/caption_output.h"
#include "media/ancillary/vanc_records.h"

#include <cstring>

namespace zd {
namespace {

// The input starts with these.
struct Numbers {
  int32_t offset;
  uint32_t did;
  int32_t sdid;
};

void Output(const Numbers& numbers, std::span<const uint8_t> data, int32_t width) {
  std::vector<uint8_t> bytes(RowBytes(kV210, width));
  const V210Line line = {bytes, width};

  MDecklinkCC captions;
  for (const CaptionSideData& frame :
       {CaptionSideData{.c608 = data}, {.c708 = data}, {.ga94 = data}}) {
    captions.Line21Pairs(frame, kCaptionsOnLine21);
    captions.WriteVanc(frame, kCaptionsAsCdp | kCaptionsAsCea608Packet, 25, line, numbers.offset);
  }
  CopyVancRecords(data, [&](int) { return line.bytes; });

  const std::wstring text(data.begin(), data.end());
  AncPacketFromDescription(line, {numbers.did, numbers.sdid, numbers.sdid, text}, numbers.offset);
}

}  // namespace
}  // namespace zd

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zd::Numbers numbers{};
  if (size < sizeof numbers) return 0;
  std::memcpy(&numbers, data, sizeof numbers);
  for (const int32_t width : {720, 1280}) {
    zd::Output(numbers, {data + sizeof numbers, data + size}, width);
  }
  return 0;
}
