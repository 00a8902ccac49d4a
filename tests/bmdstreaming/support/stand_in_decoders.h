// Transforms that take the place of the system's two decoders in this process, so that a test knows
// every decoded byte and time, and can make any call fail.
//
// The video one makes a picture of each slice from Slice() and ignores other NAL units. Like the
// real one it first offers a default size, NV12 before YUY2, and then changes its type. The audio
// one passes its input on as 16-bit PCM, and offers floats first.
#pragma once

#include "foundation/video_format.h"
#include "platform/com/com_ptr.h"
#include "simulators/common/call_log.h"

#include <atomic>

namespace zd::test {

using Bytes = std::vector<uint8_t>;

enum class Decoding : uint8_t {
  Sound,
  Discontinuity,  // The sample is marked so.
  Incomplete,     // The sample is whole, and more is said to follow.
  Cut,            // The buffer holds half a picture.
  Error,          // ProcessOutput fails, with a buffer that looks full.
};

// A NAL unit for the picture in which every byte is the shade.
Bytes Slice(uint8_t shade, Decoding decoding = Decoding::Sound);

// One decoder class: what its transforms are to do, and what they were given.
struct DecoderScript {
  // "Create" and the transform's methods. "SetOutputType" has the subtype's code, and
  // "SetInputType" the bytes of the user data.
  sim::CallLog log;
  std::atomic<FrameSize> codedSize = FrameSize{1920, 1088};
  std::atomic<int64_t> pictureDuration = 400'000;
  std::atomic<bool> offersYuy2 = true;

  // The inputs whose output has been handed out, and after which the transform was asked again.
  std::atomic<int64_t> inputsDrained = 0;
  std::atomic<int64_t> outputBuffersSeen = 0;
  std::atomic<int64_t> largestInputBuffer = 0;
  std::atomic<int> liveTransforms = 0;
  std::atomic<bool> enteredTwice = false;  // By two threads at once.
};

class StandInDecoders {
 public:
  StandInDecoders();
  ~StandInDecoders();

  DecoderScript video;
  DecoderScript audio;

 private:
  DWORD videoRegistration_;
  DWORD audioRegistration_;
};

}  // namespace zd::test
