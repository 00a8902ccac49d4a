/*
 * Holds the claim, the format lock and the ring of one card channel, for either direction. Claim
 * has to come before LockFormat, because it settles the multiformat mode that decides how strictly
 * formats are shared. The ring, the crosspoint and the audio system all derive from the channel
 * number, which is fixed at construction. The card's task mode is read at construction and written
 * back at the end.
 */
#include "aja/channel.h"

#include <algorithm>

namespace zd::aja {
namespace {

using ntv2::Direction;

constexpr int32_t kFramesPerChannel = 7;
constexpr uint32_t kUsualAudioSystems = 4;
constexpr uint32_t kChannelsWithTwoWayConnectors = 4;

// A card with one input, one output and two channels keeps its first channel for the output.
bool CapturesOnSecondChannel(const ntv2::DeviceInfo& device) {
  return device.videoInputs == 1 && device.videoOutputs == 1 && device.channels == 2 &&
         device.deviceId != ntv2::kFirstChannelCaptureDevice;
}

}  // namespace

// For capture on a card that CapturesOnSecondChannel accepts, the number passed in is overridden
// and Number() gives 1.
AJAChannel::AJAChannel(ComPtr<ntv2::INtv2Card> card, const ntv2::DeviceInfo& device,
                       Direction direction, ntv2::Channel channel)
    : card_(std::move(card)),
      device_(device),
      direction_(direction),
      channel_(direction == Direction::Input && CapturesOnSecondChannel(device) ? 1 : channel) {
  SaveTaskMode();
}

// Channels from 4 up have their own system only on the eight-system device, and only if the card
// reports that many. Otherwise they share system 0: channel 5 of another card gets 0.
ntv2::AudioSystem AJAChannel::AudioSystem() const {
  const bool usable =
      channel_ < kUsualAudioSystems || device_.deviceId == ntv2::kEightAudioSystemsDevice;
  return usable && channel_ < device_.audioSystems ? channel_ : 0;
}

ntv2::Crosspoint AJAChannel::Crosspoint() const {
  const ChannelCodes& codes = CodesOfChannel(channel_);
  return direction_ == Direction::Input ? codes.input : codes.output;
}

bool AJAChannel::HasTwoWayConnectors() const {
  return device_.channels >= kChannelsWithTwoWayConnectors;
}

HRESULT AJAChannel::Claim(bool multiformat) {
  // The lock comes first, so a refused claim writes nothing to the card.
  channelLock_ = AJALocker::TryLock(device_.identifier, channel_);
  RETURN_HR_IF(kErrorChannelInUse, !channelLock_);
  multiformat_ = ApplyMultiformat(multiformat);
  return S_OK;
}

bool AJAChannel::ApplyMultiformat(bool wanted) const {
  if (std::ranges::count(ntv2::kMultiformatDevices, device_.deviceId) == 0) return false;
  card_->WriteRegister(ntv2::kMultiformatField, wanted);
  uint32_t mode = 0;
  card_->ReadRegister(ntv2::kMultiformatField, &mode);
  // What the card reports counts, not what was asked for.
  return mode != 0;
}

void AJAChannel::Release() {
  UnlockFormat();
  channelLock_.reset();
}

HRESULT AJAChannel::LockFormat(ntv2::VideoFormat format) {
  // The old format goes first, so this object never holds two. After a refusal it holds none.
  UnlockFormat();
  formatLock_ = AJALocker::TryLockFormat(
      device_.identifier, format,
      multiformat_ ? FormatSharing::RateFamily : FormatSharing::ExactFormat);
  return formatLock_ ? S_OK : kErrorFormatRefused;
}

// A card that was found taken over goes back to its driver: that user may never give it back.
void AJAChannel::RestoreTaskMode() const {
  const bool wasTaken = savedTaskMode_ == ntv2::kTasksByApplication;
  card_->WriteRegister(ntv2::kTaskModeField, wasTaken ? ntv2::kTasksByDriver : savedTaskMode_);
}

uint32_t AJAChannel::RasterBytes(ntv2::VideoFormat format, ntv2::BufferFormat bufferFormat) const {
  auto vanc = ntv2::VancMode::Off;
  card_->GetVancMode(channel_, &vanc);
  return card_->RasterBytes(format, bufferFormat, vanc);
}

ntv2::Route AJAChannel::RouteTo(ntv2::RouterInput input, ntv2::RouterSource source) const {
  ntv2::Route route{.source = source};
  card_->GetRouterField(input, channel_, &route.input);
  return route;
}

HRESULT AJAChannel::ApplyRoutes(std::span<const ntv2::Route> routes) const {
  return card_->ApplyRoutes(routes.data(), static_cast<uint32_t>(routes.size()));
}

void AJAChannel::SubscribeVertical() {
  hasInterrupt_ = SUCCEEDED(card_->SubscribeVertical(direction_, channel_));
}

void AJAChannel::WaitForVertical() const {
  // The nap keeps a caller that polls in a loop from spinning.
  if (!hasInterrupt_ || FAILED(card_->WaitForVertical(direction_, channel_))) Sleep(1);
}

HRESULT AJAChannel::StartRing(ntv2::VideoFormat format, ntv2::BufferFormat bufferFormat) const {
  // A ring that still runs on this crosspoint has to end before it is set up anew.
  StopRing();
  int32_t start = kFramesPerChannel * static_cast<int32_t>(channel_);
  int32_t end = start + kFramesPerChannel - 1;
  // Channel 1 normally gets frames 7 to 13. If the last usable frame is 10 it gets 7 to 10, and if
  // that is 8 it gets 6 to 8: the start moves down so that three frames remain.
  if (const int32_t usable = card_->UsableFrames(format, bufferFormat); end > usable) {
    end = usable;
    start = std::min(start, usable - 2);
  }
  RETURN_IF_FAILED(card_->InitCirculate({Crosspoint(), start, end, AudioSystem()}));

  const HRESULT started = card_->StartCirculate(Crosspoint());
  // A ring that was set up but did not start is not left behind.
  if (FAILED(started)) StopRing();
  return started;
}

ntv2::CirculateStatus AJAChannel::RingStatus() const {
  ntv2::CirculateStatus status;
  const HRESULT result = card_->GetCirculateStatus(Crosspoint(), &status);
  return SUCCEEDED(result) ? status : ntv2::CirculateStatus{};
}

}  // namespace zd::aja
