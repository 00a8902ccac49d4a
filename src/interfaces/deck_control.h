// Driving the tape deck on the serial port of a DeckLink live source's card.
// Arguments marked ? may be null.
#pragma once

#include "declare.h"
#include "media_types.h"

namespace zd {

// A mode, a state or an error of the deck: four characters, the first in the highest byte.
using DeckCode = uint32_t;

inline constexpr DeckCode kDeckNoError = 0x6E6F6572;  // "noer"

// What the deck reports comes as events (see events.h) whose object is the source.
inline constexpr wchar_t kDeckChannel[] = L"DeckControl";
// "10:00:00:00"
inline constexpr wchar_t kDeckTimecodeUpdate[] = L"TimecodeUpdate";
// "new state=Playing, error=NoError"
inline constexpr wchar_t kDeckStateChanged[] = L"VTRControlStateChanged";
// "event=Aborted, error=UserAbortError"
inline constexpr wchar_t kDeckEventReceived[] = L"DeckControlEventReceived";
// The attributes "flags" and "mask".
inline constexpr wchar_t kDeckStatusChanged[] = L"DeckControlStatusChanged";

}  // namespace zd

// The deck can be reached while the source captures from a card with a serial port. Otherwise every
// method answers E_NOINTERFACE and writes nothing. Every error pointer may be null. A timecode that
// travels as a number is four BCD bytes, the hours in the highest.
ZD_INTERFACE(IMDeckControl, IUnknown, "7F366131-473F-4AD5-A5C2-428FE0C8E03E") {
  // At the frame rate that the card is capturing.
  STDMETHOD(Open)(BOOL dropFrame, zd::DeckCode* error) = 0;
  STDMETHOD(Close)(BOOL standby) = 0;
  STDMETHOD(GetCurrentState)(zd::DeckCode* mode, zd::DeckCode* state, uint32_t* flags) = 0;
  STDMETHOD(SetStandby)(BOOL standby) = 0;
  // The size that comes back is that of the whole reply, and may exceed the capacity.
  STDMETHOD(SendCommand)(uint32_t commandSize, const uint8_t* command, uint32_t* replySize,
                         uint8_t* reply, int32_t capacity, zd::DeckCode* error) = 0;
  // The same into a block of the reply's size, which is zero beyond the capacity. The caller frees
  // it with CoTaskMemFree.
  STDMETHOD(SendCommandAlloc)(uint32_t commandSize, const uint8_t* command, uint32_t* replySize,
                              uint8_t** reply, int32_t capacity, zd::DeckCode* error) = 0;

  STDMETHOD(Play)(zd::DeckCode* error) = 0;
  STDMETHOD(Stop)(zd::DeckCode* error) = 0;
  STDMETHOD(TogglePlayStop)(zd::DeckCode* error) = 0;
  STDMETHOD(Eject)(zd::DeckCode* error) = 0;
  STDMETHOD(GoToTimecode)(const zd::FrameTimecode* timecode /*?*/, zd::DeckCode* error) = 0;
  STDMETHOD(FastForward)(BOOL viewTape, zd::DeckCode* error) = 0;
  STDMETHOD(Rewind)(BOOL viewTape, zd::DeckCode* error) = 0;
  STDMETHOD(StepForward)(zd::DeckCode* error) = 0;
  STDMETHOD(StepBack)(zd::DeckCode* error) = 0;
  STDMETHOD(Jog)(double rate, zd::DeckCode* error) = 0;
  STDMETHOD(Shuttle)(double rate, zd::DeckCode* error) = 0;
  // The caller frees the text.
  STDMETHOD(GetTimecodeString)(BSTR* text, zd::DeckCode* error) = 0;
  STDMETHOD(GetTimecode)(zd::FrameTimecode* timecode, zd::DeckCode* error) = 0;

  STDMETHOD(SetPreroll)(uint32_t seconds) = 0;
  STDMETHOD(GetPreroll)(uint32_t* seconds) = 0;
  STDMETHOD(SetCaptureOffset)(int32_t fields) = 0;
  STDMETHOD(GetCaptureOffset)(int32_t* fields) = 0;
  STDMETHOD(SetExportOffset)(int32_t fields) = 0;
  STDMETHOD(GetExportOffset)(int32_t* fields) = 0;
  STDMETHOD(GetManualExportOffset)(int32_t* fields) = 0;
  STDMETHOD(StartExport)(uint32_t in, uint32_t out, uint32_t modeFlags, zd::DeckCode* error) = 0;
  STDMETHOD(StartCapture)(BOOL useVitc, uint32_t in, uint32_t out, zd::DeckCode* error) = 0;
  STDMETHOD(GetDeviceID)(uint16_t* id, zd::DeckCode* error) = 0;
  STDMETHOD(Abort)() = 0;
  STDMETHOD(CrashRecordStart)(zd::DeckCode* error) = 0;
  STDMETHOD(CrashRecordStop)(zd::DeckCode* error) = 0;
};
