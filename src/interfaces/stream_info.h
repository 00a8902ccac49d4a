// The description of a compressed stream. Its layout is a binary contract.
#pragma once

#include "declare.h"

#include <cstddef>

namespace zd {

enum class eZDMediaType : int32_t { Empty, Video, Audio, Subtitles, Data };

struct M_STREAM_INFO {
  eZDMediaType mediaType = eZDMediaType::Empty;
  int32_t extraDataSize = 0;
  const void* extraData = nullptr;
  // A time t of the stream is t * numerator / denominator seconds.
  int32_t timeBaseNumerator = 0;
  int32_t timeBaseDenominator = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t aspectX = 0;
  int32_t aspectY = 0;
  double frameRate = 0;
  int32_t sampleRate = 0;
  int32_t channels = 0;
  int32_t blockAlign = 0;
  int32_t bits = 0;
  int32_t bitRate = 0;
  int32_t reserved = 0;
  BSTR tag = nullptr;
};

static_assert(sizeof(M_STREAM_INFO) == 80 && offsetof(M_STREAM_INFO, extraDataSize) == 4 &&
              offsetof(M_STREAM_INFO, extraData) == 8 &&
              offsetof(M_STREAM_INFO, timeBaseNumerator) == 16 &&
              offsetof(M_STREAM_INFO, width) == 24 && offsetof(M_STREAM_INFO, aspectX) == 32 &&
              offsetof(M_STREAM_INFO, frameRate) == 40 &&
              offsetof(M_STREAM_INFO, sampleRate) == 48 &&
              offsetof(M_STREAM_INFO, blockAlign) == 56 && offsetof(M_STREAM_INFO, bitRate) == 64 &&
              offsetof(M_STREAM_INFO, tag) == 72);

}  // namespace zd
