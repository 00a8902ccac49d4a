#include "simulators/decklink/driver/deck.h"

#include "foundation/text.h"
#include "platform/com/bstr.h"

#include <algorithm>

namespace zd::sim {
namespace {

using enum decklink::DeckState;

constexpr double kPollingPeriod = 40 * kTicksPerMillisecond;

HRESULT Report(decklink::DeckError error, decklink::DeckError* out) {
  RETURN_IF_FAILED(Answer(out, error));
  return error == decklink::DeckError::None ? S_OK : E_FAIL;
}

}  // namespace

CardDeck::CardDeck(Board& board, Pace pace) : board_(board), ticker_([this] { Tick(); }, pace) {}

HRESULT CardDeck::SetCallback(IDeckLinkDeckControlStatusCallback* callback) {
  SIMULATED_CALL(board_.log, "Deck.SetCallback", callback != nullptr);
  ticker_.Stop();
  callback_.Assign(callback);
  if (callback) ticker_.Start(kPollingPeriod);
  return S_OK;
}

HRESULT CardDeck::Open(int64_t scale, int64_t frameDuration, BOOL dropFrame, Error* error) {
  SIMULATED_CALL(board_.log, "Deck.Open", scale, frameDuration, dropFrame);
  RETURN_HR_IF(E_INVALIDARG, scale < 1 || frameDuration < 1);
  RETURN_IF_FAILED(Report(CurrentScript().error, error));
  return Report(open_.exchange(true) ? Error::DeviceAlreadyOpened : Error::None, error);
}

HRESULT CardDeck::Close(BOOL standby) {
  SIMULATED_CALL(board_.log, "Deck.Close", standby);
  open_ = false;
  return S_OK;
}

HRESULT CardDeck::GetCurrentState(decklink::DeckMode* mode, State* state, uint32_t* flags) {
  SIMULATED_CALL(board_.log, "Deck.GetCurrentState");
  const bool open = open_;
  RETURN_IF_FAILED(Answer(mode, open ? decklink::DeckMode::Opened : decklink::DeckMode::NotOpened));
  RETURN_IF_FAILED(Answer(state, open ? state_.load() : NotControlled));
  return Answer(flags, open);
}

HRESULT CardDeck::SetStandby(BOOL standby) {
  SIMULATED_CALL(board_.log, "Deck.SetStandby", standby);
  return open_ ? S_OK : E_FAIL;
}

HRESULT CardDeck::SendCommand(const uint8_t* command, uint32_t commandSize, uint8_t* reply,
                              uint32_t* replySize, uint32_t capacity, Error* error) {
  RETURN_HR_IF(E_POINTER, !command || (!reply && capacity > 0));
  RETURN_IF_FAILED(Command("Deck.SendCommand", Arguments(command, command + commandSize), error));
  const std::vector<uint8_t> answer = CurrentScript().reply;
  std::copy_n(answer.begin(), std::min<size_t>(answer.size(), capacity), reply);
  return Answer(replySize, answer.size());
}

HRESULT CardDeck::GoToTimecode(uint32_t timecode, Error* error) {
  RETURN_IF_FAILED(Move("Deck.GoToTimecode", {timecode}, Still, error));
  timecode_ = timecode;
  Post([timecode](auto& callback) { callback.TimecodeUpdate(timecode); });
  return S_OK;
}

HRESULT CardDeck::GetTimecodeString(BSTR* text, Error* error) {
  RETURN_HR_IF_NULL(E_POINTER, text);
  RETURN_IF_FAILED(Command("Deck.GetTimecodeString", {}, error));
  const auto part = [bcd = timecode_.load()](int byte) { return bcd >> 8 * byte & 0xFF; };
  SetOptionalOut(text, Format(L"%02X:%02X:%02X:%02X", part(3), part(2), part(1), part(0)));
  return S_OK;
}

HRESULT CardDeck::GetTimecodeBCD(uint32_t* timecode, Error* error) {
  RETURN_IF_FAILED(Command("Deck.GetTimecodeBCD", {}, error));
  return Answer(timecode, timecode_);
}

HRESULT CardDeck::GetDeviceID(uint16_t* id, Error* error) {
  RETURN_IF_FAILED(Command("Deck.GetDeviceID", {}, error));
  return Answer(id, kDeviceId);
}

HRESULT CardDeck::Abort() {
  Error error = Error::None;
  RETURN_IF_FAILED(Move("Deck.Abort", {}, Stopped, &error));
  Post([](auto& callback) {
    callback.DeckControlEventReceived(decklink::DeckEvent::Aborted, Error::UserAbort);
  });
  return S_OK;
}

HRESULT CardDeck::Play(Error* error) { return Move("Deck.Play", {}, Playing, error); }

HRESULT CardDeck::Stop(Error* error) { return Move("Deck.Stop", {}, Stopped, error); }

HRESULT CardDeck::TogglePlayStop(Error* error) {
  return Move("Deck.TogglePlayStop", {}, state_ == Playing ? Stopped : Playing, error);
}

HRESULT CardDeck::Eject(Error* error) { return Move("Deck.Eject", {}, NotControlled, error); }

HRESULT CardDeck::FastForward(BOOL viewTape, Error* error) {
  return Move("Deck.FastForward", {viewTape}, ShuttleForward, error);
}

HRESULT CardDeck::Rewind(BOOL viewTape, Error* error) {
  return Move("Deck.Rewind", {viewTape}, ShuttleReverse, error);
}

HRESULT CardDeck::StepForward(Error* error) { return Move("Deck.StepForward", {}, Still, error); }

HRESULT CardDeck::StepBack(Error* error) { return Move("Deck.StepBack", {}, Still, error); }

HRESULT CardDeck::Jog(double rate, Error* error) {
  return Move("Deck.Jog", {Thousandths(rate)}, rate < 0 ? JogReverse : JogForward, error);
}

HRESULT CardDeck::Shuttle(double rate, Error* error) {
  return Move("Deck.Shuttle", {Thousandths(rate)}, rate < 0 ? ShuttleReverse : ShuttleForward,
              error);
}

HRESULT CardDeck::StartExport(uint32_t in, uint32_t out, uint32_t modeFlags, Error* error) {
  return Move("Deck.StartExport", {in, out, modeFlags}, Recording, error);
}

HRESULT CardDeck::StartCapture(BOOL useVitc, uint32_t in, uint32_t out, Error* error) {
  return Move("Deck.StartCapture", {useVitc, in, out}, Playing, error);
}

HRESULT CardDeck::CrashRecordStart(Error* error) {
  return Move("Deck.CrashRecordStart", {}, Recording, error);
}

HRESULT CardDeck::CrashRecordStop(Error* error) {
  return Move("Deck.CrashRecordStop", {}, Stopped, error);
}

HRESULT CardDeck::SetPreroll(uint32_t seconds) {
  SIMULATED_CALL(board_.log, "Deck.SetPreroll", seconds);
  preroll_ = seconds;
  return S_OK;
}

HRESULT CardDeck::GetPreroll(uint32_t* seconds) {
  SIMULATED_CALL(board_.log, "Deck.GetPreroll");
  return Answer(seconds, preroll_);
}

HRESULT CardDeck::SetCaptureOffset(int32_t fields) {
  SIMULATED_CALL(board_.log, "Deck.SetCaptureOffset", fields);
  captureOffset_ = fields;
  return S_OK;
}

HRESULT CardDeck::GetCaptureOffset(int32_t* fields) {
  SIMULATED_CALL(board_.log, "Deck.GetCaptureOffset");
  return Answer(fields, captureOffset_);
}

HRESULT CardDeck::SetExportOffset(int32_t fields) {
  SIMULATED_CALL(board_.log, "Deck.SetExportOffset", fields);
  exportOffset_ = fields;
  return S_OK;
}

HRESULT CardDeck::GetExportOffset(int32_t* fields) {
  SIMULATED_CALL(board_.log, "Deck.GetExportOffset");
  return Answer(fields, exportOffset_);
}

HRESULT CardDeck::GetManualExportOffset(int32_t* fields) {
  SIMULATED_CALL(board_.log, "Deck.GetManualExportOffset");
  return Answer(fields, kManualExportOffset);
}

void CardDeck::SetScript(DeckScript script) {
  std::scoped_lock lock(lock_);
  script_ = std::move(script);
}

bool CardDeck::Notify(Notice notice) {
  Post(std::move(notice));
  return Step();
}

HRESULT CardDeck::Command(std::string_view name, Arguments arguments, Error* error) {
  RETURN_IF_FAILED(board_.log.Record(name, std::move(arguments)));
  return Report(open_ ? CurrentScript().error : Error::Mode, error);
}

HRESULT CardDeck::Move(std::string_view name, Arguments arguments, State state, Error* error) {
  RETURN_IF_FAILED(Command(name, std::move(arguments), error));
  if (state_.exchange(state) != state) {
    Post([state](auto& callback) { callback.VTRControlStateChanged(state, Error::None); });
  }
  return S_OK;
}

DeckScript CardDeck::CurrentScript() const {
  std::shared_lock lock(lock_);
  return script_;
}

void CardDeck::Post(Notice notice) {
  if (!HasCallback()) return;
  std::scoped_lock lock(lock_);
  notices_.push_back(std::move(notice));
}

void CardDeck::Tick() {
  std::unique_lock lock(lock_);
  const std::vector<Notice> notices = std::exchange(notices_, {});
  lock.unlock();
  for (const Notice& notice : notices) {
    if (const auto callback = callback_.Get()) notice(*callback);
  }
}

}  // namespace zd::sim
