/*
 * Takes a claimed output channel from a chosen video format to a started ring. ConfigureOutput
 * locks the format, the helpers then write clock, reference, VANC and audio settings to the card,
 * and routing and the ring come last. Failures of the lock, the video format, the routing and the
 * ring end the setup, while the results of the reference, VANC and audio calls do not reach the
 * caller.
 */
#include "aja/output_setup.h"

#include "aja/settings.h"

namespace zd::aja {
namespace {

using namespace ntv2;

// Without multiformat the format goes to channel 0, whichever channel was claimed: for channel 2
// the target is 0, and with multiformat it is 2.
HRESULT ConfigureVideo(const AJAChannel& channel, VideoFormat format) {
  INtv2Card& card = channel.Card();
  // All channels run on the clock of the first. Without multiformat they share its format too.
  if (channel.IsMultiformat()) {
    auto clock = FrameRate::Unknown;
    card.GetFrameRate(0, &clock);
    const FrameRate rate = FrameRateOf(format);
    // Other channels run on this clock as well, so it is left alone when its rate family already
    // fits the new format.
    if (RateFamily(clock) != RateFamily(rate)) card.SetFrameRate(0, rate);
  }
  const Channel target = channel.IsMultiformat() ? channel.Number() : 0;
  RETURN_IF_FAILED(card.SetVideoFormat(target, format));
  return card.SetBufferFormat(target, kOutputBufferFormat);
}

void ConfigureReference(INtv2Card& card, const XMLNodeImpl& settings) {
  auto reference = ReferenceSource::FreeRun;
  if (const auto named = ReferenceFromName(settings.Get(kReference))) {
    reference = *named;
  } else {
    card.GetReference(&reference);
  }
  if (FAILED(card.SetReference(reference))) card.SetReference(ReferenceSource::FreeRun);
}

void ConfigureVanc(const AJAChannel& channel, VideoFormat format, const XMLNodeImpl& settings) {
  INtv2Card& card = channel.Card();
  if (!settings.Get(kVancEnabled) || !CanCarryVanc(format)) {
    // Written out, since the card could still be in a VANC mode from an earlier use.
    card.SetVancMode(channel.Number(), VancMode::Off);
    return;
  }
  card.SetVancMode(channel.Number(), settings.Get(kVancWide) ? VancMode::Taller : VancMode::Tall);
  // The card is given this bit twice.
  card.WriteChannelControl(channel.Number(), kChannelVancBit, TRUE);
  card.WriteChannelControl(channel.Number(), kChannelVancBit, TRUE);
}

AudioProps ConfigureAudio(const AJAChannel& channel) {
  const uint32_t channels = channel.Device().audioChannels;
  if (channels == 0) return {};

  // Where the channel has no audio system of its own, the first one serves.
  INtv2Card& card = channel.Card();
  const AudioSystem own = channel.Number();
  // Each of these two calls falls back by itself, so one may land on the channel's own audio
  // system and the other on the first.
  if (FAILED(card.SetAudioChannels(own, channels))) card.SetAudioChannels(0, channels);
  if (FAILED(card.SetSampleRate(own, kSampleRate))) card.SetSampleRate(0, kSampleRate);
  card.UseLargeAudioBuffer(own);
  card.UseLargeAudioBuffer(0);
  card.SetSdiOutputAudio(channel.Number(), channel.AudioSystem());
  card.WriteAudioControl(own, kAudioPlayoutBit, FALSE);

  constexpr uint32_t kHighSampleRate = 96000;
  uint32_t rate = 0;
  card.GetSampleRate(channel.AudioSystem(), &rate);
  // A rate of 96000 is reported as read. Another value, such as 44100 or a rate still at 0, is
  // reported as kSampleRate.
  return {static_cast<int32_t>(channels),
          rate == kHighSampleRate ? static_cast<int32_t>(rate) : kSampleRate, kSampleBits};
}

HRESULT ConfigureRouting(const AJAChannel& channel, VideoFormat format,
                         const XMLNodeImpl& settings) {
  INtv2Card& card = channel.Card();
  const RouterSource source = CodesOfChannel(channel.Number()).frameBufferYuv;
  std::vector<Route> routes = {channel.RouteTo(RouterInput::SdiOutput, source)};
  // HDMI and analog share the one monitor route, so it is enough that either is both wanted and
  // present on the card.
  if ((settings.Get(kHdmiOut) && card.CanDoWidget(Widget::HdmiOutput)) ||
      (settings.Get(kAnalogOut) && card.CanDoWidget(Widget::AnalogOutput))) {
    routes.push_back({kMonitorRoute, source});
  }

  card.SetSdiOutputStandard(channel.Number(), format);
  if (channel.HasTwoWayConnectors()) card.SetSdiDirection(channel.Number(), Direction::Output);
  return channel.ApplyRoutes(routes);
}

FrameRate ReadCadence(const AJAChannel& channel, VideoFormat format) {
  // The format's nominal rate is the starting value for the case that neither read succeeds.
  FrameRate rate = FrameRateOf(format);
  INtv2Card& card = channel.Card();
  if (FAILED(card.GetFrameRate(channel.Number(), &rate))) card.GetFrameRate(0, &rate);
  return rate;
}

}  // namespace

HRESULT ConfigureOutput(AJAChannel& channel, VideoFormat video, const XMLNodeImpl& settings,
                        OutputFormat& format) {
  INtv2Card& card = channel.Card();
  RETURN_HR_IF(kErrorFormatRefused, video == VideoFormat::Unknown || !card.CanDoVideoFormat(video));
  RETURN_IF_FAILED(channel.LockFormat(video));
  RETURN_IF_FAILED(ConfigureVideo(channel, video));
  ConfigureReference(card, settings);
  card.EnableChannel(channel.Number());
  ConfigureVanc(channel, video, settings);
  channel.SubscribeVertical();

  // Comes after ConfigureVanc, because rasterBytes counts the VANC rows, and after ConfigureVideo,
  // because the cadence is read back from the card. The struct is filled even if the routing or
  // the ring then fails.
  format = {.video = video,
            .rasterBytes = channel.RasterBytes(video, kOutputBufferFormat),
            .audio = ConfigureAudio(channel),
            .cadence = ReadCadence(channel, video)};
  RETURN_IF_FAILED(ConfigureRouting(channel, video, settings));
  card.WriteRegister(kPlayoutField, 1);
  return channel.StartRing(video, kOutputBufferFormat);
}

}  // namespace zd::aja
