#include "simulators/streaming/clip.h"

#include "platform/com/module.h"

#include <algorithm>

namespace zd::sim {
namespace {

using Bytes = std::span<const uint8_t>;
using Pieces = std::vector<Bytes>;

constexpr int64_t kAudioRate = 48000;
constexpr int64_t kSamplesPerAacFrame = 1024;
constexpr int64_t kSamplesPerPicture = kAudioRate * kClipPictureDuration / kTicksPerSecond;
constexpr int64_t kAacFramesPerLoop = kClipPictures * kSamplesPerPicture / kSamplesPerAacFrame;
constexpr int64_t kSurroundChannels = 6;
constexpr size_t kTransportPacketBytes = 188;

Bytes Resource(const wchar_t* name) {
  HRSRC const found = FindResourceW(ThisModule(), name, RT_RCDATA);
  return {static_cast<const uint8_t*>(LockResource(LoadResource(ThisModule(), found))),
          SizeofResource(ThisModule(), found)};
}

// The NAL units of each picture, which has one slice.
std::vector<Pieces> SplitPictures(Bytes stream) {
  constexpr uint8_t kStartCode[] = {0, 0, 1};
  constexpr uint8_t kTypeMask = 0x1F;
  constexpr uint8_t kLastSliceType = 5;

  std::vector<Pieces> pictures;
  Pieces units;
  for (auto code = std::ranges::search(stream, kStartCode); !code.empty();) {
    const Bytes rest(code.end(), stream.end());
    code = std::ranges::search(rest, kStartCode);
    Bytes unit(rest.begin(), code.begin());
    // The first byte of a long start code.
    if (unit.back() == 0) unit = unit.first(unit.size() - 1);
    units.push_back(unit);
    if ((unit.front() & kTypeMask) <= kLastSliceType) pictures.push_back(std::exchange(units, {}));
  }
  return pictures;
}

// Leaves out the first frame, with which the encoder only warms up.
Pieces SplitAacFrames(Bytes stream) {
  Pieces frames;
  while (!stream.empty()) {
    const size_t adtsLength = (stream[3] & 0x3) << 11 | stream[4] << 3 | stream[5] >> 5;
    frames.push_back(stream.first(adtsLength));
    stream = stream.subspan(adtsLength);
  }
  frames.erase(frames.begin());
  return frames;
}

struct Clip {
  std::vector<Pieces> pictures = SplitPictures(Resource(L"VIDEO"));
  Pieces stereo = SplitAacFrames(Resource(L"STEREO"));
  Pieces surround = SplitAacFrames(Resource(L"SURROUND"));
  Bytes transport = Resource(L"TRANSPORT");

  // The picture's even share of the transport packets.
  Bytes TransportOf(size_t picture) const {
    const auto offset = [this](size_t index) {
      return transport.size() / kTransportPacketBytes * index / kClipPictures *
             kTransportPacketBytes;
    };
    return transport.subspan(offset(picture), offset(picture + 1) - offset(picture));
  }
};

int64_t AacFramesBefore(int64_t picture) {
  return picture * kSamplesPerPicture / kSamplesPerAacFrame;
}

}  // namespace

std::vector<StreamPacket> ClipPackets(int64_t picture, int64_t audioChannels) {
  // Never destroyed: a device may send until the process ends.
  static const Clip& clip = *new Clip();

  std::vector<StreamPacket> packets;
  // The parameter sets go out once: Wine's decoder marks a discontinuity whenever they are
  // repeated.
  const std::span<const Bytes> units = clip.pictures.at(picture % kClipPictures);
  for (const Bytes unit : picture == 0 ? units : units.last(1)) {
    packets.push_back({PacketKind::NalUnit, unit, picture * kClipPictureDuration});
  }
  const Pieces& audio = audioChannels == kSurroundChannels ? clip.surround : clip.stereo;
  for (int64_t frame = AacFramesBefore(picture); frame < AacFramesBefore(picture + 1); ++frame) {
    packets.push_back({PacketKind::Audio, audio.at(frame % kAacFramesPerLoop),
                       frame * kSamplesPerAacFrame * kTicksPerSecond / kAudioRate});
  }
  packets.push_back({PacketKind::TransportStream, clip.TransportOf(picture % kClipPictures)});
  return packets;
}

}  // namespace zd::sim
