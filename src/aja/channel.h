// One channel of an open card, in one direction: what capture and playout do alike.
#pragma once

#include "aja/locker.h"
#include "aja/maps.h"
#include "platform/com/com_ptr.h"
#include "platform/com/scope_exit.h"
#include "platform/ntv2/card.h"

#include <vfwmsgs.h>
#include <span>

namespace zd::aja {

inline constexpr HRESULT kErrorChannelInUse = Win32Result(ERROR_DEVICE_IN_USE);
// The format is unusable, or the card or its other users cannot have it.
inline constexpr HRESULT kErrorFormatRefused = VFW_E_INVALID_MEDIA_TYPE;

inline constexpr int32_t kSampleRate = 48000;
inline constexpr int32_t kSampleBits = 32;
// More than the audio of any one frame, even at 96 kHz.
inline constexpr size_t kAudioBlockBytes = 410'624;

// Any thread may call the const methods. The others belong to the engine's thread while that runs,
// and otherwise to whoever starts and stops it.
class AJAChannel {
 public:
  AJAChannel(ComPtr<ntv2::INtv2Card> card, const ntv2::DeviceInfo& device,
             ntv2::Direction direction, ntv2::Channel channel);
  AJAChannel(const AJAChannel&) = delete;
  AJAChannel& operator=(const AJAChannel&) = delete;
  ~AJAChannel() { RestoreTaskMode(); }

  ntv2::INtv2Card& Card() const { return *card_; }
  const ntv2::DeviceInfo& Device() const { return device_; }
  ntv2::Channel Number() const { return channel_; }
  ntv2::AudioSystem AudioSystem() const;
  ntv2::Crosspoint Crosspoint() const;
  bool HasTwoWayConnectors() const;

  // Takes the channel for this object and sets the card's multiformat mode, where it has one.
  HRESULT Claim(bool multiformat);
  // Gives up the channel and the format.
  void Release();
  bool IsClaimed() const { return channelLock_.has_value(); }
  bool IsInUse() const { return AJALocker::IsLockedByOther(device_.identifier, channel_); }
  // As the card reported it when the channel was claimed.
  bool IsMultiformat() const { return multiformat_; }

  HRESULT LockFormat(ntv2::VideoFormat format);
  void UnlockFormat() { formatLock_.reset(); }

  // Until the result is destroyed, the driver leaves the card's settings alone.
  [[nodiscard]] auto TakeOverTasks() {
    SaveTaskMode();
    card_->WriteRegister(ntv2::kTaskModeField, ntv2::kTasksByApplication);
    return OnScopeExit([this] { RestoreTaskMode(); });
  }

  // The bytes of a picture in the card's memory, with the rows of the channel's VANC mode.
  uint32_t RasterBytes(ntv2::VideoFormat format, ntv2::BufferFormat bufferFormat) const;

  // A route to one of this channel's inputs of the router.
  ntv2::Route RouteTo(ntv2::RouterInput input, ntv2::RouterSource source) const;
  HRESULT ApplyRoutes(std::span<const ntv2::Route> routes) const;

  void SubscribeVertical();
  // Naps instead where there is no interrupt to wait for.
  void WaitForVertical() const;

  // Sets the AutoCirculate ring up anew, in the channel's share of the card's frames, and runs it.
  HRESULT StartRing(ntv2::VideoFormat format, ntv2::BufferFormat bufferFormat) const;
  void StopRing() const { card_->StopCirculate(Crosspoint()); }
  // Disabled when the card does not answer.
  ntv2::CirculateStatus RingStatus() const;

 private:
  void SaveTaskMode() { card_->ReadRegister(ntv2::kTaskModeField, &savedTaskMode_); }
  void RestoreTaskMode() const;
  bool ApplyMultiformat(bool wanted) const;

  const ComPtr<ntv2::INtv2Card> card_;
  const ntv2::DeviceInfo device_;
  const ntv2::Direction direction_;
  const ntv2::Channel channel_;

  uint32_t savedTaskMode_ = ntv2::kTasksByDriver;
  bool multiformat_ = false;
  bool hasInterrupt_ = false;
  std::optional<AJALocker> channelLock_;
  std::optional<AJALocker> formatLock_;
};

// The size of a transfer: the card moves whole pages.
constexpr uint32_t RoundedFrameBytes(uint32_t rasterBytes) {
  constexpr uint32_t kPage = 4096;
  return (rasterBytes + kPage - 1) / kPage * kPage;
}

}  // namespace zd::aja
