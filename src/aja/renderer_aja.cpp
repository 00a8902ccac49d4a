/*
 * Presents the outputs of the AJA cards as devices and feeds frames to the engine of the selected
 * one. ReceiveFrame prepares a frame and either plays it on the caller's thread or queues it for
 * the worker, and both ways meet in OnQueueItem. rendererLock_ keeps puts, device changes and
 * closing apart.
 */
#include "aja/renderer_aja.h"

#include "aja/channel_list.h"
#include "aja/settings.h"
#include "platform/com/bstr.h"
#include "platform/com/out.h"

#include <vfwmsgs.h>

namespace zd::aja {

HRESULT CCoZDRendererAJA::FinalConstruct() {
  EnumerateOutputs();
  return S_OK;
}

void CCoZDRendererAJA::EnumerateOutputs() {
  for (ListedChannel& listed : OpenChannels(ntv2::Direction::Output)) {
    Output& output = outputs_.emplace_back(listed.name);
    // An output without a channel stays in the list with a null engine, so its name is still
    // reported and the indexes after it do not shift.
    if (!listed.channel) continue;
    output.engine = std::make_unique<AJARenderer>(std::move(listed.channel), GetPropsNode());
  }
}

HRESULT CCoZDRendererAJA::GetDeviceCount(DeviceType, int32_t* count) {
  RETURN_HR_IF_NULL(E_POINTER, count);
  *count = static_cast<int32_t>(outputs_.size());
  return S_OK;
}

HRESULT CCoZDRendererAJA::GetDeviceAt(DeviceType, int32_t index, BSTR* name, int32_t* busy) try {
  RETURN_HR_IF(kErrorInvalidIndex, !IsOutputIndex(index));
  const Output& output = outputs_[index];
  SetOptional(busy, output.engine && output.engine->Channel().IsInUse());
  SetOptionalOut(name, output.name);
  return S_OK;
}
CATCH_RETURN()

HRESULT CCoZDRendererAJA::SetDevice(DeviceType, int32_t index, BSTR) {
  RETURN_HR_IF(kErrorInvalidIndex, !IsOutputIndex(index));
  std::scoped_lock lock(rendererLock_);
  RETURN_HR_IF(S_FALSE, index == current_);
  // Must come before current_ changes, because it finds the engine to close through current_. It
  // takes rendererLock_ a second time, so the lock has to admit the thread that holds it.
  CloseOutput();
  current_ = index;
  return S_OK;
}

HRESULT CCoZDRendererAJA::GetDevice(DeviceType, int32_t* index, BSTR* name) try {
  // current_ starts at 0 even when the list is empty, so that case is turned into -1 here.
  const int32_t current = outputs_.empty() ? -1 : current_.load();
  SetOptional(index, current);
  RETURN_HR_IF(kErrorEmpty, current < 0);
  SetOptionalOut(name, outputs_[current].name);
  return S_OK;
}
CATCH_RETURN()

HRESULT CCoZDRendererAJA::CloseDevice() try {
  // The frame in the worker's hand would otherwise start the output again.
  queue_.Stop();
  CloseOutput();
  return S_OK;
}
CATCH_RETURN()

AJARenderer* CCoZDRendererAJA::CurrentEngine() const {
  return outputs_.empty() ? nullptr : outputs_[current_].engine.get();
}

void CCoZDRendererAJA::CloseOutput() {
  std::scoped_lock lock(rendererLock_);
  if (AJARenderer* const engine = CurrentEngine()) engine->CloseOutput();
}

HRESULT CCoZDRendererAJA::ReceiveFrame(IMFrame_I* frame, int64_t timeout, BSTR hints) try {
  RETURN_HR_IF_NULL(E_POINTER, frame);
  NotifyFrameTaken(frame);
  ComPtr<IFrameBuffer> prepared;
  RETURN_IF_FAILED(intake_.PrepareFrame(frame, TextView(hints), Props(), prepared));
  const auto item = prepared.As<IMFrame_I>();
  RETURN_HR_IF_NULL(E_NOINTERFACE, item);

  // A negative setting counts as 0, which means no queue: the frame is played before the call
  // returns. With 3, up to three frames may wait.
  const int32_t buffers = std::max(Props().Get(kInputBuffers), 0);
  // Set again for each frame, so a changed property counts from the next frame on.
  queue_.SetLimits(0, buffers, WhenFull::Refuse);
  if (buffers == 0) return OnQueueItem(*item);

  const bool isLive = FrameGetTimes(item.Get()).flags & kLiveFrame;
  // A live frame gets no waiting time, so a full queue refuses it at once instead of holding up
  // its source.
  return QueuedPutResult(queue_.Put(item.Get(), isLive ? 0 : timeout), Props());
}
CATCH_RETURN()

HRESULT CCoZDRendererAJA::OnQueueItem(IMFrame_I& frame) {
  frame.NotifyFrameTaken();
  std::scoped_lock lock(rendererLock_);
  AJARenderer* const engine = CurrentEngine();
  return engine ? engine->PutFrame(frame) : VFW_E_WRONG_STATE;
}

bool CCoZDRendererAJA::IsVideoFormatAccepted(FormatListType, const VideoProps& props) {
  // The props are completed first, so a format that they leave open is judged by what Completed
  // makes of it.
  return FormatIndex(Completed(props).format) != eMVF_Custom;
}

bool CCoZDRendererAJA::IsAudioFormatAccepted(FormatListType, const AudioProps& props) {
  return props.rate == kSampleRate && (props.bits == 16 || props.bits == 32) &&
         (props.channels == 2 || props.channels == 8 || props.channels == 16);
}

}  // namespace zd::aja
