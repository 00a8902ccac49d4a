// The clip in the DLL's resources, cut into the packets that a device sends.
#pragma once

#include "interfaces/media_types.h"
#include "simulators/streaming/control.h"

namespace zd::sim {

inline constexpr int64_t kClipPictureDuration = kTicksPerSecond / 25;

struct StreamPacket {
  PacketKind kind;
  std::span<const uint8_t> payload;
  int64_t time = 0;
};

// What is sent with a picture of the endlessly repeated clip. The audio is 5.1 for six channels,
// and otherwise stereo.
std::vector<StreamPacket> ClipPackets(int64_t picture, int64_t audioChannels);

}  // namespace zd::sim
