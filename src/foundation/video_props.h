// Building, completing, merging and comparing video descriptions.
#pragma once

#include "foundation/pixel_format.h"
#include "foundation/video_format.h"

#include <span>

namespace zd {

// Whether a picture may be taller than its format by the lines of the vertical blanking.
enum class Blanking { Without, With };

// A code of 0 gives UYVY in SD and HDYC otherwise.
VideoProps VideoPropsFromFormat(uint32_t format, FourCC code = 0);

// The first candidate with the props' rate and scan, or eMVF_Custom.
uint32_t FormatFromProps(const VideoProps& props, std::span<const uint32_t> candidates);

// The format value that fits the props' size and rate, or eMVF_Custom.
uint32_t PropsGuessFormat(const VideoProps& props, Blanking blanking = Blanking::With);

// Fills in what follows from the fields that are set, and answers the resulting format value. With
// blanking, a standard format decides everything but a height that includes blanking lines.
uint32_t CompleteVideoProps(VideoProps& props, Blanking blanking = Blanking::Without);

inline VideoProps Completed(VideoProps props) {
  CompleteVideoProps(props);
  return props;
}

enum class Likeness { Full, Size, SizeAndCode, Layout };

bool VideoPropsEqual(const VideoProps& a, const VideoProps& b, Likeness level = Likeness::Full);

// The props with their missing fields taken from the defaults.
VideoProps MergeVideoProps(const VideoProps& props, const VideoProps& defaults);

enum class Validity { AnythingSet, Complete };

bool IsPropsValid(const VideoProps& props, Validity validity);

// +1 for top field first, -1 for bottom field first, otherwise 0.
int FormatScanSign(const VideoProps& props);

double PropsAspectRatio(const VideoProps& props);

bool IsSDSize(const VideoProps& props);

// The number of rows, whichever way they are stored.
constexpr int32_t PropsRows(const VideoProps& props) {
  return props.height >= 0 ? props.height : props.height == INT32_MIN ? INT32_MAX : -props.height;
}

}  // namespace zd
