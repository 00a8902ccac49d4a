/*
 * Presents the output port to clients as a COM device and decides how each frame reaches it. A
 * received frame is prepared and then either played at once on the caller's thread or put into the
 * queue, which hands it back through OnQueueItem; both ways meet in ProcessFrame. The queue's
 * limits are set anew with each frame, from the settings and from whether it is live. Device calls
 * translate an index into the card list, which is filled once at creation, into a call on the
 * port.
 */
#include "decklink/playout/renderer.h"

#include "decklink/common/control_panel.h"
#include "decklink/playout/settings.h"
#include "platform/com/out.h"
#include "proptree/persisted_settings.h"

#include <vfwmsgs.h>

namespace zd::decklink::playout {

// The port takes references to the settings, the queue and the pool, so all three must exist
// before it. The pool is shared with the base class, which receives the card's callbacks.
CCoZDRendererBMD::CCoZDRendererBMD()
    : CardCallbacks(std::make_shared<FramePool>()),
      queue_([this](IFrameBuffer* frame, int32_t) { return OnQueueItem(*frame); }),
      port_(Props(), *this, queue_, Pool()) {
  PresetSettings(Props());
}

HRESULT CCoZDRendererBMD::FinalConstruct() {
  // The settings come first: the choice of a card, the pool's size and the queue's priority are
  // all read from them below.
  LoadDeviceConfig(Props(), HKEY_CURRENT_USER, kSettingsKey);
  InitDeviceList();
  port_.SetPoolBuffers(Props().Get(kPoolBuffers));
  queue_.SetPriority(Props().Get(kQueuePriority));
  return S_OK;
}

// Without a driver the list is empty.
void CCoZDRendererBMD::InitDeviceList() {
  EnumerateDeckLinkDevices(CardUse::Playout, cards_);
  if (!Props().Get(kSelectFirstCard)) return;
  for (const ListedCard& listed : cards_) {
    // A card that refuses, for instance for want of an output interface, is passed over for the
    // next. If none accepts, creation still succeeds and ReceiveFrame answers VFW_E_WRONG_STATE.
    if (SUCCEEDED(port_.SelectCard(*listed.card))) return;
  }
}

// The list holds the card and the port its output interface, so the objects are compared and not
// the pointers.
bool CCoZDRendererBMD::IsSelected(const ListedCard& listed) const {
  return IsEqualObject(listed.card.Get(), port_.Output().Get());
}

HRESULT CCoZDRendererBMD::GetDeviceCount(DeviceType, int32_t* count) {
  RETURN_HR_IF_NULL(E_POINTER, count);
  *count = static_cast<int32_t>(cards_.size());
  return S_OK;
}

// No exception may leave a COM method, so the function's try block turns it into an HRESULT.
HRESULT CCoZDRendererBMD::GetDeviceAt(DeviceType, int32_t index, BSTR* name, int32_t* busy) try {
  RETURN_HR_IF(kErrorInvalidIndex, !IsListed(index));
  const ListedCard& listed = cards_[index];
  SetOptionalOut(name, listed.name);
  // The selected card is reported as current without being asked, or this renderer's own playout
  // could make it look busy.
  if (busy) {
    *busy =
        IsSelected(listed) ? kDeviceCurrent : IsDeckLinkBusy(listed.card.Get(), CardUse::Playout);
  }
  return S_OK;
}
CATCH_RETURN()

HRESULT CCoZDRendererBMD::SetDevice(DeviceType, int32_t index, BSTR) try {
  RETURN_HR_IF(kErrorInvalidIndex, !IsListed(index));
  return port_.SelectCard(*cards_[index].card);
}
CATCH_RETURN()

HRESULT CCoZDRendererBMD::GetDevice(DeviceType, int32_t* index, BSTR* name) try {
  const auto found = std::ranges::find_if(cards_, [this](auto& card) { return IsSelected(card); });
  // Set before the search result is looked at, so that a client who gets S_FALSE still finds -1
  // and null.
  SetOptional(index, -1);
  SetOptional(name, nullptr);
  RETURN_HR_IF(S_FALSE, found == cards_.end());
  SetOptional(index, static_cast<int32_t>(found - cards_.begin()));
  SetOptionalOut(name, found->name);
  return S_OK;
}
CATCH_RETURN()

HRESULT CCoZDRendererBMD::ShowDeviceProperties(DeviceType, BSTR, void*) try {
  return ShowDeckLinkControlPanel();
}
CATCH_RETURN()

HRESULT CCoZDRendererBMD::SetDeviceConfig(BSTR, BSTR) try { return port_.Probe(); }
CATCH_RETURN()

HRESULT CCoZDRendererBMD::CloseDevice() try {
  // The card stays selected; only its output is closed and the queue emptied.
  port_.Stop();
  return S_OK;
}
CATCH_RETURN()

HRESULT CCoZDRendererBMD::GetDeviceObject(DeviceType, IUnknown** object) {
  const auto card = port_.Output().As<IUnknown>();
  RETURN_IF_FAILED(card.CopyTo(object));
  return card ? S_OK : VFW_E_WRONG_STATE;
}

bool CCoZDRendererBMD::IsVideoFormatAccepted(FormatListType, const VideoProps& props) {
  // The answer holds for the selected card only. SelectCard clears the format lists when it
  // changes.
  return IsOutputModeSupported(port_.Output().Get(), props);
}

bool CCoZDRendererBMD::IsAudioFormatAccepted(FormatListType, const AudioProps& props) {
  return IsAudioSupported(port_.Output().Get(), props);
}

HRESULT CCoZDRendererBMD::OnPropsChanged(std::wstring_view name, std::wstring_view value) {
  port_.OnPropsChanged(name, value);
  return S_OK;
}

HRESULT CCoZDRendererBMD::ReceiveFrame(IMFrame_I* frame, int64_t, BSTR hints) try {
  RETURN_HR_IF_NULL(E_POINTER, frame);
  NotifyFrameTaken(frame);
  // Tested before the frame is prepared, which would be wasted work without a card.
  RETURN_HR_IF_NULL(VFW_E_WRONG_STATE, port_.Output());
  ComPtr<IFrameBuffer> prepared;
  RETURN_IF_FAILED(intake_.PrepareFrame(frame, TextView(hints), Props(), prepared));
  return QueueOrPlay(*prepared);
}
CATCH_RETURN()

// A live source must never be held up, and a file must not lose a frame.
HRESULT CCoZDRendererBMD::QueueOrPlay(IFrameBuffer& frame) {
  constexpr int64_t kWaitForRoom = kTicksPerSecond;

  const bool live = FrameGetTimes(&frame).flags & kLiveFrame;
  const int32_t least = live ? Props().Get(kLiveBuffersMin) : 0;
  const int32_t most = Props().Get(live ? kLiveBuffersMax : kFileBuffers);
  const StatNode stat = GetStatNode(Props());
  queue_.SetStatsNode(stat.Node());
  queue_.SetLimits(least, most, live ? WhenFull::DropOldest : WhenFull::Refuse);
  // With both limits at 0 there is no queueing: the caller's thread does the output step and gets
  // its result, waits included.
  if (std::max(least, most) <= 0) return ProcessFrame(frame);

  // A live frame does not wait, since the oldest one makes room for it. A file's frame waits up to
  // a second and is then refused, which the client sees as S_FALSE.
  RETURN_HR_IF(S_OK, queue_.Put(&frame, live ? 0 : kWaitForRoom) >= 0);
  stat.Count(kRefusedPuts);
  return S_FALSE;
}

// Behind a queue that fills up first, a live frame is paced like any other.
HRESULT CCoZDRendererBMD::OnQueueItem(IFrameBuffer& frame) {
  FrameTimes times = FrameGetTimes(&frame);
  if (queue_.LowerBound() > 0 && (times.flags & kLiveFrame)) {
    times.flags &= ~kLiveFrame;
    // The port gets nothing but the frame, so the cleared flag has to be written back into it.
    frame.SetTimes(&times);
  }
  return ProcessFrame(frame);
}

HRESULT CCoZDRendererBMD::ProcessFrame(IFrameBuffer& frame) {
  NotifyFrameTaken(&frame);
  return port_.ProcessFrame(frame);
}

}  // namespace zd::decklink::playout
