// The tape deck on a simulated card's serial port.
#pragma once

#include "foundation/locked_ptr.h"
#include "simulators/decklink/driver/board.h"

namespace zd::sim {

class CardDeck : public IDeckLinkDeckControl, public DeckControl {
 public:
  CardDeck(Board& board, Pace pace);

  HRESULT SetCallback(IDeckLinkDeckControlStatusCallback* callback) override;
  HRESULT Open(int64_t scale, int64_t frameDuration, BOOL dropFrame, Error* error) override;
  HRESULT Close(BOOL standby) override;
  HRESULT GetCurrentState(decklink::DeckMode* mode, decklink::DeckState* state,
                          uint32_t* flags) override;
  HRESULT SetStandby(BOOL standby) override;
  HRESULT SendCommand(const uint8_t* command, uint32_t commandSize, uint8_t* reply,
                      uint32_t* replySize, uint32_t capacity, Error* error) override;
  HRESULT Play(Error* error) override;
  HRESULT Stop(Error* error) override;
  HRESULT TogglePlayStop(Error* error) override;
  HRESULT Eject(Error* error) override;
  HRESULT GoToTimecode(uint32_t timecode, Error* error) override;
  HRESULT FastForward(BOOL viewTape, Error* error) override;
  HRESULT Rewind(BOOL viewTape, Error* error) override;
  HRESULT StepForward(Error* error) override;
  HRESULT StepBack(Error* error) override;
  HRESULT Jog(double rate, Error* error) override;
  HRESULT Shuttle(double rate, Error* error) override;
  HRESULT GetTimecodeString(BSTR* text, Error* error) override;
  HRESULT GetTimecodeBCD(uint32_t* timecode, Error* error) override;
  HRESULT SetPreroll(uint32_t seconds) override;
  HRESULT GetPreroll(uint32_t* seconds) override;
  HRESULT SetCaptureOffset(int32_t fields) override;
  HRESULT GetCaptureOffset(int32_t* fields) override;
  HRESULT SetExportOffset(int32_t fields) override;
  HRESULT GetExportOffset(int32_t* fields) override;
  HRESULT GetManualExportOffset(int32_t* fields) override;
  HRESULT StartExport(uint32_t in, uint32_t out, uint32_t modeFlags, Error* error) override;
  HRESULT StartCapture(BOOL useVitc, uint32_t in, uint32_t out, Error* error) override;
  HRESULT GetDeviceID(uint16_t* id, Error* error) override;
  HRESULT Abort() override;
  HRESULT CrashRecordStart(Error* error) override;
  HRESULT CrashRecordStop(Error* error) override;

  void SetScript(DeckScript script) override;
  bool Step() override { return ticker_.Step() > 0; }
  bool Notify(std::function<void(IDeckLinkDeckControlStatusCallback&)> notice) override;
  bool IsOpen() const override { return open_; }
  bool HasCallback() const override { return static_cast<bool>(callback_.Get()); }

 private:
  using Notice = std::function<void(IDeckLinkDeckControlStatusCallback&)>;
  using State = decklink::DeckState;

  // Logs a command and answers whether the deck obeys it.
  HRESULT Command(std::string_view name, Arguments arguments, Error* error);
  // A command that only changes the state.
  HRESULT Move(std::string_view name, Arguments arguments, State state, Error* error);
  DeckScript CurrentScript() const;
  void Post(Notice notice);
  void Tick();

  Board& board_;
  LockedPtr<IDeckLinkDeckControlStatusCallback> callback_;
  std::atomic<bool> open_ = false;
  std::atomic<State> state_ = State::Stopped;
  std::atomic<uint32_t> timecode_ = 0;
  std::atomic<uint32_t> preroll_ = 0;
  std::atomic<int32_t> captureOffset_ = 0;
  std::atomic<int32_t> exportOffset_ = 0;

  mutable SlimLock lock_;
  DeckScript script_;
  std::vector<Notice> notices_;

  Ticker ticker_;  // Runs while a callback is set.
};

}  // namespace zd::sim
