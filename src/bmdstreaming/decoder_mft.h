// A decoder on two threads: one feeds queued samples to the transform, the other drains it.
#pragma once

#include "bmdstreaming/transform.h"
#include "framework/active_queue.h"

namespace zd::streaming {

class DecoderMft {
 public:
  // Runs on the output worker under no lock, and must copy what it wants to keep.
  using OnOutput = std::function<void(const AVProps& props, IMFSample& sample)>;

  explicit DecoderMft(OnOutput onOutput);
  ~DecoderMft() { Stop(); }

  // The owner keeps these two apart, and stops before it opens again.
  HRESULT Open(REFCLSID decoderClass, IMFMediaType& inputType);
  // Drops what is queued and waits for the output callback.
  void Stop();

  // On any thread; never waits. VFW_E_WRONG_STATE unless the decoder is open.
  HRESULT Queue(IMFSample& sample);

 private:
  void SetOpen(bool open);
  HRESULT ProcessInput(IMFSample& sample);
  HRESULT Drain();

  const OnOutput onOutput_;
  Transform transform_;
  WorkerThread outputWorker_;
  CDeqActive<IMFSample> queue_;
  SlimLock openLock_;  // Held over a put, which would otherwise restart a stopped queue.
  bool open_ = false;
};

}  // namespace zd::streaming
