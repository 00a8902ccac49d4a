#include "aja/output.h"

#include "aja/settings.h"
#include "foundation/media_time.h"
#include "media/playout/frame_intake.h"
#include "media/timecode/timecode.h"

#include <algorithm>

namespace zd::aja {
namespace {

constexpr int32_t kFewestDriverBuffers = 2;

// The format that a frame names holds even for a picture of another size, which is then scaled.
VideoProps PropsToPlay(const VideoProps& given) {
  VideoProps props = Completed(given);
  if (given.format != eMVF_Custom) props.format = given.format;
  return props;
}

}  // namespace

HRESULT AJARenderer::PutFrame(IMFrame_I& frame) {
  FrameBufferInfo info;
  RETURN_IF_FAILED(frame.GetBufferInfo(&info));
  const VideoProps props = PropsToPlay(info.props.video);
  if (!IsOutputActive() || FormatToCard(props.format) != format_.video) {
    RETURN_IF_FAILED(StartOutput(props));
  }

  OutputFrame output{.timecode = EncodeTimecode(info.times.timecode, props.format)};
  RETURN_IF_FAILED(stager_.Stage(frame, props, format_.rasterBytes, output.picture));
  const bool hasAudio = info.audio && !IsPausedFrame(info.times);
  return slot_.Put(std::move(output), info.props.audio,
                   {static_cast<const uint8_t*>(info.audio), hasAudio ? info.audioBytes : 0});
}

HRESULT AJARenderer::StartOutput(const VideoProps& props) {
  CloseOutput();
  RETURN_HR_IF(kErrorFormatRefused, !IsPropsValid(props, Validity::Complete));
  audioBlock_.resize(kAudioBlockBytes);
  RETURN_IF_FAILED(channel_->Claim(settings_->Get(kMultiformat)));
  auto undo = OnScopeExit([&] { CloseOutput(); });

  RETURN_HR_IF(kErrorFormatRefused,
               FAILED(ConfigureOutput(*channel_, FormatToCard(props.format), *settings_, format_)));
  slot_.Reset(format_.audio);
  RETURN_IF_FAILED(thread_.Start([this] { ThreadProc(); }));
  undo.Dismiss();
  return S_OK;
}

void AJARenderer::CloseOutput() {
  // The ring of a channel that we do not hold is someone else's.
  if (!channel_->IsClaimed()) return;
  thread_.Stop();
  channel_->StopRing();
  slot_.Reset();
  channel_->Release();
}

bool AJARenderer::IsOutputActive() {
  if (thread_.GetState() != WorkerThread::State::Running) return false;
  const ntv2::CirculateState state = channel_->RingStatus().state;
  return state != ntv2::CirculateState::Disabled && state != ntv2::CirculateState::Stopping;
}

// Also a timecode that is marked as absent goes out.
ntv2::Rp188 AJARenderer::EncodeTimecode(const FrameTimecode& timecode, uint32_t format) const {
  const auto [hours, minutes, seconds, frames, dropFrame] = TimecodeToCard(timecode);
  ntv2::Rp188 words{};
  channel_->Card().EncodeTimecode({hours, minutes, seconds, frames},
                                  TimecodeFormatOf(format, dropFrame), &words);
  return words;
}

// A frame that the card does not take is offered again after the next interrupt. Should the card
// go on refusing it, the puts time out.
void AJARenderer::ThreadProc() {
  const auto tasks = channel_->TakeOverTasks();
  std::optional<Transfer> inHand;
  for (uint32_t played = 0; thread_.ShouldRun();) {
    const bool hasRoom = RingHasRoom();
    if (hasRoom && !inHand) inHand = TakeFrame(played);
    if (hasRoom && inHand && SUCCEEDED(TransferFrame(*inHand))) {
      inHand.reset();
      ++played;
    } else {
      channel_->WaitForVertical();
    }
  }
}

bool AJARenderer::RingHasRoom() const {
  const ntv2::CirculateStatus ring = channel_->RingStatus();
  const int32_t limit = std::max(settings_->Get(kDriverBuffers), kFewestDriverBuffers);
  return ring.bufferLevel < std::min(limit, ring.endFrame - ring.startFrame - 1);
}

std::optional<AJARenderer::Transfer> AJARenderer::TakeFrame(uint32_t number) {
  const size_t samples =
      channel_->Card().SamplesInFrame(format_.cadence, format_.audio.rate, number);
  const std::span audio(audioBlock_.data(),
                        std::min(samples * AudioBlockBytes(format_.audio), audioBlock_.size()));
  std::optional<OutputFrame> frame = slot_.Take(audio);
  if (!frame) return std::nullopt;
  return Transfer{std::move(*frame), audio};
}

HRESULT AJARenderer::TransferFrame(const Transfer& transfer) const {
  const std::span<const uint8_t> picture = transfer.frame.picture.bytes;
  return channel_->Card().Play(channel_->Crosspoint(),
                               {.video = picture.data(),
                                .audio = transfer.audio.empty() ? nullptr : transfer.audio.data(),
                                .videoBytes = static_cast<uint32_t>(picture.size()),
                                .audioBytes = static_cast<uint32_t>(transfer.audio.size()),
                                .bufferFormat = kOutputBufferFormat,
                                .timecodeSlot = channel_->Number(),
                                .timecode = transfer.frame.timecode});
}

}  // namespace zd::aja
