/*
 * Captures frames on the ticker's thread and delivers them to the client's callback. Client calls
 * and test controls change `setup_` under the lock, and Tick() works from copies of it. A tick
 * takes the frame waiting in `onCable_` or asks the generator for one, reports a changed signal,
 * lets the script alter a generated arrival, and then builds the frame and sound packet. Video
 * must be enabled before streams start. Callbacks run with the lock released, so a client may call
 * back into the input from them.
 */
#include "simulators/decklink/driver/input.h"

#include "decklink/common/format_maps.h"
#include "foundation/video_props.h"
#include "platform/com/bstr.h"

#include <algorithm>

namespace zd::sim {
namespace {

using decklink::kCaptureBusy;

constexpr uint32_t kModeChangedEvent = 0x1;

class DetectedMode : public CardObject, public IDeckLinkDisplayMode {
 public:
  using Interfaces = InterfaceMap<IDeckLinkDisplayMode>;

  DetectedMode(Board& board, DisplayMode mode) : CardObject(board), mode_(mode) {}

  DisplayMode GetDisplayMode() override { return mode_; }
  HRESULT GetName(BSTR* name) override {
    RETURN_HR_IF_NULL(E_POINTER, name);
    SetOptionalOut(name, FormatRow(decklink::FormatFromDisplayMode(mode_)).shortName);
    return S_OK;
  }

 private:
  const DisplayMode mode_;
};

// Compares mode and colour model but not depth: an 8-bit YUV input accepts a 10-bit YUV signal,
// while an RGB input does not.
bool Matches(const Incoming& incoming, DisplayMode mode, PixelFormat pixels) {
  return incoming.mode == mode && incoming.rgb == IsRGB(decklink::FourccFromPixelFormat(pixels, 0));
}

// A card captures no alpha, and leaves zeros in its place.
void ClearAlpha(std::span<uint8_t> picture) {
  for (size_t i = 3; i < picture.size(); i += 4) picture[i] = 0;
}

}  // namespace

CardInput::CardInput(Board& board, Pace pace)
    : board_(board), pace_(pace), ticker_([this] { Tick(); }, pace) {}

bool CardInput::Supports(const Video& video) const {
  uint32_t refused = board_.Read(&CardProfile::refusedInputFlags);
  // Without format detection its flag joins the refused ones, so a single mask test covers both
  // reasons.
  if (!board_.Has(decklink::Attribute::FormatDetection)) refused |= decklink::kInputDetectFormat;
  return board_.Takes(video.mode) && board_.Takes(video.pixels) && !(video.flags & refused);
}

HRESULT CardInput::DoesSupportVideoMode(DisplayMode mode, PixelFormat pixels, uint32_t flags,
                                        decklink::ModeSupport* support) {
  SIMULATED_CALL(board_.log, "Input.DoesSupportVideoMode", mode, pixels, flags);
  using enum decklink::ModeSupport;
  return Answer(support, Supports({mode, pixels, flags}) ? Yes : No);
}

HRESULT CardInput::SetCallback(IDeckLinkInputCallback* callback) {
  SIMULATED_CALL(board_.log, "Input.SetCallback", callback != nullptr);
  callback_.Assign(callback);
  return S_OK;
}

HRESULT CardInput::SetVideoInputFrameMemoryAllocator(IDeckLinkMemoryAllocator* allocator) {
  SIMULATED_CALL(board_.log, "Input.SetVideoInputFrameMemoryAllocator", allocator != nullptr);
  return allocator_.Set(allocator);
}

HRESULT CardInput::EnableVideoInput(DisplayMode mode, PixelFormat pixels, uint32_t flags) {
  SIMULATED_CALL(board_.log, "Input.EnableVideoInput", mode, pixels, flags);
  RETURN_HR_IF(E_INVALIDARG, !Supports({mode, pixels, flags}));
  RETURN_HR_IF(E_ACCESSDENIED, !board_.Claim(kCaptureBusy));
  // A failed commit must give back the claim just made, or capture would stay marked as busy
  // although video was never enabled.
  if (const HRESULT result = allocator_.Commit(); FAILED(result)) {
    board_.Vacate(kCaptureBusy);
    return result;
  }
  std::scoped_lock lock(lock_);
  setup_.video = {mode, pixels, flags};
  // Forgets the last report, so that a signal that still differs is reported anew after each
  // enabling.
  reported_.reset();
  return S_OK;
}

HRESULT CardInput::DisableVideoInput() {
  SIMULATED_CALL(board_.log, "Input.DisableVideoInput");
  // The ticker stops before the allocator is decommitted, since a tick may be making a frame with
  // it. It also stops before the lock is taken, because Tick() takes the same lock.
  ticker_.Stop();
  allocator_.Decommit();
  std::scoped_lock lock(lock_);
  setup_.video.reset();
  board_.Vacate(kCaptureBusy);
  return S_OK;
}

HRESULT CardInput::EnableAudioInput(uint32_t rate, uint32_t bits, uint32_t channels) {
  SIMULATED_CALL(board_.log, "Input.EnableAudioInput", rate, bits, channels);
  RETURN_HR_IF(E_INVALIDARG, !board_.TakesAudio(rate, bits, channels));
  std::scoped_lock lock(lock_);
  RETURN_HR_IF(E_ACCESSDENIED, setup_.audio);
  setup_.audio = AudioFormat(bits, channels);
  return S_OK;
}

HRESULT CardInput::DisableAudioInput() {
  SIMULATED_CALL(board_.log, "Input.DisableAudioInput");
  std::scoped_lock lock(lock_);
  setup_.audio.reset();
  return S_OK;
}

HRESULT CardInput::StartStreams() {
  SIMULATED_CALL(board_.log, "Input.StartStreams");
  std::scoped_lock lock(lock_);
  RETURN_HR_IF(E_ACCESSDENIED, !setup_.video || ticker_.IsRunning());
  // The interval is one frame: at 25 frames per second, a 25th of kTicksPerSecond.
  ticker_.Start(kTicksPerSecond / PictureFormat(setup_.video->mode, setup_.video->pixels).rate);
  return S_OK;
}

HRESULT CardInput::StopStreams() {
  SIMULATED_CALL(board_.log, "Input.StopStreams");
  // Has to be read before the ticker stops, as it decides the answer.
  const bool streaming = ticker_.IsRunning();
  ticker_.Stop();
  return streaming ? S_OK : E_ACCESSDENIED;
}

void CardInput::SetSignal(const Signal& signal) {
  std::scoped_lock lock(lock_);
  setup_.signal = signal;
}

void CardInput::SetScript(Script script) {
  std::scoped_lock lock(lock_);
  // Shared ownership lets a running tick finish with its script while another one replaces it
  // here.
  setup_.script = script ? std::make_shared<const Script>(std::move(script)) : nullptr;
}

void CardInput::SetPace(Pace pace) {
  std::scoped_lock lock(lock_);
  pace_ = pace;
  UpdatePace();
}

void CardInput::SetCabled(bool cabled) {
  std::scoped_lock lock(lock_);
  setup_.cabled = cabled;
  UpdatePace();
}

// A cabled input moves only when Receive() steps it, whatever pace was chosen; that pace is kept
// in `pace_` and returns once the cable is removed. The callers hold the lock.
void CardInput::UpdatePace() { ticker_.SetPace(setup_.cabled ? Pace::Stepped : pace_); }

InputState CardInput::State() const {
  const Setup setup = CurrentSetup();
  return {.videoEnabled = setup.video.has_value(),
          .audioEnabled = setup.audio.has_value(),
          .streaming = ticker_.IsRunning(),
          .hasCallback = static_cast<bool>(callback_.Get()),
          .hasAllocator = allocator_.IsSet()};
}

CardInput::Setup CardInput::CurrentSetup() const {
  std::shared_lock lock(lock_);
  return setup_;
}

void CardInput::Receive(const PlayedFrame& played) {
  std::unique_lock lock(lock_);
  // The frame is put in place before the step and the lock released in between, because Tick()
  // needs the lock to fetch it.
  onCable_ = std::make_shared<const PlayedFrame>(played);
  lock.unlock();
  ticker_.Step();
  lock.lock();
  // Tick() normally has moved the frame out already. If no tick ran, this drops it, so that a
  // later tick does not deliver it late.
  onCable_.reset();
}

void CardInput::Tick() {
  std::unique_lock lock(lock_);
  Setup setup = setup_;
  // Moving the pointer out makes sure that a played frame is delivered at most once.
  const auto played = std::move(onCable_);
  lock.unlock();
  if (!setup.video) return;

  // A tick on a cabled input without a played frame counts as no signal, so the card's own test
  // signal does not show through.
  if (setup.cabled) setup.signal.mode = DisplayMode::Unknown;
  Incoming incoming =
      played ? FromCable(*played) : generator_.Next(setup.signal, setup.video->mode);
  ReportChange(incoming, *setup.video);

  // The client may have enabled another mode or stopped the input from within the format callback.
  // The rest of the tick therefore uses a fresh copy and ends if there is nothing left to deliver
  // to.
  const Setup now = CurrentSetup();
  if (!now.video || !ticker_.IsRunning()) return;
  Arrival& arrival = incoming.arrival;
  if (now.video->pixels == PixelFormat::Yuv8) arrival.vancFormat = PixelFormat::Yuv8;
  if (!played) {
    // The script runs before Finish(), which puts the test picture beneath the script's and adds a
    // tone only if the script set no sound.
    if (setup.script) (*setup.script)(arrival);
    generator_.Finish(setup.signal, arrival);
  }
  // A mismatch adds to a loss of signal that the script asked for and does not clear it.
  arrival.noSignal |= !Matches(incoming, now.video->mode, now.video->pixels);
  Deliver(arrival, *now.video, now.audio);
}

void CardInput::ReportChange(const Incoming& incoming, const Video& video) {
  if (!(video.flags & decklink::kInputDetectFormat) || incoming.mode == DisplayMode::Unknown)
    return;
  const bool matches = Matches(incoming, video.mode, video.pixels);
  {
    std::scoped_lock lock(lock_);
    const std::pair signal(incoming.mode, incoming.rgb);
    // The signal is remembered even when it matches the input. So if it goes from the enabled mode
    // to another, back, and to the other again, the other is reported both times, while a steady
    // one is reported once.
    if (std::exchange(reported_, signal) == signal || matches) return;
  }
  if (const auto callback = callback_.Get()) {
    // Called after the inner block has released the lock, since a client usually answers by
    // enabling the new mode, and EnableVideoInput() takes that lock.
    callback->VideoInputFormatChanged(kModeChangedEvent,
                                      MakeObject<DetectedMode>(board_, incoming.mode).Get(),
                                      incoming.rgb ? decklink::kSignalRgb444 : 0);
  }
}

void CardInput::Deliver(const Arrival& arrival, const Video& video,
                        const std::optional<AudioProps>& audio) {
  const auto callback = callback_.Get();
  if (!callback) return;

  const ComPtr<VideoFrame> frame = arrival.video ? MakeFrame(arrival, video) : nullptr;
  ComPtr<AudioPacket> packet;
  if (arrival.audio && audio) {
    packet = MakeObject<AudioPacket>(board_, *audio, arrival.samples);
    if (arrival.noSignal) {
      std::ranges::fill(packet->Sound(), 0);
    } else {
      arrival.sound(*audio, packet->Sound());
    }
  }

  // An arrival marked `apart` comes as two calls, picture first. It needs both parts; otherwise
  // the single call below passes null for the missing one.
  if (arrival.apart && frame && packet) {
    callback->VideoInputFrameArrived(frame.Get(), nullptr);
    callback->VideoInputFrameArrived(nullptr, packet.Get());
  } else if (frame || packet) {
    callback->VideoInputFrameArrived(frame.Get(), packet.Get());
  }
}

// Null when the allocator has no buffer: the picture is lost and its sound arrives alone.
ComPtr<VideoFrame> CardInput::MakeFrame(const Arrival& arrival, const Video& video) {
  const VideoProps format = PictureFormat(video.mode, video.pixels);
  VideoFrame::Content content{.width = format.width,
                              .height = PropsRows(format),
                              .rowBytes = format.rowBytes,
                              .pixels = video.pixels,
                              .flags = arrival.noSignal ? decklink::kFrameHasNoSignal : 0,
                              .hardwareTime = arrival.hardwareTime,
                              .duration = TimeOfFrame(video.mode, 1)};
  // Without a signal the frame still arrives with its size, time and flag, but has no timecodes or
  // ancillary data, and its picture is not painted.
  if (!arrival.noSignal) {
    content.timecodes = arrival.timecodes;
    content.ancillary = MakeObject<Ancillary>(board_, format.width, arrival.vancFormat,
                                              Ancillary::Ground::Blank, arrival.vanc);
  }

  ComPtr<VideoFrame> frame;
  // The result is not needed: on failure `frame` stays null, which is tested next and passed on to
  // Deliver().
  VideoFrame::Create(board_, std::move(content), allocator_.Committed().Get(), frame);
  if (frame && !arrival.noSignal) {
    arrival.paint(format, frame->Picture());
    if (video.pixels == PixelFormat::Bgra8) ClearAlpha(frame->Picture());
  }
  return frame;
}

}  // namespace zd::sim
