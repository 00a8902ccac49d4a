// Between the module's formats, channels and inputs and the codes of an NTV2 card.
#pragma once

#include "interfaces/media_types.h"
#include "platform/ntv2/codes.h"

#include <optional>
#include <string_view>

namespace zd::aja {

// eMVF_Custom and Unknown for a format that the other side does not have.
uint32_t FormatFromCard(ntv2::VideoFormat format);
ntv2::VideoFormat FormatToCard(uint32_t format);

// The pictures in a frame buffer. No fourcc when the module has none for the buffer format.
VideoProps PropsFromCard(ntv2::VideoFormat format, ntv2::BufferFormat bufferFormat);
bool IsRgbBuffer(ntv2::BufferFormat format);

ntv2::FrameRate FrameRateOf(ntv2::VideoFormat format);
// Folds 50, 59.94 and 60 frames a second onto their halves, with which they can share a clock.
ntv2::FrameRate RateFamily(ntv2::FrameRate rate);

ntv2::TimecodeFormat TimecodeFormatOf(uint32_t format, bool dropFrame);

struct ChannelCodes {
  ntv2::InputSource sdiInput;
  ntv2::Crosspoint input;
  ntv2::Crosspoint output;
  ntv2::RouterSource frameBufferYuv;
  ntv2::RouterSource frameBufferRgb;
  ntv2::RouterSource converterRgb;
};

// Those of channel 0 for a channel that no card has.
const ChannelCodes& CodesOfChannel(ntv2::Channel channel);

ntv2::RouterSource RouterSourceOf(ntv2::InputSource input);
ntv2::ReferenceSource ReferenceOf(ntv2::InputSource input);
// None for an input that is not SDI.
std::optional<ntv2::Channel> SdiConnectorOf(ntv2::InputSource input);

// The values of "ref-in", in any case.
std::optional<ntv2::ReferenceSource> ReferenceFromName(std::wstring_view name);

}  // namespace zd::aja
