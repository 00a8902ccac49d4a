// Copying, filling and rearranging the bytes of pixels where they stand.
#pragma once

#include "platform/imaging/plane.h"

#include <array>
#include <span>

namespace zd::imaging {

// Through the cache, for rows that are read again soon. With source.UpsideDown() it mirrors rows.
Status Copy(ConstPlane source, Plane target, Size size, int pixelBytes);

// Sets every pixel to the value, which has one to sixteen bytes.
Status Fill(Plane target, Size size, std::span<const uint8_t> pixel);

// Sets one byte of every four-byte pixel.
Status SetChannel4Ch(Plane target, Size size, int channel, uint8_t value);

// Byte i of every four-byte pixel becomes what byte order[i] was.
using ChannelOrder = std::array<uint8_t, 4>;
Status ReorderChannelsInPlace4Ch(Plane plane, Size size, ChannelOrder order);

// Every byte becomes byte * factor / 128, rounded, plus its byte of the addend (a pixel of one to
// four bytes), limited to 255.
inline constexpr int kFactorOne = 128;
Status MultiplyAndAdd(Plane plane, Size size, uint8_t factor, std::span<const uint8_t> addend);

}  // namespace zd::imaging
