/*
 * Forwards each client command to the attached deck and turns a missing deck into E_NOINTERFACE.
 * Commands that report a deck error go through Command, plain ones through Call, and plain getters
 * through Ask, which tests the pointer first. They share only deck_, from which each takes its own
 * reference, so a command that is already running keeps its deck alive while DetachDeck empties
 * the pointer. AttachDeck has to succeed before any command reaches a deck.
 */
#include "decklink/capture/deck_control_impl.h"

#include "foundation/video_format.h"
#include "media/timecode/timecode.h"
#include "platform/com/out.h"

#include <algorithm>

namespace zd::decklink::capture {

HRESULT IMDeckControlImpl::AttachDeck(IUnknown* card,
                                      IDeckLinkDeckControlStatusCallback* callback) {
  // The old deck must let go of its callback first. If the new card has no deck control, nothing
  // stays attached.
  DetachDeck();
  const auto deck = Query<Deck>(card);
  RETURN_HR_IF_NULL(E_NOINTERFACE, deck);
  deck_.Assign(deck);
  return deck->SetCallback(callback);
}

void IMDeckControlImpl::DetachDeck() {
  // Emptying deck_ before closing makes new commands fail with E_NOINTERFACE instead of reaching a
  // deck that is shutting down. A second call finds null and does nothing.
  if (const auto deck = deck_.Exchange(nullptr)) {
    deck->Close(FALSE);
    deck->SetCallback(nullptr);
  }
}

template <class Method, class... Arguments>
HRESULT IMDeckControlImpl::Call(Method method, Arguments... arguments) {
  // This local reference, not a lock, keeps the deck alive during the call, so a slow command
  // doesn't hold up the others.
  const auto deck = deck_.Get();
  return deck ? (*deck.*method)(arguments...) : E_NOINTERFACE;
}

template <class Method, class... Arguments>
HRESULT IMDeckControlImpl::Command(DeckCode* error, Method method, Arguments... arguments) {
  const auto deck = deck_.Get();
  RETURN_HR_IF_NULL(E_NOINTERFACE, deck);
  // Starts as None, so a deck that fails without filling it in still yields a defined code.
  DeckError reported = DeckError::None;
  const HRESULT result = (*deck.*method)(arguments..., &reported);
  // Clients may pass null for the error. It is written whether the command succeeded or failed,
  // but stays untouched when there is no deck.
  SetOptional(error, static_cast<DeckCode>(reported));
  return result;
}

template <class Method, class Value>
HRESULT IMDeckControlImpl::Ask(Method method, Value* value) {
  // With a null value and no deck the answer is E_NOINTERFACE; E_INVALIDARG needs a deck to be
  // there.
  return value ? Call(method, value) : Refuse(E_INVALIDARG);
}

HRESULT IMDeckControlImpl::Open(BOOL dropFrame, DeckCode* error) {
  const VideoFormatRow& format = FormatRow(DeckVideoFormat());
  // A format whose row has a rate numerator of 0 gives the deck no usable frame rate, so the NTSC
  // rate stands in.
  const VideoFormatRow& rate = format.rateNumerator != 0 ? format : FormatRow(eMVF_NTSC);
  RETURN_IF_FAILED(
      Command(error, &Deck::Open, rate.rateNumerator, rate.rateDenominator, dropFrame));
  // Any success code from the deck becomes plain S_OK here; the other commands return the deck's
  // code as it is.
  return S_OK;
}

HRESULT IMDeckControlImpl::Close(BOOL standby) { return Call(&Deck::Close, standby); }

HRESULT IMDeckControlImpl::GetCurrentState(DeckCode* mode, DeckCode* state, uint32_t* flags) {
  const auto deck = deck_.Get();
  RETURN_HR_IF_NULL(E_NOINTERFACE, deck);
  // Tested after the deck, in keeping with Refuse: a missing deck outranks bad arguments.
  RETURN_HR_IF(E_INVALIDARG, !mode || !state || !flags);

  // These defaults are what the client gets if the deck fails without writing its answers, because
  // the outputs are filled in either way.
  DeckMode deckMode = DeckMode::NotOpened;
  DeckState deckState = DeckState::NotControlled;
  *flags = 0;
  const HRESULT result = deck->GetCurrentState(&deckMode, &deckState, flags);
  *mode = static_cast<DeckCode>(deckMode);
  *state = static_cast<DeckCode>(deckState);
  return result;
}

HRESULT IMDeckControlImpl::SetStandby(BOOL standby) { return Call(&Deck::SetStandby, standby); }

// Both send methods come through here. The function-level try turns a failed allocation into an
// HRESULT, so no exception crosses the COM boundary.
HRESULT IMDeckControlImpl::Exchange(std::span<const uint8_t> command, int32_t capacity,
                                    std::vector<uint8_t>& reply, uint32_t& replySize,
                                    DeckCode* error) try {
  // A negative capacity would become a huge size in the resize below.
  RETURN_HR_IF(Refuse(E_INVALIDARG), capacity < 0);
  reply.resize(capacity);
  uint32_t size = 0;
  RETURN_IF_FAILED(Command(error, &Deck::SendCommand, command.data(), command.size(), reply.data(),
                           &size, capacity));
  // With a capacity of 8 and a reported size of 12, reply keeps 8 bytes while replySize becomes
  // 12, which tells the client how much there was.
  reply.resize(std::min<size_t>(size, capacity));
  replySize = size;
  return S_OK;
}
CATCH_RETURN()

HRESULT IMDeckControlImpl::SendCommand(uint32_t commandSize, const uint8_t* command,
                                       uint32_t* replySize, uint8_t* reply, int32_t capacity,
                                       DeckCode* error) {
  RETURN_HR_IF(Refuse(E_POINTER), !command || !replySize || !reply);
  std::vector<uint8_t> received;
  // The deck writes to a local buffer, so the client's buffer and size stay as they were when the
  // command fails.
  RETURN_IF_FAILED(Exchange({command, commandSize}, capacity, received, *replySize, error));
  std::ranges::copy(received, reply);
  return S_OK;
}

// On success the client owns the block and frees it with CoTaskMemFree.
HRESULT IMDeckControlImpl::SendCommandAlloc(uint32_t commandSize, const uint8_t* command,
                                            uint32_t* replySize, uint8_t** reply, int32_t capacity,
                                            DeckCode* error) {
  RETURN_HR_IF(Refuse(E_POINTER), !command || !replySize || !reply);
  std::vector<uint8_t> received;
  RETURN_IF_FAILED(Exchange({command, commandSize}, capacity, received, *replySize, error));

  *reply = static_cast<uint8_t*>(CoTaskMemAlloc(*replySize));
  RETURN_HR_IF_NULL(E_OUTOFMEMORY, *reply);
  // The block has the reported size, which can exceed what was received: for 12 reported and 8
  // received, the last 4 bytes are zeroed rather than left uninitialised.
  std::fill(std::ranges::copy(received, *reply).out, *reply + *replySize, 0);
  return S_OK;
}

HRESULT IMDeckControlImpl::Play(DeckCode* error) { return Command(error, &Deck::Play); }

HRESULT IMDeckControlImpl::Stop(DeckCode* error) { return Command(error, &Deck::Stop); }

HRESULT IMDeckControlImpl::TogglePlayStop(DeckCode* error) {
  return Command(error, &Deck::TogglePlayStop);
}

HRESULT IMDeckControlImpl::Eject(DeckCode* error) { return Command(error, &Deck::Eject); }

HRESULT IMDeckControlImpl::GoToTimecode(const FrameTimecode* timecode, DeckCode* error) {
  // A null timecode is allowed and is sent as kNoBcdTimecode.
  return Command(error, &Deck::GoToTimecode, timecode ? TimecodeToBcd(*timecode) : kNoBcdTimecode);
}

HRESULT IMDeckControlImpl::FastForward(BOOL viewTape, DeckCode* error) {
  return Command(error, &Deck::FastForward, viewTape);
}

HRESULT IMDeckControlImpl::Rewind(BOOL viewTape, DeckCode* error) {
  return Command(error, &Deck::Rewind, viewTape);
}

HRESULT IMDeckControlImpl::StepForward(DeckCode* error) {
  return Command(error, &Deck::StepForward);
}

HRESULT IMDeckControlImpl::StepBack(DeckCode* error) { return Command(error, &Deck::StepBack); }

HRESULT IMDeckControlImpl::Jog(double rate, DeckCode* error) {
  return Command(error, &Deck::Jog, rate);
}

HRESULT IMDeckControlImpl::Shuttle(double rate, DeckCode* error) {
  return Command(error, &Deck::Shuttle, rate);
}

HRESULT IMDeckControlImpl::GetTimecodeString(BSTR* text, DeckCode* error) {
  return text ? Command(error, &Deck::GetTimecodeString, text) : Refuse(E_POINTER);
}

HRESULT IMDeckControlImpl::GetTimecode(FrameTimecode* timecode, DeckCode* error) {
  RETURN_HR_IF_NULL(E_NOINTERFACE, deck_.Get());
  RETURN_HR_IF_NULL(E_POINTER, timecode);
  uint32_t bcd = 0;
  // The result is converted even after a failure, when bcd may still be 0, so the client's
  // timecode is always written once the pointers have passed.
  const HRESULT result = Command(error, &Deck::GetTimecodeBCD, &bcd);
  *timecode = TimecodeFromBcd(bcd);
  return result;
}

HRESULT IMDeckControlImpl::SetPreroll(uint32_t seconds) { return Call(&Deck::SetPreroll, seconds); }

HRESULT IMDeckControlImpl::GetPreroll(uint32_t* seconds) { return Ask(&Deck::GetPreroll, seconds); }

HRESULT IMDeckControlImpl::SetCaptureOffset(int32_t fields) {
  return Call(&Deck::SetCaptureOffset, fields);
}

HRESULT IMDeckControlImpl::GetCaptureOffset(int32_t* fields) {
  return Ask(&Deck::GetCaptureOffset, fields);
}

HRESULT IMDeckControlImpl::SetExportOffset(int32_t fields) {
  return Call(&Deck::SetExportOffset, fields);
}

HRESULT IMDeckControlImpl::GetExportOffset(int32_t* fields) {
  return Ask(&Deck::GetExportOffset, fields);
}

HRESULT IMDeckControlImpl::GetManualExportOffset(int32_t* fields) {
  return Ask(&Deck::GetManualExportOffset, fields);
}

HRESULT IMDeckControlImpl::StartExport(uint32_t in, uint32_t out, uint32_t modeFlags,
                                       DeckCode* error) {
  return Command(error, &Deck::StartExport, in, out, modeFlags);
}

HRESULT IMDeckControlImpl::StartCapture(BOOL useVitc, uint32_t in, uint32_t out, DeckCode* error) {
  return Command(error, &Deck::StartCapture, useVitc, in, out);
}

HRESULT IMDeckControlImpl::GetDeviceID(uint16_t* id, DeckCode* error) {
  return id ? Command(error, &Deck::GetDeviceID, id) : Refuse(E_POINTER);
}

HRESULT IMDeckControlImpl::Abort() { return Call(&Deck::Abort); }

HRESULT IMDeckControlImpl::CrashRecordStart(DeckCode* error) {
  return Command(error, &Deck::CrashRecordStart);
}

HRESULT IMDeckControlImpl::CrashRecordStop(DeckCode* error) {
  return Command(error, &Deck::CrashRecordStop);
}

}  // namespace zd::decklink::capture
