// The renderer at the end of every capture graph. It turns the samples of one video pin and any
// number of audio pins into frames, and hands them to a receiver.
#pragma once

#include "directshow/sink/frame_packer.h"
#include "directshow/sink/receiver_link.h"
#include "directshow/sink/sink_pin.h"
#include "directshow/sink/upstream_seeking.h"
#include "directshow/sink/video_path.h"
#include "framework/props_impl.h"
#include "interfaces/sink.h"

#include <deque>

namespace zd {

// The graph's calls hold the filter lock; the streaming threads never take it.
class CCoMSink : public CBaseFilter,
                 public IAMFilterMiscFlags,
                 public IMPropsImpl,
                 public IMSinkDS,
                 public UpstreamSeeking {
 public:
  using Interfaces = InterfaceMap<IBaseFilter, IMediaFilter, IPersist, IAMFilterMiscFlags, IZDProps,
                                  ZDPropsAlias, IMSinkDS, IMediaSeeking, FreeThreadedMarshaler>;

  static constexpr size_t kMaxAudioPins = 16;

  static HRESULT Create(IBaseFilter** filter);

  CCoMSink();
  HRESULT FinalConstruct();
  void FinalRelease() { framePacker_.Close(); }

  STDMETHODIMP_(ULONG) GetMiscFlags() override { return AM_FILTER_MISC_FLAGS_IS_RENDERER; }
  STDMETHODIMP SetReceiver(IUnknown* receiver, IUnknown* source, BOOL allowDefault) override;

 private:
  friend class CCoMSinkIn;

  PinList Pins() override;
  HRESULT OnGraphChanged() override;
  HRESULT BeforeStateChange(FILTER_STATE from, FILTER_STATE to) override;
  void AfterStateChange(FILTER_STATE from, FILTER_STATE to) override;
  HRESULT OnPropsChanged(std::wstring_view name, std::wstring_view value) override;
  Upstream UpstreamPins() override;

  void StartStreaming();
  void AnnounceStreams();
  void EndInputs();

  // The video pin, then the audio pins.
  std::vector<CCoMSinkIn*> ShownPins();
  CCoMSinkIn& VideoPin() { return videoPin_; }
  void AddAudioPin();

  // For the pins.
  bool CheckMediaType(const CCoMSinkIn& pin, const AM_MEDIA_TYPE& type);
  void OnPinConnected();
  void OnPinDisconnected();
  void EndOfStream(const CCoMSinkIn& pin);
  HRESULT SampleToFrame(CCoMSinkIn& pin, IMediaSample& sample);

  ComPtr<IFrameBuffer> MakeFrame(CCoMSinkIn& pin, IMediaSample& sample);
  HRESULT Deliver(CCoMSinkIn& pin, IFrameBuffer& frame);
  void WaitWhilePaused(CCoMSinkIn& pin);
  bool ExpectsAudio();

  ReceiverLink receiver_{static_cast<IBaseFilter*>(this)};
  Event notPaused_{Event::Kind::ManualReset};

  ComPart<CCoMSinkIn> videoPin_;
  SlimLock pinListLock_;
  // A pin that is taken off the list is only hidden, since anyone may still point to it.
  std::deque<ComPart<CCoMSinkIn>> audioPins_;
  size_t shownAudioPins_ = 0;

  AudioClockMap clockMap_;
  VideoPath videoPath_{Props(), clockMap_};
  SinkFramePacker framePacker_;
};

}  // namespace zd
