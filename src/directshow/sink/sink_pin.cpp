/*
 * Takes samples and stream events from the upstream pin and passes them to the filter. Samples are
 * handled one at a time under the receive lock, while a flush works through an atomic flag and an
 * event, so that it need not wait for a sample under way. Format and segment are shared between
 * threads and are copied in and out under the pin lock. Buffers are sized when the upstream pin
 * announces its allocator.
 */
#include "directshow/sink/sink_pin.h"

#include "directshow/sink/allocator.h"
#include "directshow/sink/sink_filter.h"
#include "directshow/sink/sink_settings.h"

namespace zd {

CCoMSinkIn::CCoMSinkIn(CCoMSink& sink, Kind kind, const std::wstring& name)
    : CInputPin(sink, name), sink_(sink), kind_(kind), input_(name), audio_(sink.Props()) {}

bool CCoMSinkIn::Accepts(const AM_MEDIA_TYPE& type) { return sink_.CheckMediaType(*this, type); }

void CCoMSinkIn::OnTypeChanged(const MediaType& type) {
  const StreamFormat format = DescribeStream(type);
  std::scoped_lock lock(pinLock_);
  format_ = format;
}

HRESULT CCoMSinkIn::OnConnected() {
  sink_.OnPinConnected();
  return S_OK;
}

void CCoMSinkIn::OnDisconnected() { sink_.OnPinDisconnected(); }

StreamFormat CCoMSinkIn::Format() const {
  std::shared_lock lock(pinLock_);
  return format_;
}

// The stream

HRESULT CCoMSinkIn::Receive(IMediaSample* sample) try {
  RETURN_HR_IF_NULL(E_POINTER, sample);
  const ComPtr<IMediaSample> held = sample;
  RETURN_HR_IF(VFW_E_NOT_CONNECTED, !IsConnected());
  RETURN_HR_IF(S_FALSE, flushing_);

  std::scoped_lock lock(receiveLock_);
  // Checked under the lock, since the filter may have stopped while this sample waited for the one
  // before it.
  RETURN_HR_IF(VFW_E_WRONG_STATE, sink_.State() == State_Stopped);
  RETURN_IF_FAILED(FollowSampleType(*sample));
  return sink_.SampleToFrame(*this, *sample);
}
CATCH_RETURN()

HRESULT CCoMSinkIn::EndOfStream() try {
  RETURN_HR_IF(E_UNEXPECTED, flushing_);
  sink_.EndOfStream(*this);
  return S_OK;
}
CATCH_RETURN()

HRESULT CCoMSinkIn::BeginFlush() try {
  // New samples are refused first, then the event is raised, and only then is the receiver
  // flushed. EndFlush goes the other way and clears the flag last, so no sample gets in before the
  // rest is ready.
  flushing_ = true;
  flush_.Set();
  sink_.receiver_.FlushInput(Input(), true);
  return S_OK;
}
CATCH_RETURN()

HRESULT CCoMSinkIn::EndFlush() try {
  {
    std::scoped_lock lock(pinLock_);
    segment_.start = 0;
  }
  sink_.receiver_.FlushInput(Input(), false);
  flush_.Reset();
  flushing_ = false;
  return S_OK;
}
CATCH_RETURN()

HRESULT CCoMSinkIn::NewSegment(REFERENCE_TIME start, REFERENCE_TIME, double) {
  std::scoped_lock lock(pinLock_);
  segment_ = {SegmentState::New, start};
  return S_OK;
}

Segment CCoMSinkIn::CurrentSegment() const {
  std::shared_lock lock(pinLock_);
  return segment_;
}

void CCoMSinkIn::ChangeSegmentState(SegmentState from, SegmentState to) {
  std::scoped_lock lock(pinLock_);
  if (segment_.state == from) segment_.state = to;
}

void CCoMSinkIn::Restart() {
  // Waits for a sample under way to finish. The receive lock is taken before the pin lock, and the
  // segment keeps its start.
  std::scoped_lock receiving(receiveLock_);
  audio_.Restart();
  std::scoped_lock lock(pinLock_);
  segment_.state = SegmentState::New;
}

// Buffers

HRESULT CCoMSinkIn::GetAllocator(IMemAllocator** allocator) try {
  RETURN_HR_IF_NULL(E_POINTER, allocator);
  const auto notified = allocator_.Get();
  // A fresh allocator is not remembered here; only NotifyAllocator stores one.
  return notified ? notified.CopyTo(allocator) : MakeObject<CMemoryAllocator>().CopyTo(allocator);
}
CATCH_RETURN()

HRESULT CCoMSinkIn::NotifyAllocator(IMemAllocator* allocator, BOOL) try {
  RETURN_HR_IF_NULL(E_POINTER, allocator);
  const auto old = allocator_.Exchange(allocator);
  // Decommitting makes a thread that waits for one of the old allocator's buffers give up.
  if (old && old != allocator) old->Decommit();
  return SizeBuffers(*allocator);
}
CATCH_RETURN()

// A microphone delivers a buffer when it is full, so the buffer's size is the latency.
HRESULT CCoMSinkIn::SizeBuffers(IMemAllocator& allocator) const {
  constexpr int64_t kAlwaysSmallEnough = 10240;
  constexpr LONG kFewestBuffers = 4;
  constexpr int32_t kShortMilliseconds = 50;
  constexpr LONG kShortBuffers = 32, kLongBuffers = 8;

  ALLOCATOR_PROPERTIES wanted{};
  RETURN_IF_FAILED(allocator.GetProperties(&wanted));
  const int64_t milliseconds = sink_.Props().Get(sink_settings::kAudioMaxDuration);
  if (const WAVEFORMATEX wave = Format().wave; milliseconds != 0 && wave.nBlockAlign != 0) {
    // Rounded up to whole blocks: 50 ms at 48000 Hz with 4-byte blocks is 2400 blocks, or 9600
    // bytes. A buffer of 192000 bytes is cut to that and the count raised to at least 32; a
    // smaller buffer is not enlarged.
    const int64_t bytes = wave.nBlockAlign * ((milliseconds * wave.nSamplesPerSec + 999) / 1000);
    RETURN_HR_IF(S_OK, bytes <= 0);
    RETURN_HR_IF(S_OK, wanted.cbBuffer <= std::max(bytes, kAlwaysSmallEnough) &&
                           wanted.cBuffers >= kFewestBuffers);
    wanted.cbBuffer = static_cast<LONG>(std::min<int64_t>(wanted.cbBuffer, bytes));
    wanted.cBuffers = std::max(wanted.cBuffers,
                               milliseconds <= kShortMilliseconds ? kShortBuffers : kLongBuffers);
  }
  ALLOCATOR_PROPERTIES actual;
  return allocator.SetProperties(&wanted, &actual);
}

}  // namespace zd
