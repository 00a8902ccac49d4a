/*
 * Captures from one channel of a card on a thread of its own. The thread looks for a signal,
 * starts a stream on it and passes on frames until the input, the signal or the ring changes; it
 * then stops the stream and looks again. Other threads ask for another input just by changing
 * input_, which the thread compares with its stream before each frame.
 */
#include "aja/capture.h"

#include "aja/settings.h"

#include <vfwmsgs.h>

namespace zd::aja {
namespace {

using ntv2::CirculateState;
using ntv2::InputSource;

constexpr DWORD kDetectPauseMilliseconds = 100;
constexpr int kSearchRounds = 5;
constexpr DWORD kSecondLookMilliseconds = 50;
// The newest frame of the ring is the one that the card is still writing.
constexpr int32_t kFramesBeforeTransfer = 2;

bool IsPresent(const Signal& signal) { return signal.format != ntv2::VideoFormat::Unknown; }

}  // namespace

AJACapture::AJACapture(std::unique_ptr<AJAChannel> channel, XMLNodePtr settings, OnFrame onFrame)
    : channel_(std::move(channel)), settings_(std::move(settings)), onFrame_(std::move(onFrame)) {
  const LineIns lineIns = SupportedLineIns(channel_->Card());
  input_ = InputOf(lineIns.empty() ? kLineIns[0] : *lineIns.front());
}

HRESULT AJACapture::OpenCapture() {
  // S_FALSE is no failure, so StartThread goes on with a channel that is already claimed.
  RETURN_HR_IF(S_FALSE, channel_->IsClaimed());
  RETURN_IF_FAILED(channel_->Claim(settings_->Get(kMultiformat)));

  // A connector that transmits detects nothing.
  auto direction = ntv2::Direction::Input;
  ntv2::INtv2Card& card = channel_->Card();
  if (channel_->HasTwoWayConnectors()) card.GetSdiDirection(channel_->Number(), &direction);
  if (direction == ntv2::Direction::Output) {
    card.SetSdiDirection(channel_->Number(), ntv2::Direction::Input);
  }
  return S_OK;
}

HRESULT AJACapture::StartThread() {
  RETURN_IF_FAILED(OpenCapture());
  const HRESULT result = thread_.StartIfNotRunning([this] { ThreadProc(); });
  if (FAILED(result)) Close();
  return result;
}

// The thread uses the channel, so it is stopped before the channel is released.
void AJACapture::Close() {
  thread_.Stop();
  channel_->Release();
}

HRESULT AJACapture::OnLineInChanged(const LineIn& lineIn) {
  const InputSource wanted = InputOf(lineIn);
  return input_.exchange(wanted) == wanted ? S_FALSE : S_OK;
}

// Without a usable choice in the settings this probes the input last used; it does not search and
// changes nothing.
uint32_t AJACapture::DetectInputFormat() const {
  return FormatFromCard(ProbeInput(channel_->Card(), ChosenInput().value_or(input_)).format);
}

// With two or more video inputs, SDI 1 stands for the connector that belongs to this channel.
// Other inputs, and cards with a single one, are taken as they are.
InputSource AJACapture::InputOf(const LineIn& lineIn) const {
  const bool hasOwnSdi = lineIn.input == InputSource::Sdi1 && channel_->Device().videoInputs >= 2;
  return hasOwnSdi ? CodesOfChannel(channel_->Number()).sdiInput : lineIn.input;
}

// Empty when nothing is chosen or the card lacks the input; the thread then searches all inputs.
std::optional<InputSource> AJACapture::ChosenInput() const {
  const LineIn* const lineIn = FindLineInOption(*settings_);
  if (!lineIn || !channel_->Card().CanDoInputSource(InputOf(*lineIn))) return std::nullopt;
  return InputOf(*lineIn);
}

void AJACapture::ThreadProc() {
  // Declared before the stream, so it is destroyed after it.
  const auto tasks = channel_->TakeOverTasks();
  CaptureStream stream(*channel_);
  while (thread_.ShouldRun()) {
    if (stream.IsStarted()) {
      CaptureFrame(stream);
    } else if (FAILED(DetectAndStart(stream))) {
      thread_.WaitForWork(kDetectPauseMilliseconds);
    }
  }
}

HRESULT AJACapture::DetectAndStart(CaptureStream& stream) {
  // Remembered before the slow probing. If a client changes input_ meanwhile, the exchange below
  // fails, the client's input stays, and the thread tries again after a pause.
  InputSource former = input_;
  const auto chosen = ChosenInput();
  const Signal signal =
      chosen ? ProbeInput(channel_->Card(), *chosen) : FindSignal().value_or(Signal{former});

  // A choice that a client has made meanwhile stands.
  RETURN_HR_IF(E_ABORT,
               ChosenInput() != chosen || !input_.compare_exchange_strong(former, signal.input));
  // Comes after the exchange, so a chosen input is taken over even while it has no signal.
  RETURN_HR_IF(VFW_E_NO_ACCEPTABLE_TYPES, !IsPresent(signal));
  return stream.Start(signal);
}

// The first round looks at each input once, to find a steady signal fast. Later rounds look twice,
// 50 ms apart; with four usable inputs and no signal, the search waits 4 x 4 x 50 = 800 ms in all.
std::optional<Signal> AJACapture::FindSignal() {
  ntv2::INtv2Card& card = channel_->Card();
  for (int round = 0; round < kSearchRounds; ++round) {
    for (const LineIn& lineIn : kLineIns) {
      const InputSource input = InputOf(lineIn);
      if (!card.CanDoInputSource(input)) continue;

      Signal signal = ProbeInput(card, input);
      if (!IsPresent(signal) && round > 0) {
        if (!thread_.WaitForWork(kSecondLookMilliseconds)) return std::nullopt;
        signal = ProbeInput(card, input);
      }
      if (IsPresent(signal)) return signal;
    }
  }
  return std::nullopt;
}

// Handles at most one frame per call. Stopping the stream is enough to start over, as the thread's
// next pass then detects anew.
void AJACapture::CaptureFrame(CaptureStream& stream) {
  const ntv2::CirculateStatus ring = channel_->RingStatus();
  if (input_ != stream.Input()) return stream.Stop();
  if (ring.state == CirculateState::Disabled) {
    // A card that keeps losing its ring must not be set up again in a tight loop.
    stream.Stop();
    thread_.WaitForWork(kDetectPauseMilliseconds);
    return;
  }
  // At a level of 1 the only frame is still being written, so the transfer waits for a second one.
  if (ring.state != CirculateState::Running || ring.bufferLevel < kFramesBeforeTransfer) {
    return channel_->WaitForVertical();
  }
  if (!stream.IsUnchanged()) return stream.Stop();

  ComPtr<IMFrame_I> frame;
  if (FAILED(stream.TransferFrame(frame))) return channel_->WaitForVertical();
  // Runs on the capture thread, so the next transfer waits until the receiver returns.
  onFrame_(*frame);
}

}  // namespace zd::aja
