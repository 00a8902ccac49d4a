// An input pin of the sink filter.
#pragma once

#include "directshow/filter_base/base_pin.h"
#include "directshow/sink/audio_path.h"
#include "foundation/event.h"
#include "platform/com/bstr.h"

namespace zd {

class CCoMSink;

// A flush can begin while a sample is under way: only Receive holds the receive lock for long, and
// the pin lock is a leaf.
class CCoMSinkIn : public CInputPin {
 public:
  enum class Kind { Video, Audio };

  CCoMSinkIn(CCoMSink& sink, Kind kind, const std::wstring& name);

  STDMETHODIMP EndOfStream() override;
  STDMETHODIMP BeginFlush() override;
  STDMETHODIMP EndFlush() override;
  STDMETHODIMP NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

  STDMETHODIMP GetAllocator(IMemAllocator** allocator) override;
  STDMETHODIMP NotifyAllocator(IMemAllocator* allocator, BOOL readOnly) override;
  STDMETHODIMP Receive(IMediaSample* sample) override;

  bool IsVideo() const { return kind_ == Kind::Video; }
  // The name under which the receiver knows this stream.
  BSTR Input() const { return input_.Get(); }
  StreamFormat Format() const;

  Segment CurrentSegment() const;
  // Does nothing when the state is no longer `from`.
  void ChangeSegmentState(SegmentState from, SegmentState to);
  bool IsFlushing() const { return flushing_; }
  HANDLE FlushEvent() const { return flush_.Get(); }

  // Only from within Receive.
  AudioPath& Audio() { return audio_; }
  // The next sample starts a stream.
  void Restart();
  void ReleaseAllocator() { allocator_.Reset(); }

 private:
  bool Accepts(const AM_MEDIA_TYPE& type) override;
  void OnTypeChanged(const MediaType& type) override;
  HRESULT OnConnected() override;
  void OnDisconnected() override;

  HRESULT SizeBuffers(IMemAllocator& allocator) const;

  CCoMSink& sink_;
  const Kind kind_;
  const Bstr input_;
  LockedPtr<IMemAllocator> allocator_;
  std::atomic<bool> flushing_ = false;
  Event flush_{Event::Kind::ManualReset};

  CRWSynchroLiteCS receiveLock_;
  AudioPath audio_;

  mutable SlimLock pinLock_;
  StreamFormat format_;
  Segment segment_;
};

}  // namespace zd
