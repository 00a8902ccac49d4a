/*
 * Maps deck codes to fixed texts through one constant table per code type and a shared linear
 * search. The results are string literals, so callers neither free them nor need a lock. A code
 * without a row gets a marker text instead of null, so the result can go straight into a format
 * string.
 */
#include "decklink/capture/deck_texts.h"

#include <algorithm>
#include <iterator>

namespace zd::decklink::capture {
namespace {

template <class Code>
struct Named {
  Code code;
  const wchar_t* text;
};

// Clients receive these texts inside event parameters, so changing one changes what they have to
// match. NotControlled appears as Mode; the others repeat the enumerator's name.
constexpr Named<DeckState> kStates[] = {
    {DeckState::Playing, L"Playing"},
    {DeckState::Recording, L"Recording"},
    {DeckState::ShuttleForward, L"ShuttleForward"},
    {DeckState::ShuttleReverse, L"ShuttleReverse"},
    {DeckState::Stopped, L"Stopped"},
    {DeckState::NotControlled, L"Mode"},
    {DeckState::JogForward, L"JogForward"},
    {DeckState::JogReverse, L"JogReverse"},
    {DeckState::Still, L"Still"},
};

// Each text is the enumerator's name with Error added, except None, which gives NoError. Unknown
// is a code of its own and differs from the marker for codes without a row.
constexpr Named<DeckError> kErrors[] = {
    {DeckError::BufferTooSmall, L"BufferTooSmallError"},
    {DeckError::CommandFailed, L"CommandFailedError"},
    {DeckError::BadChecksum, L"BadChecksumError"},
    {DeckError::DeviceAlreadyOpened, L"DeviceAlreadyOpenedError"},
    {DeckError::DeckTimeout, L"DeckTimeoutError"},
    {DeckError::EndOfTape, L"EndOfTapeError"},
    {DeckError::FailedToOpenDevice, L"FailedToOpenDeviceError"},
    {DeckError::InLocalMode, L"InLocalModeError"},
    {DeckError::MissedInPoint, L"MissedInPointError"},
    {DeckError::Mode, L"ModeError"},
    {DeckError::NoCommunication, L"NoCommunicationError"},
    {DeckError::None, L"NoError"},
    {DeckError::NoTapeInDeck, L"NoTapeInDeckError"},
    {DeckError::NoVideoFromCard, L"NoVideoFromCardError"},
    {DeckError::UserAbort, L"UserAbortError"},
    {DeckError::Unknown, L"UnknownError"},
};

constexpr Named<DeckEvent> kEvents[] = {
    {DeckEvent::Aborted, L"Aborted"},
    {DeckEvent::CaptureComplete, L"CaptureComplete"},
    {DeckEvent::ExportComplete, L"ExportComplete"},
    {DeckEvent::PrepareForCapture, L"PrepareForCapture"},
    {DeckEvent::PrepareForExport, L"PrepareForExport"},
};

// The array is taken by reference so that its length is deduced, and a new row needs no count. If
// a code had two rows, the first would win.
template <class Code, size_t kCount>
const wchar_t* TextOf(const Named<Code> (&table)[kCount], Code code, const wchar_t* unknown) {
  const auto found = std::ranges::find(table, code, &Named<Code>::code);
  return found == std::end(table) ? unknown : found->text;
}

}  // namespace

const wchar_t* DeckStateText(DeckState state) {
  return TextOf(kStates, state, L"###getTextForDeckState###");
}

const wchar_t* DeckErrorText(DeckError error) {
  return TextOf(kErrors, error, L"###getTextForDeckError###");
}

const wchar_t* DeckEventText(DeckEvent event) {
  return TextOf(kEvents, event, L"###getTextForDeckEvent###");
}

}  // namespace zd::decklink::capture
