#include "aja/maps.h"

#include "foundation/text.h"
#include "foundation/video_props.h"

#include <algorithm>

namespace zd::aja {
namespace {

using namespace ntv2;
using enum FrameRate;

struct FormatCodes {
  VideoFormat card;
  uint32_t format;
  FrameRate rate;
};

// Where a code stands twice, the first row says what the card delivers.
constexpr FormatCodes kFormats[] = {
    {VideoFormat::Unknown, eMVF_Custom, Unknown},
    {VideoFormat::HD1080i50, eMVF_HD1080_50i, Fps25},
    {VideoFormat::HD1080i5994, eMVF_HD1080_5994i, Fps2997},
    {VideoFormat::HD1080i60, eMVF_HD1080_60i, Fps30},
    {VideoFormat::HD720p5994, eMVF_HD720_5994p, Fps5994},
    {VideoFormat::HD720p60, eMVF_HD720_60p, Fps60},
    {VideoFormat::HD1080p2997, eMVF_HD1080_2997p, Fps2997},
    {VideoFormat::HD1080p30, eMVF_HD1080_30p, Fps30},
    {VideoFormat::HD1080p25, eMVF_HD1080_25p, Fps25},
    {VideoFormat::HD1080p2398, eMVF_HD1080_2398p, Fps2398},
    {VideoFormat::HD1080p24, eMVF_HD1080_24p, Fps24},
    {VideoFormat::HD720p50, eMVF_HD720_50p, Fps50},
    {VideoFormat::HD1080p50LevelB, eMVF_Custom, Fps25},
    {VideoFormat::HD1080p5994LevelB, eMVF_Custom, Fps2997},
    {VideoFormat::HD1080p60LevelB, eMVF_Custom, Fps30},
    {VideoFormat::HD1080p50, eMVF_HD1080_50p, Fps50},
    {VideoFormat::HD1080p5994, eMVF_HD1080_5994p, Fps5994},
    {VideoFormat::HD1080p60, eMVF_HD1080_60p, Fps60},
    {VideoFormat::SD525i5994, eMVF_NTSC, Fps2997},
    {VideoFormat::SD525i5994, eMVF_NTSC_16x9, Fps2997},
    {VideoFormat::SD625i50, eMVF_PAL, Fps25},
    {VideoFormat::SD625i50, eMVF_PAL_16x9, Fps25},
    {VideoFormat::SD525p2398, eMVF_NTSC_2398p, Fps2398},
    {VideoFormat::Film2398, eMVF_2K_2398p, Fps2398},
    {VideoFormat::Film24, eMVF_2K_24p, Fps24},
    {VideoFormat::Film25, eMVF_2K_25p, Fps25},
    {VideoFormat::Uhd2398, eMVF_4K_UHD_2398p, Fps2398},
    {VideoFormat::Uhd24, eMVF_4K_UHD_24p, Fps24},
    {VideoFormat::Uhd25, eMVF_4K_UHD_25p, Fps25},
    {VideoFormat::Dci4K2398, eMVF_4K_DCI_2398p, Fps2398},
    {VideoFormat::Dci4K24, eMVF_4K_DCI_24p, Fps24},
    {VideoFormat::Dci4K25, eMVF_4K_DCI_25p, Fps25},
    {VideoFormat::Uhd2997, eMVF_4K_UHD_2997p, Fps2997},
    {VideoFormat::Uhd30, eMVF_4K_UHD_30p, Fps30},
};

struct InputCodes {
  InputSource input;
  uint32_t routerSource;
  ReferenceSource reference;
};

constexpr InputCodes kInputs[] = {
    {InputSource::Sdi1, 1, ReferenceSource::Sdi1},
    {InputSource::Analog, 22, ReferenceSource::Analog},
    {InputSource::Sdi2, 2, ReferenceSource::Sdi2},
    {InputSource::Hdmi, 23, ReferenceSource::Hdmi},
    {InputSource::Sdi3, 48, ReferenceSource::Sdi3},
    {InputSource::Sdi4, 49, ReferenceSource::Sdi4},
    {InputSource::Sdi5, 69, ReferenceSource::Sdi5},
    {InputSource::Sdi6, 70, ReferenceSource::Sdi6},
    {InputSource::Sdi7, 73, ReferenceSource::Sdi7},
    {InputSource::Sdi8, 74, ReferenceSource::Sdi8},
};

using Ring = Crosspoint;
using Source = RouterSource;

constexpr ChannelCodes kChannels[kMaxChannels] = {
    {InputSource::Sdi1, Ring{2}, Ring{0}, Source{8}, Source{136}, Source{133}},
    {InputSource::Sdi2, Ring{3}, Ring{1}, Source{15}, Source{143}, Source{144}},
    {InputSource::Sdi3, Ring{8}, Ring{6}, Source{36}, Source{164}, Source{186}},
    {InputSource::Sdi4, Ring{9}, Ring{7}, Source{37}, Source{165}, Source{188}},
    {InputSource::Sdi5, Ring{14}, Ring{10}, Source{81}, Source{209}, Source{172}},
    {InputSource::Sdi6, Ring{15}, Ring{11}, Source{82}, Source{210}, Source{217}},
    {InputSource::Sdi7, Ring{16}, Ring{12}, Source{83}, Source{211}, Source{219}},
    {InputSource::Sdi8, Ring{17}, Ring{13}, Source{84}, Source{212}, Source{221}},
};

// In the order of ReferenceSource.
constexpr std::wstring_view kReferenceNames[] = {L"external", L"sdi1", L"sdi2", L"freerun",
                                                 L"analog",   L"hdmi", L"sdi3", L"sdi4",
                                                 L"sdi5",     L"sdi6", L"sdi7", L"sdi8"};

constexpr uint32_t kRgbBufferFormats[] = {2, 3, 4, 6, 7, 12, 13, 15, 16, 20, 21, 22};

// The first row stands in for one that is missing.
template <class Row, size_t kCount, class Key>
const Row& RowWith(const Row (&rows)[kCount], Key Row::* column, Key key) {
  const Row* const found = std::ranges::find(rows, key, column);
  return found == std::end(rows) ? rows[0] : *found;
}

}  // namespace

uint32_t FormatFromCard(VideoFormat format) {
  return RowWith(kFormats, &FormatCodes::card, format).format;
}

VideoFormat FormatToCard(uint32_t format) {
  return RowWith(kFormats, &FormatCodes::format, FormatIndex(format)).card;
}

VideoProps PropsFromCard(VideoFormat format, BufferFormat bufferFormat) {
  const uint32_t index = FormatFromCard(format);
  switch (bufferFormat) {
    case BufferFormat::V210: return VideoPropsFromFormat(index, kV210);
    case BufferFormat::Uyvy: return VideoPropsFromFormat(index);
    case BufferFormat::Argb: return VideoPropsFromFormat(index, kARGB32);
    case BufferFormat::Yuy2: return VideoPropsFromFormat(index, kYUY2);
    default: return {};
  }
}

bool IsRgbBuffer(BufferFormat format) {
  return std::ranges::count(kRgbBufferFormats, static_cast<uint32_t>(format)) > 0;
}

FrameRate FrameRateOf(VideoFormat format) {
  return RowWith(kFormats, &FormatCodes::card, format).rate;
}

FrameRate RateFamily(FrameRate rate) {
  switch (rate) {
    case Fps60: return Fps30;
    case Fps5994: return Fps2997;
    case Fps50: return Fps25;
    default: return rate;
  }
}

TimecodeFormat TimecodeFormatOf(uint32_t format, bool dropFrame) {
  switch (FrameRateOf(FormatToCard(format))) {
    case Fps2398:
    case Fps24: return TimecodeFormat::Fps24;
    case Fps25: return TimecodeFormat::Fps25;
    case Fps2997: return dropFrame ? TimecodeFormat::Fps30Drop : TimecodeFormat::Fps30;
    case Fps30: return TimecodeFormat::Fps30;
    case Fps50: return TimecodeFormat::Fps50;
    case Fps5994: return dropFrame ? TimecodeFormat::Fps60Drop : TimecodeFormat::Fps60;
    case Fps60: return TimecodeFormat::Fps60;
    default: return TimecodeFormat::Unknown;
  }
}

const ChannelCodes& CodesOfChannel(Channel channel) {
  return kChannels[channel < kMaxChannels ? channel : 0];
}

RouterSource RouterSourceOf(InputSource input) {
  return RouterSource{RowWith(kInputs, &InputCodes::input, input).routerSource};
}

ReferenceSource ReferenceOf(InputSource input) {
  const InputCodes& row = RowWith(kInputs, &InputCodes::input, input);
  return row.input == input ? row.reference : ReferenceSource::Invalid;
}

std::optional<Channel> SdiConnectorOf(InputSource input) {
  const ChannelCodes& row = RowWith(kChannels, &ChannelCodes::sdiInput, input);
  if (row.sdiInput != input) return std::nullopt;
  return static_cast<Channel>(&row - kChannels);
}

std::optional<ReferenceSource> ReferenceFromName(std::wstring_view name) {
  const auto* const found =
      std::ranges::find_if(kReferenceNames, [&](auto known) { return EqualsNoCase(known, name); });
  if (found == std::end(kReferenceNames)) return std::nullopt;
  return static_cast<ReferenceSource>(found - kReferenceNames);
}

}  // namespace zd::aja
