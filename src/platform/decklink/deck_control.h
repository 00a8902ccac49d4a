// The tape deck on a card's serial port. Timecodes are four BCD bytes, the hours in the highest.
#pragma once

#include "platform/decklink/declare.h"

namespace zd::decklink {

// The code of the second is ours.
enum class DeckMode : uint32_t { NotOpened = Code("ntop"), Opened = Code("open") };

// Code puts the first character in the highest byte, so Playing, "vtrp", is 0x76747270 when it is
// seen as a number.
enum class DeckState : uint32_t {
  NotControlled = Code("nvcm"),
  Playing = Code("vtrp"),
  Recording = Code("vtrr"),
  Still = Code("vtra"),
  ShuttleForward = Code("vtsf"),
  ShuttleReverse = Code("vtsr"),
  JogForward = Code("vtjf"),
  JogReverse = Code("vtjr"),
  Stopped = Code("vtro"),
};

// None is the code "noer", 0x6E6F6572, and not zero. Success has to be tested by comparing with
// None, and a variable set to zero holds no value of this list.
enum class DeckError : uint32_t {
  None = Code("noer"),
  BufferTooSmall = Code("btsm"),
  CommandFailed = Code("cfer"),
  BadChecksum = Code("chks"),
  DeviceAlreadyOpened = Code("dalo"),
  DeckTimeout = Code("dter"),
  EndOfTape = Code("eter"),
  FailedToOpenDevice = Code("fder"),
  InLocalMode = Code("lmer"),
  MissedInPoint = Code("mier"),
  Mode = Code("moer"),
  NoCommunication = Code("ncom"),
  NoTapeInDeck = Code("nter"),
  NoVideoFromCard = Code("nvfc"),
  UserAbort = Code("uaer"),
  Unknown = Code("uner"),
};

// The underlying type is fixed, so a code that this list lacks can still be held in the type. A
// switch over it needs a path for such values.
enum class DeckEvent : uint32_t {
  Aborted = Code("abte"),
  CaptureComplete = Code("ccev"),
  ExportComplete = Code("exce"),
  PrepareForCapture = Code("pfce"),
  PrepareForExport = Code("pfee"),
};

}  // namespace zd::decklink

// Ours to implement. Called on the driver's threads.
DECKLINK_INTERFACE(IDeckLinkDeckControlStatusCallback, IUnknown, 0x53436FFB, 0xB434, 0x4906, 0xBA,
                   0xDC, 0xAE, 0x30, 0x60, 0xFF, 0xE8, 0xEF) {
  // One hour, two minutes, three seconds and four frames come as 0x01020304. Each half byte is a
  // decimal digit, so differences between timecodes can't be had by plain subtraction.
  virtual HRESULT TimecodeUpdate(uint32_t timecode) = 0;
  virtual HRESULT VTRControlStateChanged(zd::decklink::DeckState state,
                                         zd::decklink::DeckError error) = 0;
  virtual HRESULT DeckControlEventReceived(zd::decklink::DeckEvent event,
                                           zd::decklink::DeckError error) = 0;
  virtual HRESULT DeckControlStatusChanged(uint32_t flags, uint32_t mask) = 0;
};

// Calls go through the table of virtual methods, whose slots follow the order of declaration after
// the three of IUnknown. Adding, removing or moving a method here would send later calls to the
// wrong slot.
DECKLINK_INTERFACE(IDeckLinkDeckControl, IUnknown, 0x8E1C3ACE, 0x19C7, 0x4E00, 0x8B, 0x92, 0xD8,
                   0x04, 0x31, 0xD9, 0x58, 0xBE) {
  using Error = zd::decklink::DeckError;

  // The driver holds a reference until it is given null.
  virtual HRESULT SetCallback(IDeckLinkDeckControlStatusCallback* callback) = 0;
  // The frame rate is scale divided by frameDuration: 30000 and 1001 give 29.97 frames a second,
  // 25000 and 1000 give 25.
  virtual HRESULT Open(int64_t scale, int64_t frameDuration, BOOL dropFrame, Error* error) = 0;
  virtual HRESULT Close(BOOL standby) = 0;
  virtual HRESULT GetCurrentState(zd::decklink::DeckMode* mode, zd::decklink::DeckState* state,
                                  uint32_t* flags) = 0;
  virtual HRESULT SetStandby(BOOL standby) = 0;
  // The size that comes back may exceed the capacity.
  virtual HRESULT SendCommand(const uint8_t* command, uint32_t commandSize, uint8_t* reply,
                              uint32_t* replySize, uint32_t capacity, Error* error) = 0;

  virtual HRESULT Play(Error* error) = 0;
  virtual HRESULT Stop(Error* error) = 0;
  virtual HRESULT TogglePlayStop(Error* error) = 0;
  virtual HRESULT Eject(Error* error) = 0;
  // The target is BCD too: ten hours is 0x10000000, not 0x0A000000.
  virtual HRESULT GoToTimecode(uint32_t timecode, Error* error) = 0;
  virtual HRESULT FastForward(BOOL viewTape, Error* error) = 0;
  virtual HRESULT Rewind(BOOL viewTape, Error* error) = 0;
  virtual HRESULT StepForward(Error* error) = 0;
  virtual HRESULT StepBack(Error* error) = 0;
  virtual HRESULT Jog(double rate, Error* error) = 0;
  virtual HRESULT Shuttle(double rate, Error* error) = 0;
  // By COM convention the caller owns the string and frees it with SysFreeString.
  virtual HRESULT GetTimecodeString(BSTR* text, Error* error) = 0;
  virtual HRESULT GetTimecodeBCD(uint32_t* timecode, Error* error) = 0;

  // The preroll is in seconds, but the offsets below are in fields. With two fields to an
  // interlaced frame, an offset of 4 is two frames.
  virtual HRESULT SetPreroll(uint32_t seconds) = 0;
  virtual HRESULT GetPreroll(uint32_t* seconds) = 0;
  virtual HRESULT SetCaptureOffset(int32_t fields) = 0;
  virtual HRESULT GetCaptureOffset(int32_t* fields) = 0;
  virtual HRESULT SetExportOffset(int32_t fields) = 0;
  virtual HRESULT GetExportOffset(int32_t* fields) = 0;
  virtual HRESULT GetManualExportOffset(int32_t* fields) = 0;
  virtual HRESULT StartExport(uint32_t in, uint32_t out, uint32_t modeFlags, Error* error) = 0;
  // Here the flag comes before the two timecodes, while StartExport has its flags after them. BOOL
  // and uint32_t convert to each other silently, so arguments in the wrong order still compile.
  virtual HRESULT StartCapture(BOOL useVitc, uint32_t in, uint32_t out, Error* error) = 0;
  virtual HRESULT GetDeviceID(uint16_t* id, Error* error) = 0;
  virtual HRESULT Abort() = 0;
  virtual HRESULT CrashRecordStart(Error* error) = 0;
  virtual HRESULT CrashRecordStop(Error* error) = 0;
};
