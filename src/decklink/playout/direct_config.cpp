#include "decklink/playout/direct_config.h"

#include "decklink/common/card_queries.h"
#include "decklink/playout/settings.h"
#include "foundation/rounding.h"

namespace zd::decklink::playout {
namespace {

constexpr int kFramesOfRest = 100;

}  // namespace

DirectConfig::DirectConfig(IUnknown* card, const XMLNodeImpl& settings)
    : configuration_(Query<IDeckLinkConfiguration>(card)),
      settings_(settings),
      hasBypass_(configuration_ && HasFlag(card, Attribute::Bypass)) {
  if (!configuration_) return;
  configuration_->GetFlag(ConfigItem::FlickerRemoval, &removedFlicker_);
  configuration_->SetFlag(ConfigItem::FlickerRemoval, FALSE);
  if (hasBypass_) configuration_->SetInt(ConfigItem::Bypass, kBypassOff);
}

DirectConfig::~DirectConfig() {
  if (!configuration_) return;
  if (removedFlicker_) configuration_->SetFlag(ConfigItem::FlickerRemoval, TRUE);
  if (hasBypass_ && watchdogWanted_) configuration_->SetInt(ConfigItem::Bypass, kBypassOn);
  if (settings_.Get(kPersistOnClose)) configuration_->WriteConfigurationToPreferences();
}

void DirectConfig::OnBreak() {
  if (!hasBypass_) return;
  configuration_->SetInt(ConfigItem::Bypass, kBypassOff);
  watchdogWanted_ = settings_.Get(kBypassWaitFrames) > 0;
  restingFrames_ = watchdogWanted_ ? kFramesOfRest : 0;
}

void DirectConfig::OnSteadyFrame(int64_t frameDuration) {
  const int64_t waitFrames = settings_.Get(kBypassWaitFrames);
  if (!hasBypass_ || waitFrames < 0) return;
  if (waitFrames == 0) {
    if (watchdogWanted_) OnBreak();
  } else if (restingFrames_ > 0) {
    --restingFrames_;
  } else {
    const int64_t milliseconds =
        RoundToInt64(static_cast<double>(frameDuration) / kTicksPerMillisecond);
    configuration_->SetInt(ConfigItem::Bypass,
                           std::min<int64_t>(milliseconds * waitFrames + 1, INT32_MAX));
    watchdogWanted_ = true;
  }
}

}  // namespace zd::decklink::playout
