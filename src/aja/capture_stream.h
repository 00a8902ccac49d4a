// A channel that is set up for one signal, and the frames that come out of its ring.
#pragma once

#include "aja/channel.h"
#include "interfaces/frame.h"

#include <vector>

namespace zd::aja {

struct Signal {
  ntv2::InputSource input = ntv2::InputSource::Sdi1;
  ntv2::VideoFormat format = ntv2::VideoFormat::Unknown;

  bool operator==(const Signal&) const = default;
};

// Changes nothing, so any thread may call. A format that the module lacks reads as Unknown.
Signal ProbeInput(ntv2::INtv2Card& card, ntv2::InputSource input);

// Belongs to the capture thread.
class CaptureStream {
 public:
  explicit CaptureStream(AJAChannel& channel) : channel_(channel), card_(channel.Card()) {}
  CaptureStream(const CaptureStream&) = delete;
  CaptureStream& operator=(const CaptureStream&) = delete;
  ~CaptureStream() { Stop(); }

  // Locks the signal's format, programs the card and starts the ring. Times begin at 0.
  HRESULT Start(const Signal& signal);
  // Stops the ring and gives the format up.
  void Stop();

  bool IsStarted() const { return started_; }
  ntv2::InputSource Input() const { return signal_.input; }
  // Whether the input and the frame buffer still have the formats that the stream was set up for.
  bool IsUnchanged() const;

  // Has the card move its oldest frame straight into a new SDK frame. The frame after a failure, or
  // after frames that the card dropped, is a stream break.
  HRESULT TransferFrame(ComPtr<IMFrame_I>& frame);

 private:
  HRESULT ConfigureVideo();
  void ConfigureAudio();
  HRESULT ConfigureRouting();
  ntv2::BufferFormat ReadBufferFormat() const;

  HRESULT FillFrame(ComPtr<IMFrame_I>& frame, ntv2::CaptureReport& report);
  FrameTimes NextTimes(const ntv2::CaptureReport& report);
  FrameTimecode DecodeTimecode(const ntv2::Rp188& words) const;

  AJAChannel& channel_;
  ntv2::INtv2Card& card_;

  bool started_ = false;
  Signal signal_;
  ntv2::BufferFormat bufferFormat_ = ntv2::BufferFormat::None;
  uint32_t frameBytes_ = 0;
  uint32_t vancBytes_ = 0;  // Above the picture, in the card's memory.
  AVProps props_;
  std::vector<uint8_t> audioBlock_;

  int64_t frames_ = 0;
  ntv2::CaptureReport lastReport_;
  bool lostFrame_ = false;
};

}  // namespace zd::aja
