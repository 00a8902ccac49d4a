// The part of the live source that turns what a deck reports into named events.
#pragma once

#include "platform/decklink/deck_control.h"

#include <string_view>

namespace zd::decklink::capture {

// Called on the driver's threads.
class DeckEvents : public IDeckLinkDeckControlStatusCallback {
 public:
  HRESULT TimecodeUpdate(uint32_t timecode) override;
  HRESULT VTRControlStateChanged(DeckState state, DeckError error) override;
  HRESULT DeckControlEventReceived(DeckEvent event, DeckError error) override;
  HRESULT DeckControlStatusChanged(uint32_t flags, uint32_t mask) override;

 protected:
  ~DeckEvents() = default;

  virtual HRESULT FireDeckEvent(std::wstring_view name, std::wstring_view parameter) = 0;
};

}  // namespace zd::decklink::capture
