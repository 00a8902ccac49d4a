// The bytes of the samples of one media type. Raw pictures and PCM are the test signal, and MJPEG
// is a real JPEG of it. Every coded sample ends with its picture's number, which is all that the
// simulated decoders read.
#pragma once

#include "directshow/media_types/media_type.h"
#include "simulators/common/test_picture.h"

namespace zd::sim::dshow {

// One picture, or the sound of a span of time.
struct Unit {
  uint32_t number = 0;
  int64_t start = 0;
  int64_t stop = 0;
};

class Payload {
 public:
  Payload() = default;
  explicit Payload(const MediaType& type);

  size_t LargestSample() const;
  // Answers the number of bytes written.
  size_t Write(const Unit& unit, std::span<uint8_t> buffer) const;

 private:
  enum class Kind { Opaque, Picture, Jpeg, Pcm, MpegAudio };

  Kind kind_ = Kind::Opaque;
  VideoProps video_;
  AudioProps audio_;
  std::optional<TestPicture> picture_;

  size_t WriteJpeg(const Unit& unit, std::span<uint8_t> buffer) const;
};

Unit ReadCodedSample(IMediaSample& sample);

}  // namespace zd::sim::dshow
