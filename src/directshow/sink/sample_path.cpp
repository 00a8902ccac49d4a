// What the sink filter does with a sample, on the streaming thread of the sample's pin.
#include "directshow/sink/sink_filter.h"
#include "directshow/sink/sink_settings.h"

namespace zd {

HRESULT CCoMSink::SampleToFrame(CCoMSinkIn& pin, IMediaSample& sample) {
  const ComPtr<IFrameBuffer> frame = receiver_.IsSet() ? MakeFrame(pin, sample) : nullptr;
  RETURN_HR_IF_NULL(S_OK, frame);

  const HRESULT result = Deliver(pin, *frame);
  RETURN_HR_IF(S_OK, pin.IsFlushing());
  RETURN_HR_IF(result, result == VFW_E_ENUM_OUT_OF_SYNC);
  WaitWhilePaused(pin);
  return S_OK;
}

// Null when the sample is dropped.
ComPtr<IFrameBuffer> CCoMSink::MakeFrame(CCoMSinkIn& pin, IMediaSample& sample) {
  StreamSample arrived{.format = pin.Format(),
                       .segment = pin.CurrentSegment(),
                       .now = StreamTime().value_or(0),
                       .live = Props().Get(sink_settings::kLiveInput)};
  if (!ReadSampleProps(sample, arrived) || pin.IsFlushing()) return nullptr;

  ComPtr<IFrameBuffer> frame;
  if (pin.IsVideo()) {
    frame = videoPath_.MakeFrame(arrived, ExpectsAudio());
  } else {
    AudioClockMap* clockMap = VideoPin().IsConnected() ? &clockMap_ : nullptr;
    frame = pin.Audio().MakeFrame(arrived, clockMap);
  }
  // A dropped sample leaves the start of the segment to the next one.
  if (frame) pin.ChangeSegmentState(arrived.segment.state, SegmentState::Continuing);
  return frame;
}

bool CCoMSink::ExpectsAudio() {
  std::shared_lock lock(pinListLock_);
  return audioPins_.front().IsConnected() && !Props().Get(sink_settings::kAudioDisabled);
}

HRESULT CCoMSink::Deliver(CCoMSinkIn& pin, IFrameBuffer& frame) {
  if (pin.IsVideo() && Props().Get(sink_settings::kVideoCorrectFps)) {
    AVProps props;
    RETURN_IF_FAILED(frame.GetAVProps(&props));
    props.signalLocked = 1;
    RETURN_IF_FAILED(frame.SetAVProps(&props));
    using Sound = SinkFramePacker::Sound;
    const bool withSound = Props().Get(sink_settings::kLiveInput) && ExpectsAudio();
    framePacker_.QueueFrame(frame, withSound ? Sound::Live : Sound::None);
    return S_OK;
  }
  // A frame that was under way when pacing was switched off has started it again.
  if (pin.IsVideo()) framePacker_.Reset();
  return receiver_.Receive(pin.Input(), frame);
}

void CCoMSink::WaitWhilePaused(CCoMSinkIn& pin) {
  if (State() != State_Paused) return;
  receiver_.EndOfInput(nullptr, ReceiverLink::Origin::Source);
  const HANDLE events[] = {notPaused_.Get(), pin.FlushEvent()};
  if (WaitForMultipleObjects(std::size(events), events, FALSE, INFINITE) == WAIT_OBJECT_0) {
    pin.ChangeSegmentState(SegmentState::Continuing, SegmentState::Resumed);
  }
}

}  // namespace zd
