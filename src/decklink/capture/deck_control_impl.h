// The part of the live source that passes a client's commands on to the card's deck.
#pragma once

#include "foundation/locked_ptr.h"
#include "interfaces/deck_control.h"
#include "platform/decklink/deck_control.h"

#include <span>
#include <vector>

namespace zd::decklink::capture {

// Any thread may give commands; each holds the deck for as long as it takes.
class IMDeckControlImpl : public IMDeckControl {
 public:
  STDMETHODIMP Open(BOOL dropFrame, DeckCode* error) override;
  STDMETHODIMP Close(BOOL standby) override;
  STDMETHODIMP GetCurrentState(DeckCode* mode, DeckCode* state, uint32_t* flags) override;
  STDMETHODIMP SetStandby(BOOL standby) override;
  STDMETHODIMP SendCommand(uint32_t commandSize, const uint8_t* command, uint32_t* replySize,
                           uint8_t* reply, int32_t capacity, DeckCode* error) override;
  STDMETHODIMP SendCommandAlloc(uint32_t commandSize, const uint8_t* command, uint32_t* replySize,
                                uint8_t** reply, int32_t capacity, DeckCode* error) override;
  STDMETHODIMP Play(DeckCode* error) override;
  STDMETHODIMP Stop(DeckCode* error) override;
  STDMETHODIMP TogglePlayStop(DeckCode* error) override;
  STDMETHODIMP Eject(DeckCode* error) override;
  STDMETHODIMP GoToTimecode(const FrameTimecode* timecode, DeckCode* error) override;
  STDMETHODIMP FastForward(BOOL viewTape, DeckCode* error) override;
  STDMETHODIMP Rewind(BOOL viewTape, DeckCode* error) override;
  STDMETHODIMP StepForward(DeckCode* error) override;
  STDMETHODIMP StepBack(DeckCode* error) override;
  STDMETHODIMP Jog(double rate, DeckCode* error) override;
  STDMETHODIMP Shuttle(double rate, DeckCode* error) override;
  STDMETHODIMP GetTimecodeString(BSTR* text, DeckCode* error) override;
  STDMETHODIMP GetTimecode(FrameTimecode* timecode, DeckCode* error) override;
  STDMETHODIMP SetPreroll(uint32_t seconds) override;
  STDMETHODIMP GetPreroll(uint32_t* seconds) override;
  STDMETHODIMP SetCaptureOffset(int32_t fields) override;
  STDMETHODIMP GetCaptureOffset(int32_t* fields) override;
  STDMETHODIMP SetExportOffset(int32_t fields) override;
  STDMETHODIMP GetExportOffset(int32_t* fields) override;
  STDMETHODIMP GetManualExportOffset(int32_t* fields) override;
  STDMETHODIMP StartExport(uint32_t in, uint32_t out, uint32_t modeFlags, DeckCode* error) override;
  STDMETHODIMP StartCapture(BOOL useVitc, uint32_t in, uint32_t out, DeckCode* error) override;
  STDMETHODIMP GetDeviceID(uint16_t* id, DeckCode* error) override;
  STDMETHODIMP Abort() override;
  STDMETHODIMP CrashRecordStart(DeckCode* error) override;
  STDMETHODIMP CrashRecordStop(DeckCode* error) override;

 protected:
  ~IMDeckControlImpl() = default;

  // The driver holds the callback until the deck is detached. The owner serialises these two.
  HRESULT AttachDeck(IUnknown* card, IDeckLinkDeckControlStatusCallback* callback);
  // Closes the deck, and may wait for a status callback.
  void DetachDeck();

  // The format value whose frame rate the deck is opened with.
  virtual uint32_t DeckVideoFormat() const = 0;

 private:
  using Deck = IDeckLinkDeckControl;

  // These call one of the deck's methods.
  template <class Method, class... Arguments>
  HRESULT Call(Method method, Arguments... arguments);
  // Adds the argument in which the deck reports its error.
  template <class Method, class... Arguments>
  HRESULT Command(DeckCode* error, Method method, Arguments... arguments);
  template <class Method, class Value>
  HRESULT Ask(Method method, Value* value);

  // The answer to bad arguments, which counts for less than a missing deck.
  HRESULT Refuse(HRESULT result) const { return deck_.Get() ? result : E_NOINTERFACE; }
  // The reply is cut to the capacity, and the size is not.
  HRESULT Exchange(std::span<const uint8_t> command, int32_t capacity, std::vector<uint8_t>& reply,
                   uint32_t& replySize, DeckCode* error);

  LockedPtr<Deck> deck_;
};

}  // namespace zd::decklink::capture
