// The capture engine of one card channel: its thread finds a signal, sets the card up for it and
// hands on its frames, and begins again whenever the signal or the chosen input changes.
#pragma once

#include "aja/capture_stream.h"
#include "aja/line_in.h"
#include "foundation/worker_thread.h"

namespace zd::aja {

// The owner serialises all calls but the const ones. The thread takes none of its locks.
class AJACapture {
 public:
  using OnFrame = std::function<void(IMFrame_I& frame)>;

  // The settings hold "line-in" and "multiformat". The callback runs on the capture thread.
  AJACapture(std::unique_ptr<AJAChannel> channel, XMLNodePtr settings, OnFrame onFrame);
  ~AJACapture() { Close(); }

  const AJAChannel& Channel() const { return *channel_; }

  // Claims the channel. S_FALSE when this engine has it already.
  HRESULT OpenCapture();
  // Claims the channel and starts the thread. S_FALSE when that runs already.
  HRESULT StartThread();
  // Waits for the thread, and gives up the channel.
  void Close();

  // The one that is in use, or is about to be.
  const LineIn& CurrentLineIn() const { return LineInOf(input_); }
  // The thread changes over between two frames. S_FALSE for the input that is in use.
  HRESULT OnLineInChanged(const LineIn& lineIn);

  // The format index of the signal on the chosen input now; eMVF_Custom when there is none.
  uint32_t DetectInputFormat() const;

 private:
  ntv2::InputSource InputOf(const LineIn& lineIn) const;
  std::optional<ntv2::InputSource> ChosenInput() const;

  // On the thread.
  void ThreadProc();
  HRESULT DetectAndStart(CaptureStream& stream);
  std::optional<Signal> FindSignal();
  void CaptureFrame(CaptureStream& stream);

  const std::unique_ptr<AJAChannel> channel_;
  const XMLNodePtr settings_;
  const OnFrame onFrame_;
  std::atomic<ntv2::InputSource> input_;
  WorkerThread thread_;
};

}  // namespace zd::aja
