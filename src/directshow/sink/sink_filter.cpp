/*
 * Keeps the list of pins on offer, carries state changes to the parts that hold stream state, and
 * tells the receiver when streams begin and end. Leaving the stopped state resets the clock map,
 * the video path and the pins, announces the formats and opens the packer; reaching it again
 * closes the packer and ends the inputs. The audio pins live in a deque that only grows at its
 * end, so pointers taken under the pin-list lock stay valid after it is released.
 */
#include "directshow/sink/sink_filter.h"

#include "directshow/sink/accepted_types.h"
#include "directshow/sink/new_frame.h"
#include "directshow/sink/sink_settings.h"
#include "directshow/toolkit/pins.h"
#include "foundation/text.h"
#include "proptree/persisted_settings.h"

namespace zd {
namespace {

using namespace sink_settings;

constexpr wchar_t kSettingsKey[] = L"Software\\Tarvelle\\Brevant\\CarrivexDS\\MSink";

bool HasFileSource(IFilterGraph* graph) {
  return std::ranges::any_of(FiltersOf(graph), [](const ComPtr<IBaseFilter>& filter) {
    return static_cast<bool>(filter.As<IFileSourceFilter>());
  });
}

}  // namespace

HRESULT CCoMSink::Create(IBaseFilter** filter) {
  RETURN_HR_IF_NULL(E_POINTER, filter);
  return CreateInstance<CCoMSink>(nullptr, IID_IBaseFilter, reinterpret_cast<void**>(filter));
}

CCoMSink::CCoMSink()
    : CBaseFilter(CLSID_MSink),
      IMPropsImpl(L"props"),
      videoPin_(static_cast<IBaseFilter*>(this), *this, CCoMSinkIn::Kind::Video, L"Video"),
      framePacker_([this](IFrameBuffer& frame) { receiver_.Receive(VideoPin().Input(), frame); }) {
  Props().Preset(kRateControl, kDefaultName, kExternalAccess, kAudioMaxDuration, kAudioCorrectTime,
                 kAudioDelaySeconds, kVideoCorrectTime, kVideoIgnoreTime, kAudioDisabled,
                 kLiveInputUndecided);
  notPaused_.Set();
  // No lock is needed while no other thread can reach the object. OnPinConnected indexes the last
  // shown pin, so the list must hold one from the start.
  AddAudioPin();
}

HRESULT CCoMSink::FinalConstruct() {
  LoadDeviceConfig(Props(), HKEY_CURRENT_USER, kSettingsKey);
  return S_OK;
}

HRESULT CCoMSink::SetReceiver(IUnknown* receiver, IUnknown* source, BOOL allowDefault) try {
  receiver_.Set(receiver, source, allowDefault);
  return S_OK;
}
CATCH_RETURN()

HRESULT CCoMSink::OnPropsChanged(std::wstring_view, std::wstring_view) {
  if (!Props().Get(kVideoCorrectFps)) framePacker_.Reset();
  return S_OK;
}

HRESULT CCoMSink::OnGraphChanged() {
  if (Graph()) return receiver_.CreateDefaultReceiver();
  receiver_.CloseDefaultReceiver();
  return S_OK;
}

// States

HRESULT CCoMSink::BeforeStateChange(FILTER_STATE from, FILTER_STATE to) {
  if (from == State_Stopped) StartStreaming();
  // The event closes before the pause begins and opens once it is over, on stopping too, so that
  // whatever waits on it is let go before the packer closes.
  if (to == State_Paused) notPaused_.Reset();
  return S_OK;
}

void CCoMSink::AfterStateChange(FILTER_STATE, FILTER_STATE to) {
  if (to != State_Paused) notPaused_.Set();
  if (to != State_Stopped) return;
  framePacker_.Close();
  EndInputs();
}

void CCoMSink::StartStreaming() {
  clockMap_.Clear();
  // With a file source in the graph the setting becomes false, otherwise true. Later starts no
  // longer find "auto" and keep that choice, even if the graph has changed.
  if (EqualsNoCase(Props().Get(kLiveInputUndecided), kLiveInputUndecided.fallback)) {
    Props().Set(kLiveInput, !HasFileSource(Graph()));
  }
  videoPath_.Restart();
  for (CCoMSinkIn* pin : ShownPins()) pin->Restart();
  AnnounceStreams();
  framePacker_.Open();
}

// A frame without data tells the receiver each stream's format.
void CCoMSink::AnnounceStreams() {
  const bool withAudio = !Props().Get(kAudioDisabled);
  for (const CCoMSinkIn* pin : ShownPins()) {
    if (!pin->IsConnected() || (!pin->IsVideo() && !withAudio)) continue;
    const StreamFormat format = pin->Format();
    const AVProps props{.video = format.video, .audio = format.audio};
    const auto frame = NewSinkFrame(0, 0);
    if (frame && SUCCEEDED(frame->SetAVProps(&props))) receiver_.Receive(pin->Input(), *frame);
  }
}

void CCoMSink::EndInputs() {
  for (const CCoMSinkIn* pin : ShownPins()) {
    receiver_.EndOfInput(pin->Input(), ReceiverLink::Origin::None);
  }
}

void CCoMSink::EndOfStream(const CCoMSinkIn& pin) {
  // Only S_OK signals completion; another success code, such as S_FALSE, holds the event back.
  if (receiver_.EndOfInput(pin.Input(), ReceiverLink::Origin::SourceOrFilter) == S_OK) {
    NotifyEvent(EC_COMPLETE, S_OK, reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(this)));
  }
}

// Pins

std::vector<CCoMSinkIn*> CCoMSink::ShownPins() {
  std::vector<CCoMSinkIn*> pins{&videoPin_};
  std::shared_lock lock(pinListLock_);
  for (size_t i = 0; i < shownAudioPins_; ++i) pins.push_back(&audioPins_[i]);
  return pins;
}

PinList CCoMSink::Pins() {
  PinList pins;
  for (CCoMSinkIn* pin : ShownPins()) pins.emplace_back(static_cast<IPin*>(pin));
  return pins;
}

// Under the pin-list lock.
void CCoMSink::AddAudioPin() {
  if (shownAudioPins_ == kMaxAudioPins) return;
  // A hidden pin is shown again before a new one is made, so names match positions: after
  // shrinking from three pins to one, the next call brings back Audio 2.
  if (shownAudioPins_ == audioPins_.size()) {
    audioPins_.emplace_back(static_cast<IBaseFilter*>(this), *this, CCoMSinkIn::Kind::Audio,
                            Format(L"Audio %u", static_cast<unsigned>(shownAudioPins_ + 1)));
  }
  ++shownAudioPins_;
}

// One free audio pin is always on offer.
void CCoMSink::OnPinConnected() {
  std::scoped_lock lock(pinListLock_);
  if (audioPins_[shownAudioPins_ - 1].IsConnected()) AddAudioPin();
}

void CCoMSink::OnPinDisconnected() {
  std::scoped_lock lock(pinListLock_);
  // Trims from the end until one free pin is left there. With 1 connected and 2 to 4 free, it
  // hides 4, then 3, and stops at 2 because 1 is in use. A free pin between connected ones stays.
  while (shownAudioPins_ >= 2 && !audioPins_[shownAudioPins_ - 1].IsConnected() &&
         !audioPins_[shownAudioPins_ - 2].IsConnected()) {
    audioPins_[--shownAudioPins_].ReleaseAllocator();
  }
}

bool CCoMSink::CheckMediaType(const CCoMSinkIn& pin, const AM_MEDIA_TYPE& type) {
  if (pin.IsVideo()) return IsAcceptedVideoType(type, Props());

  const std::vector<CCoMSinkIn*> pins = ShownPins();
  // A pin that has been hidden refuses every type.
  if (std::ranges::count(pins, &pin) == 0 || !IsAcceptedAudioType(type)) return false;
  const WAVEFORMATEX offered = DescribeStream(type).wave;
  // Audio streams must share sample rate and bit depth, but not channel count: beside 48000 Hz at
  // 16 bits, 44100 Hz is refused. The asking pin is skipped, so a lone stream may change its
  // format.
  return std::ranges::all_of(pins, [&](const CCoMSinkIn* other) {
    if (other == &pin || other->IsVideo() || !other->IsConnected()) return true;
    const WAVEFORMATEX wave = other->Format().wave;
    return wave.nSamplesPerSec == offered.nSamplesPerSec &&
           wave.wBitsPerSample == offered.wBitsPerSample;
  });
}

UpstreamSeeking::Upstream CCoMSink::UpstreamPins() {
  Upstream upstream{.video = VideoPin().Peer(), .seekAudio = Props().Get(kSeekAudio)};
  for (const CCoMSinkIn* pin : ShownPins()) {
    if (auto peer = pin->Peer(); peer && !pin->IsVideo()) upstream.audio.push_back(std::move(peer));
  }
  return upstream;
}

}  // namespace zd
