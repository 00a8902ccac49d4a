/*
 * Turns each arrival into a finished frame: Build drafts the picture, then Finish adds audio,
 * properties and times. A picture is adopted from the allocator or copied, while audio alone
 * either repeats the last picture or waits for the next one. BeginRun must come first, since it
 * supplies the setup and formats that drafting relies on. One lock guards that state; the break
 * and audio switches are atomics, set without it.
 */
#include "decklink/capture/frame_builder.h"

#include "decklink/capture/settings.h"

#include <cstdlib>

namespace zd::decklink::capture {
namespace {

// For trying out a client: the signal comes and goes, about every eighth frame.
bool SimulatesLoss(const XMLNodeImpl& settings) {
  constexpr int kMeanSpell = 8;
  // Shared by all builders, and it keeps its value while the test is switched off.
  static std::atomic<bool> lost = false;
  if (!settings.Get(kNoVideoTest)) return false;
  if (std::rand() % kMeanSpell == kMeanSpell / 2) lost = !lost;
  return lost;
}

}  // namespace

void FrameBuilder::BeginRun(const InputSetup& setup) {
  std::scoped_lock lock(lock_);
  setup_ = setup;
  audio_.Restart(setup.audio);
  clock_ = FrameClock(setup.mode);
  MarkBreak();
}

void FrameBuilder::EndRun() {
  std::scoped_lock lock(lock_);
  vanc_.CloseDump();
}

void FrameBuilder::ForgetLastFrame() {
  std::scoped_lock lock(lock_);
  lastFrame_.Reset();
}

ComPtr<IMFrame_I> FrameBuilder::Build(const Arrival& arrival) {
  // A picture without signal is dropped together with its audio.
  if (arrival.video && (arrival.video->GetFlags() & kFrameHasNoSignal)) return nullptr;
  if (SimulatesLoss(settings_)) return nullptr;

  std::scoped_lock lock(lock_);
  FrameDraft draft;
  const HRESULT drafted = arrival.video ? DraftCaptured(*arrival.video, draft)
                                        : DraftForAudioAlone(*arrival.audio, draft);
  // S_FALSE counts as success but means no frame, so FAILED would not be enough here.
  if (drafted != S_OK || FAILED(Finish(arrival, draft))) return nullptr;
  // Repeats are not remembered; the last captured picture stays the source.
  if (arrival.video) lastFrame_ = draft.frame;
  return draft.frame;
}

HRESULT FrameBuilder::DraftCaptured(IDeckLinkVideoInputFrame& video, FrameDraft& draft) {
  void* bytes = nullptr;
  RETURN_IF_FAILED(video.GetBytes(&bytes));
  draft.frame = allocator_.FindFrameByBytes(bytes);
  // Without copying, a picture outside our own buffers can't be used.
  RETURN_HR_IF(S_FALSE, !draft.frame && setup_.noCopy);

  draft.props.video = DescribeInputFrame(video, setup_.mode, ChosenShape());
  draft.props.signalLocked = settings_.Get(kLockedVideo);
  // Nothing is scaled here, so the frame takes the overrides but not the selected format.
  formats_.SetFormatProps(&draft.props);

  const Depth depth = WantsTenBitVideo(settings_, formats_) ? Depth::AsCaptured : Depth::EightBit;
  RETURN_IF_FAILED(draft.frame ? FramePictures::Adopt(draft, depth)
                               : pictures_.Copy(bytes, draft, depth));
  vanc_.Attach(video, settings_, draft);
  return S_OK;
}

HRESULT FrameBuilder::DraftForAudioAlone(IDeckLinkAudioInputPacket& audio, FrameDraft& draft) {
  RETURN_HR_IF(S_FALSE, !audioWanted_);
  // A repeated picture carries this packet, which Finish attaches; otherwise the packet is kept.
  if (lastFrame_ && settings_.Get(kCorrectDropped)) return pictures_.Repeat(*lastFrame_, draft);
  audio_.Keep(audio);
  return S_FALSE;
}

SdShape FrameBuilder::ChosenShape() const {
  for (const auto list : {FormatListType::Effective, FormatListType::Input}) {
    const uint32_t format = formats_.GetVideoPropsSlot(list).format;
    if (format == eMVF_NTSC_16x9 || format == eMVF_PAL_16x9) return SdShape::Wide;
  }
  return SdShape::Standard;
}

HRESULT FrameBuilder::Finish(const Arrival& arrival, FrameDraft& draft) {
  // Audio goes first because it fills in draft.props.audio, which the next call writes to the
  // frame.
  RETURN_IF_FAILED(AttachAudio(arrival.audio.Get(), draft));
  RETURN_IF_FAILED(draft.frame->SetAVProps(&draft.props, 0));

  FrameTimes times = clock_.Stamp(arrival, settings_, *draft.frame);
  // The exchange gives a pending break to one frame only. An earlier failure leaves it for the
  // next.
  if (breakPending_.exchange(false)) times.flags |= kStreamBreak;
  return draft.frame->SetTimes(&times);
}

HRESULT FrameBuilder::AttachAudio(IDeckLinkAudioInputPacket* audio, FrameDraft& draft) {
  const bool disabled = formats_.GetAudioPropsSlot(FormatListType::Effective).channels < 0;
  if (disabled || !audioWanted_ || !setup_.HasAudio()) {
    draft.props.audio = {};
    return draft.frame->SetAudio(nullptr, 0, nullptr);
  }
  draft.props.audio = setup_.audio;
  // The packet may be null, as kept audio can still be due.
  return audio_.Attach(audio, settings_.Get(kAudioDelaySeconds), *draft.frame);
}

}  // namespace zd::decklink::capture
