// The card's interrupts, rings and transfers.
#include "aja/maps.h"
#include "foundation/video_props.h"
#include "simulators/common/test_tone.h"
#include "simulators/ntv2/driver/card.h"
#include "simulators/ntv2/driver/tables.h"

#include <algorithm>

namespace zd::sim {
namespace {

using namespace ntv2;

// The slack that FitsRaster allows, so that a host may round its buffer up to whole pages.
constexpr uint32_t kPageBytes = 4096;
// Feed tries the codes from 0 up to this one. An input numbered above it would never be found and
// would look like a missing signal.
constexpr auto kLastInputSource = static_cast<uint32_t>(InputSource::Sdi8);

// A transfer holds the whole raster and stays within the card's frame.
bool FitsRaster(uint32_t videoBytes, const VideoProps& raster) {
  // A raster of 4,147,200 bytes takes buffers of 4,147,200 to 4,151,295 bytes. The test for zero
  // matters: a format without a size would otherwise accept any buffer below 4096 bytes.
  const int64_t bytes = PictureBytes(raster);
  return bytes > 0 && videoBytes >= bytes && videoBytes < bytes + kPageBytes;
}

AudioProps PropsOf(const Ntv2AudioState& audio) {
  return {static_cast<int32_t>(audio.channels), static_cast<int32_t>(audio.rate), 32};
}

}  // namespace

// The feed is what makes a ring an input: with one, a tick adds a frame, and without one, a tick
// removes a frame.
void Ntv2Card::CreatePorts(Pace pace) {
  for (Channel channel = 0; channel < profile_.channels; ++channel) {
    // The channel is captured by value, because the loop variable moves on while the ring keeps
    // the function.
    const auto feed = [this, channel](int64_t frame) { return Feed(channel, frame); };
    ports_.push_back({Direction::Input, channel, std::make_unique<CirculateRing>(pace, feed)});
    ports_.push_back({Direction::Output, channel, std::make_unique<CirculateRing>(pace, nullptr)});
  }
}

// Null for a channel that the card lacks, which the calls of the card interface turn into
// E_INVALIDARG.
Ntv2Card::Port* Ntv2Card::FindPort(Direction direction, Channel channel) {
  const auto found = std::ranges::find_if(ports_, [&](const Port& port) {
    return port.direction == direction && port.channel == channel;
  });
  return found == ports_.end() ? nullptr : &*found;
}

Ntv2Card::Port* Ntv2Card::FindPort(Crosspoint crosspoint) {
  // Only this card's channels are searched, so the crosspoint of a higher channel gives null even
  // where the code itself is valid.
  for (Channel channel = 0; channel < profile_.channels; ++channel) {
    const aja::ChannelCodes& codes = aja::CodesOfChannel(channel);
    if (crosspoint == codes.input) return FindPort(Direction::Input, channel);
    if (crosspoint == codes.output) return FindPort(Direction::Output, channel);
  }
  return nullptr;
}

// Follows the router back from the frame buffer to a connector.
std::optional<Rp188> Ntv2Card::Feed(Channel channel, int64_t frame) {
  // Asked anew on each tick, so a change of route shows in a running ring from the next frame on.
  RouterSource source{RoutedTo(RouterInput::FrameBuffer, channel)};
  // An RGB frame buffer is fed by the channel's own colour converter. The connector is then one
  // step further back, at the converter's input.
  if (source == aja::CodesOfChannel(channel).converterRgb) {
    source = RouterSource{RoutedTo(RouterInput::ColourConverter, channel)};
  }
  // The map runs from input to router source, so the way back is to try each input until one
  // matches.
  for (uint32_t code = 0; code <= kLastInputSource; ++code) {
    if (aja::RouterSourceOf(InputSource{code}) != source) continue;
    const Ntv2Signal signal = SignalOn(InputSource{code});
    // No signal ends in the same empty answer as no route, and the ring counts the tick as
    // dropped.
    if (signal.format == VideoFormat::Unknown) break;
    // A signal in a format that the card cannot do still brings frames, but with zeros for its
    // timecode.
    const bool counts = signal.hasTimecode && CanDoVideoFormat(signal.format);
    return counts ? TimecodeOfFrame(signal.format, frame) : Rp188{};
  }
  return std::nullopt;
}

HRESULT Ntv2Card::SubscribeVertical(Direction direction, Channel channel) {
  SIMULATED_CALL(log_, "SubscribeVertical", direction, channel);
  // A channel keeps its VANC mode, whichever way it turns.
  RETURN_HR_IF_NULL(E_INVALIDARG, FindPort(direction, channel));
  // Nothing is registered: WaitForVertical counts interrupts from the moment of its own call.
  return S_OK;
}

HRESULT Ntv2Card::WaitForVertical(Direction direction, Channel channel) {
  SIMULATED_CALL(log_, "WaitForVertical", direction, channel);
  Port* const port = FindPort(direction, channel);
  // S_FALSE means that no interrupt came within the ring's waiting time, as on an input without a
  // signal.
  return port ? port->ring->WaitForVertical() : E_INVALIDARG;
}

HRESULT Ntv2Card::InitCirculate(const CirculateSetup& setup) {
  SIMULATED_CALL(log_, "InitCirculate", setup.crosspoint, setup.startFrame, setup.endFrame,
                 setup.audioSystem);
  Port* const port = FindPort(setup.crosspoint);
  RETURN_HR_IF(E_INVALIDARG, !port || setup.audioSystem >= profile_.audioSystems);
  // The span sets the room in the ring: frames 0 to 7 let seven frames queue. It must be at least
  // 1, or the ring would be full from the start.
  RETURN_HR_IF(E_INVALIDARG, setup.startFrame < 0 || setup.endFrame <= setup.startFrame ||
                                 setup.endFrame > profile_.usableFrames);
  const Ntv2ChannelState channel = ChannelState(port->channel);
  RETURN_HR_IF(E_UNEXPECTED, !channel.enabled || channel.format == VideoFormat::Unknown);
  // The period is worked out once, here. A later change of the channel's rate does not reach the
  // ring until it is stopped and set up again.
  return port->ring->Init(setup, kTicksPerSecond / FramesPerSecond(channel.rate));
}

HRESULT Ntv2Card::StartCirculate(Crosspoint crosspoint) {
  SIMULATED_CALL(log_, "StartCirculate", crosspoint);
  Port* const port = FindPort(crosspoint);
  return port ? port->ring->Start() : E_INVALIDARG;
}

HRESULT Ntv2Card::StopCirculate(Crosspoint crosspoint) {
  SIMULATED_CALL(log_, "StopCirculate", crosspoint);
  Port* const port = FindPort(crosspoint);
  RETURN_HR_IF_NULL(E_INVALIDARG, port);
  // Queued frames are discarded, and the ring needs a new InitCirculate before it can start again.
  port->ring->Stop();
  return S_OK;
}

HRESULT Ntv2Card::GetCirculateStatus(Crosspoint crosspoint, CirculateStatus* status) {
  SIMULATED_CALL(log_, "GetCirculateStatus", crosspoint);
  Port* const port = FindPort(crosspoint);
  RETURN_HR_IF(E_INVALIDARG, !port || !status);
  *status = port->ring->Status();
  return S_OK;
}

// A planted failure loses the frame, as a broken transfer would.
HRESULT Ntv2Card::Capture(Crosspoint crosspoint, const CaptureTransfer& transfer,
                          CaptureReport* report) {
  Port* const port = FindPort(crosspoint);
  RETURN_HR_IF(E_INVALIDARG, !port || port->direction != Direction::Input || !report);
  // Taken before the log can return a planted failure and before the buffers are checked. A
  // transfer refused further down has therefore used up its frame too.
  const auto arrival = port->ring->Pop();
  SIMULATED_CALL(log_, "Capture", crosspoint, transfer.videoBytes, transfer.audioBytes);
  RETURN_HR_IF(E_UNEXPECTED, !arrival);

  // One copy of the settings serves the whole transfer, so the raster and the audio cadence belong
  // together.
  const Ntv2ChannelState channel = ChannelState(port->channel);
  const VideoProps raster = RasterOf(channel.format, channel.bufferFormat, channel.vanc);
  // A capture must ask for the channel's own buffer format. Play differs: there the transfer names
  // the format.
  RETURN_HR_IF(E_INVALIDARG, !transfer.video || transfer.bufferFormat != channel.bufferFormat ||
                                 !FitsRaster(transfer.videoBytes, raster));
  const std::span video(static_cast<uint8_t*>(transfer.video), transfer.videoBytes);
  DrawPicture(*port, {raster, aja::PropsFromCard(channel.format, channel.bufferFormat)},
              arrival->number, video);

  const AudioProps sound = PropsOf(AudioState(port->ring->AudioSystem()));
  // The cadence follows from the frame's number, so it does not drift and stays right after
  // dropped frames. At 29.97 frames and 48000 samples a second, frames 0 to 4 get 1602, 1601,
  // 1602, 1601 and 1602 samples, 8008 in all.
  const int64_t first = SamplesBefore(channel.rate, sound.rate, arrival->number);
  const int64_t samples = SamplesBefore(channel.rate, sound.rate, arrival->number + 1) - first;
  const std::span audio(static_cast<uint8_t*>(transfer.audio), samples * SampleFrameBytes(sound));
  // The span above only describes the memory. Its size has to be checked here, before WriteTone
  // fills it.
  RETURN_HR_IF(E_INVALIDARG, audio.size() > transfer.audioBytes);
  // Without data movement the host's audio buffer is left as it was, yet the report still gives
  // the full byte count.
  if (!audio.empty() && profile_.movesData) WriteTone(sound, first, audio);

  *report = {static_cast<uint32_t>(audio.size()), arrival->dropped, arrival->timecode};
  // Comes last, when the buffers are filled. The spans point into the host's own memory, so a
  // watcher must copy what it wants to keep.
  Report({Direction::Input, port->channel, arrival->levelAfter, video, audio,
          UnpackTimecode(arrival->timecode), UnpackTimecodeFormat(arrival->timecode)});
  return S_OK;
}

// As in a card's memory, the VANC rows lie above the picture. They carry no packets here.
void Ntv2Card::DrawPicture(Port& port, const Raster& raster, int64_t number,
                           std::span<uint8_t> video) {
  // Building a picture for every frame would be wasted work, so it is rebuilt only when the raster
  // changes. The assignment inside the call records the new raster and passes it on.
  if (!port.picture || port.drawn != raster.active)
    port.picture.emplace(port.drawn = raster.active);
  const auto vancBytes =
      static_cast<size_t>(PictureBytes(raster.whole) - PictureBytes(raster.active));
  const std::span picture = video.subspan(vancBytes, port.picture->Bytes());
  // The cheap path marks the picture with its frame number and skips the full drawing and both
  // clearing steps.
  if (!profile_.movesData) return port.picture->Stamp(static_cast<uint32_t>(number), picture);
  std::ranges::fill(video.first(vancBytes), 0);
  port.picture->Draw(static_cast<uint32_t>(number), picture);
  // Clears the page slack behind the picture, at most 4095 bytes, so that no old contents are left
  // there.
  std::ranges::fill(video.subspan(vancBytes + picture.size()), 0);
}

HRESULT Ntv2Card::Play(Crosspoint crosspoint, const PlayoutTransfer& transfer) {
  // Logged first, unlike in Capture: a planted failure here leaves the ring untouched, and the
  // host can send the same frame again.
  SIMULATED_CALL(log_, "Play", crosspoint, transfer.videoBytes, transfer.audioBytes);
  Port* const port = FindPort(crosspoint);
  RETURN_HR_IF(E_INVALIDARG, !port || port->direction != Direction::Output);

  const Ntv2ChannelState channel = ChannelState(port->channel);
  const VideoProps raster = RasterOf(channel.format, transfer.bufferFormat, channel.vanc);
  // The bytes of one sample across all channels, the smallest unit in which audio may arrive.
  const size_t block = SampleFrameBytes(PropsOf(AudioState(port->ring->AudioSystem())));
  RETURN_HR_IF(E_INVALIDARG, !transfer.video || !FitsRaster(transfer.videoBytes, raster) ||
                                 transfer.timecodeSlot != port->channel);
  // A frame without audio is accepted. The test for a zero block must come before the remainder,
  // which would otherwise divide by zero.
  RETURN_HR_IF(E_INVALIDARG, transfer.audioBytes > 0 &&
                                 (!transfer.audio || block == 0 || transfer.audioBytes % block));
  // Every check on the transfer is done by now, so a refused one does not change the level. The
  // push itself fails when the ring is full or not set up.
  const auto level = port->ring->Push();
  RETURN_HR_IF(E_UNEXPECTED, !level);

  const std::span video(static_cast<const uint8_t*>(transfer.video), transfer.videoBytes);
  if (profile_.movesData) port->memory.assign(video.begin(), video.end());
  Report({Direction::Output,
          port->channel,
          *level,
          video,
          {static_cast<const uint8_t*>(transfer.audio), transfer.audioBytes},
          UnpackTimecode(transfer.timecode),
          UnpackTimecodeFormat(transfer.timecode)});
  return S_OK;
}

int Ntv2Card::Step(Direction direction, Channel channel, int frames) {
  return FindPort(direction, channel)->ring->Step(frames);
}

CirculateStatus Ntv2Card::Ring(Direction direction, Channel channel) {
  return FindPort(direction, channel)->ring->Status();
}

void Ntv2Card::Watch(std::function<void(const Ntv2Transferred&)> watcher) {
  std::scoped_lock lock(lock_);
  watcher_ = std::move(watcher);
}

void Ntv2Card::Report(const Ntv2Transferred& transferred) {
  std::shared_lock lock(lock_);
  // Copied so that the watcher runs without the lock and may call the card, even Watch. A watcher
  // that has just been replaced can therefore still get one last call.
  const auto watcher = watcher_;
  lock.unlock();
  if (watcher) watcher(transferred);
}

}  // namespace zd::sim
