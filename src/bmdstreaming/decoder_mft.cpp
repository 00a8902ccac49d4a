#include "bmdstreaming/decoder_mft.h"

#include "bmdstreaming/media_foundation.h"

#include <mferror.h>
#include <vfwmsgs.h>

namespace zd::streaming {
namespace {

constexpr DWORD kRetryMilliseconds = 1;
// Many seconds of any stream: only a transform that has stopped taking input lets so many pile up.
constexpr int32_t kMostQueuedSamples = 4096;

}  // namespace

DecoderMft::DecoderMft(OnOutput onOutput)
    : onOutput_(std::move(onOutput)),
      queue_([this](IMFSample* sample, int32_t) { return ProcessInput(*sample); }) {
  queue_.SetLimits(0, kMostQueuedSamples, WhenFull::DropOldest);
}

HRESULT DecoderMft::Open(REFCLSID decoderClass, IMFMediaType& inputType) {
  RETURN_IF_FAILED(MediaFoundation::Get().Status());
  RETURN_IF_FAILED(transform_.Open(decoderClass, inputType));
  RETURN_IF_FAILED(outputWorker_.Start([this] {
    // After a failure the next input starts a new round.
    while (outputWorker_.WaitForWork()) Drain();
  }));
  SetOpen(true);
  return S_OK;
}

void DecoderMft::Stop() {
  SetOpen(false);
  queue_.Stop();
  outputWorker_.Stop();
  transform_.Close();
}

void DecoderMft::SetOpen(bool open) {
  std::scoped_lock lock(openLock_);
  open_ = open;
}

HRESULT DecoderMft::Queue(IMFSample& sample) {
  std::shared_lock lock(openLock_);
  return open_ && queue_.Put(&sample) >= 0 ? S_OK : VFW_E_WRONG_STATE;
}

// A sample that the transform rejects for any other reason is lost.
HRESULT DecoderMft::ProcessInput(IMFSample& sample) {
  const HRESULT result = transform_.ProcessInput(sample);
  outputWorker_.Wake();
  RETURN_HR_IF(S_OK, result != MF_E_NOTACCEPTING);
  Sleep(kRetryMilliseconds);
  return VFW_E_ENUM_OUT_OF_SYNC;
}

HRESULT DecoderMft::Drain() try {
  Transform::Output output;
  HRESULT result = S_OK;
  while (result == S_OK && outputWorker_.ShouldRun()) {
    result = transform_.ProcessOutput(output);
    if (output.sample) onOutput_(output.props, *output.sample);
  }
  return result;
}
CATCH_RETURN()

}  // namespace zd::streaming
