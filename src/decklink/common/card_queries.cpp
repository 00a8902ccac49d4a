#include "decklink/common/card_queries.h"

#include "platform/com/bstr.h"
#include "platform/com/out.h"

namespace zd::decklink {
namespace {

constexpr int32_t kUsualMaxChannels = 16;
constexpr int32_t kStereo = 2;
constexpr int32_t kChannelGroup = 8;
constexpr wchar_t kNotACard[] = L"NULL";

template <class Interface>
ComPtr<Interface> QueryCurrentOrOlder(IUnknown* card, REFIID older) {
  const auto current = Query<Interface>(card);
  return current ? current : Query<Interface>(card, older);
}

uint64_t BusyState(IUnknown* card) {
  const auto status = Query<IDeckLinkStatus>(card);
  if (!status) return ReadAttribute(card, Attribute::BusyState).value_or(0);
  int64_t state = 0;
  return SUCCEEDED(status->GetInt(StatusItem::BusyState, &state)) ? state : 0;
}

}  // namespace

ComPtr<IDeckLinkConfiguration> QueryConfiguration(IUnknown* card) {
  return QueryCurrentOrOlder<IDeckLinkConfiguration>(card, kOlderConfiguration);
}

ComPtr<IDeckLinkOutput> QueryOutput(IUnknown* card) {
  return QueryCurrentOrOlder<IDeckLinkOutput>(card, kOlderOutput);
}

std::optional<int64_t> ReadAttribute(IUnknown* card, Attribute attribute) {
  const auto attributes = Query<IDeckLinkAttributes>(card);
  int64_t value = 0;
  if (!attributes || FAILED(attributes->GetInt(attribute, &value))) return std::nullopt;
  return value;
}

bool HasFlag(IUnknown* card, Attribute attribute) {
  const auto attributes = Query<IDeckLinkAttributes>(card);
  BOOL value = FALSE;
  return attributes && SUCCEEDED(attributes->GetFlag(attribute, &value)) && value;
}

int32_t MaxAudioChannels(IUnknown* card) {
  return static_cast<int32_t>(
      ReadAttribute(card, Attribute::MaxAudioChannels).value_or(kUsualMaxChannels));
}

int32_t CapturableChannels(IUnknown* card, int32_t wanted) {
  const int32_t most = MaxAudioChannels(card);
  if (most < kStereo) return 0;
  if (wanted <= kStereo) return kStereo;
  const int32_t groups = (wanted + kChannelGroup - 1) / kChannelGroup * kChannelGroup;
  if (groups <= most) return groups;
  return most >= kChannelGroup ? most / kChannelGroup * kChannelGroup : kStereo;
}

CardNames GetDeckLinkModelName(IUnknown* card) {
  const auto deckLink = Query<IDeckLink>(card);
  if (!deckLink) return {kNotACard, kNotACard};
  Bstr display;
  Bstr model;
  deckLink->GetDisplayName(display.Put());
  deckLink->GetModelName(model.Put());
  return {std::wstring(display.View()), std::wstring(model.View())};
}

bool IsDeckLinkBusy(IUnknown* card, CardUse use, uint64_t* state) {
  if (!Query<IDeckLinkAttributes>(card)) return true;
  const uint32_t ownSide = use == CardUse::Capture ? kCaptureBusy : kPlaybackBusy;
  const uint32_t inTheWay =
      HasFlag(card, Attribute::FullDuplex) ? ownSide : kCaptureBusy | kPlaybackBusy;
  const uint64_t busy = BusyState(card);
  if (busy & inTheWay) return true;
  SetOptional(state, busy);
  return false;
}

bool IsAudioFormatSupported(IUnknown* card, const AudioProps& props) {
  if (props.channels < 0) return true;
  return props.rate == kAudioRate && (props.bits == 16 || props.bits == 32) &&
         (props.channels == kStereo || props.channels % kChannelGroup == 0) &&
         props.channels <= MaxAudioChannels(card);
}

}  // namespace zd::decklink
