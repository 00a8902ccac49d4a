// Selecting the card, and a client's choices.
#include "decklink/playout/output_port.h"

#include "decklink/common/card_descriptions.h"
#include "decklink/common/card_queries.h"
#include "decklink/playout/output_choices.h"
#include "decklink/playout/settings.h"
#include "foundation/text.h"
#include "proptree/descriptions.h"

#include <vfwmsgs.h>

namespace zd::decklink::playout {

OutputPort::OutputPort(XMLNodeImpl& root, IMFormatImpl& formats, ActiveQueue& queue,
                       std::shared_ptr<FramePool> pool)
    : root_(root),
      formats_(formats),
      queue_(queue),
      link_(MakeObject<CardLink>(std::move(pool))),
      pictures_(root, *link_->Pool(), pacer_),
      ancillary_(root) {}

// A running stream takes the lock again as soon as it has left it. Whoever waits does so in the
// turnstile, and so comes first.
std::unique_lock<SlimLock> OutputPort::Enter() {
  std::scoped_lock turn(turnstile_);
  return std::unique_lock(lock_);
}

std::unique_lock<SlimLock> OutputPort::EnterToClose() {
  const auto interruption = pacer_.Interrupt();
  return Enter();
}

HRESULT OutputPort::SelectCard(IDeckLink& card) {
  RETURN_HR_IF(S_FALSE, IsEqualObject(&card, Output().Get()));
  const ComPtr<IDeckLinkOutput> output = QueryOutput(&card);
  RETURN_HR_IF_NULL(E_NOINTERFACE, output);

  const auto lock = EnterToClose();
  const bool wasOpen = open_ != nullptr;
  ForgetChoices();
  CloseOutput();
  output_.Assign(output);
  formats_.ClearFormatLists();
  ancillary_.SetCardModel(GetDeckLinkModelName(&card).model);
  DescribeAll(&card, root_);
  return wasOpen ? ProbeLocked() : S_OK;
}

HRESULT OutputPort::Probe() {
  const auto lock = Enter();
  RETURN_HR_IF_NULL(VFW_E_WRONG_STATE, Output());
  ForgetChoices();
  DescribeAll(Output().Get(), root_);
  return ProbeLocked();
}

HRESULT OutputPort::ProbeLocked() {
  RETURN_IF_FAILED(Output()->EnableVideoOutput(DisplayMode::Hd1080i50, 0));
  probed_ = true;
  return S_OK;
}

// The card follows the properties, which a new description sets back.
void OutputPort::ForgetChoices() {
  lineOut_ = 0;
  if (std::exchange(keying_, Keying::Disabled) == Keying::Disabled) return;
  FindDeviceById(Output().Get(), root_, kKeying, KeyerModeName(keying_));
  CloseOutput();
}

void OutputPort::Stop() {
  const auto interruption = pacer_.Interrupt();
  queue_.Stop();
  const auto lock = Enter();
  CloseOutput();
}

// A card that was only selected is left alone: another renderer may be playing on it.
void OutputPort::CloseOutput() {
  open_.reset();
  if (std::exchange(probed_, false)) Output()->DisableVideoOutput();
}

void OutputPort::OnPropsChanged(std::wstring_view name, std::wstring_view value) {
  if (EqualsNoCase(name, kTenBit.key)) {
    const auto lock = EnterToClose();
    return CloseOutput();
  }
  const XMLNodePtr choice = value.empty() ? nullptr : SelectFrom(root_, name, value);
  if (!choice || !Output()) return;
  if (choice->HasAttribute(kChoiceIdle)) {
    SelectInputById(Output().Get(), *choice);
    return;
  }

  // The frame in hand is played first, since the output may well stay open.
  const auto lock = Enter();
  lineOut_ = choice->Get(kChoiceLineOut, lineOut_);
  if (const auto keying = choice->Find<int32_t>(kChoiceKeying)) {
    ApplyKeying(*choice, Keying{*keying});
  } else if (keying_ == Keying::Internal || !EqualsNoCase(name, kLineIn)) {
    // The input only matters as the background of the internal keyer.
    CloseOutput();
    SelectInputById(Output().Get(), *choice);
  }
}

// While the output is closed the keyer is not enabled: opening does that.
void OutputPort::ApplyKeying(const XMLNodeImpl& choice, Keying keying) {
  keying_ = keying;
  if (keying < Keying::Internal) {
    SelectInputById(Output().Get(), choice);
    CloseOutput();
  } else if (open_ && open_->Format().pixels == PixelFormat::Bgra8) {
    SelectInputById(Output().Get(), choice);
    FindDeviceById(Output().Get(), root_, kLineIn);
  } else {
    CloseOutput();
  }
}

void OutputPort::ApplyChoices() {
  const ComPtr<IDeckLinkOutput> output = Output();
  // Someone who captures from the card keeps their input, unless the keyer needs it.
  if (keying_ >= Keying::Internal || !IsDeckLinkBusy(output.Get(), CardUse::Capture)) {
    FindDeviceById(output.Get(), root_, kKeying, KeyerModeName(keying_));
    FindDeviceById(output.Get(), root_, kLineIn);
  }
  FindDeviceById(output.Get(), root_, kLineOut, AnalogOutputName(lineOut_));
}

}  // namespace zd::decklink::playout
