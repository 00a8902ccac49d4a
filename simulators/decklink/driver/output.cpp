// The output as its client calls it.
#include "simulators/decklink/driver/output.h"

#include "decklink/common/format_maps.h"
#include "foundation/video_props.h"
#include "platform/com/out.h"
#include "platform/com/scope_exit.h"

#include <algorithm>

namespace zd::sim {
namespace {

using decklink::kPlaybackBusy;

// In real time the thread looks this often in each slot whether it has ended.
constexpr double kTicksPerSlot = 4;

// Rows may be longer than the pixels need, but not shorter. The width is tested first, so that no
// row size is computed for zero or a negative width.
bool FitsRow(PixelFormat pixels, int32_t width, int32_t rowBytes) {
  return width > 0 && rowBytes >= RowBytes(decklink::FourccFromPixelFormat(pixels, width), width);
}

}  // namespace

CardOutput::CardOutput(Board& board, Pace pace)
    : board_(board),
      pace_(pace == Pace::RealTime ? OutputPace::RealTime : OutputPace::Stepped),
      ticker_([this] { Tick(); }, pace) {}

// Pixel formats are left out, because the output is enabled for a mode alone; CheckFrame() looks
// at them frame by frame.
bool CardOutput::Supports(DisplayMode mode, uint32_t flags) const {
  return board_.Takes(mode) && !(flags & board_.Read(&CardProfile::refusedOutputFlags));
}

HRESULT CardOutput::DoesSupportVideoMode(DisplayMode mode, PixelFormat pixels, uint32_t flags,
                                         decklink::ModeSupport* support) {
  SIMULATED_CALL(board_.log, "Output.DoesSupportVideoMode", mode, pixels, flags);
  using enum decklink::ModeSupport;
  return Answer(support, Supports(mode, flags) && board_.Takes(pixels) ? Yes : No);
}

HRESULT CardOutput::SetVideoOutputFrameMemoryAllocator(IDeckLinkMemoryAllocator* allocator) {
  SIMULATED_CALL(board_.log, "Output.SetVideoOutputFrameMemoryAllocator", allocator != nullptr);
  return allocator_.Set(allocator);
}

HRESULT CardOutput::SetScheduledFrameCompletionCallback(IDeckLinkVideoOutputCallback* callback) {
  SIMULATED_CALL(board_.log, "Output.SetScheduledFrameCompletionCallback", callback != nullptr);
  callback_.Assign(callback);
  return S_OK;
}

HRESULT CardOutput::SetAudioCallback(IDeckLinkAudioOutputCallback* callback) {
  SIMULATED_CALL(board_.log, "Output.SetAudioCallback", callback != nullptr);
  audioCallback_.Assign(callback);
  return S_OK;
}

HRESULT CardOutput::EnableVideoOutput(DisplayMode mode, uint32_t flags) {
  SIMULATED_CALL(board_.log, "Output.EnableVideoOutput", mode, flags);
  RETURN_HR_IF(E_INVALIDARG, !Supports(mode, flags));
  RETURN_HR_IF(E_ACCESSDENIED, !board_.Claim(kPlaybackBusy));
  // The claim comes first, so that a busy output does not touch the allocator. If the commit then
  // fails, the claim is given back and the output can be tried again.
  if (const HRESULT result = allocator_.Commit(); FAILED(result)) {
    board_.Vacate(kPlaybackBusy);
    return result;
  }
  std::scoped_lock lock(lock_);
  playout_ = std::make_unique<Playout>(mode, flags, pace_);
  // At 25 frames per second a slot lasts 40 ms, so the thread looks every 10 ms.
  ticker_.Start(static_cast<double>(TimeOfFrame(mode, 1)) / kTicksPerSlot);
  return S_OK;
}

HRESULT CardOutput::DisableVideoOutput() {
  SIMULATED_CALL(board_.log, "Output.DisableVideoOutput");
  std::unique_lock lock(lock_);
  // Disabling an output that is not enabled succeeds and changes nothing.
  if (!playout_) return S_OK;
  playout_->EndDisplayedSlots();
  StopPlayback();
  // Works off the ended slots and flushed frames before the thread stops. It returns with the lock
  // released, which both the ticker's stop and the lock.lock() below depend on.
  CatchUp(lock);
  ticker_.Stop();

  lock.lock();
  // The playout is taken out under the lock but destroyed after it is released, because that can
  // release a client's frames. It may already be null if another thread disabled the output while
  // the lock was open.
  auto ended = std::move(playout_);
  // This fault keeps a reference to the frame on screen, so the client does not get it back when
  // the output is disabled.
  if (ended && faults_.withholdFrames) withheld_.push_back(ended->OnScreen());
  lock.unlock();
  // The playout lets go of its frames before the allocator is decommitted, and the card is given
  // up last, when nothing of this playback remains.
  ended.reset();
  allocator_.Decommit();
  board_.Vacate(kPlaybackBusy);
  return S_OK;
}

HRESULT CardOutput::EnableAudioOutput(uint32_t rate, uint32_t bits, uint32_t channels,
                                      decklink::AudioStream stream) {
  SIMULATED_CALL(board_.log, "Output.EnableAudioOutput", rate, bits, channels, stream);
  RETURN_HR_IF(E_INVALIDARG, !board_.TakesAudio(rate, bits, channels));
  std::scoped_lock lock(lock_);
  // A second enabling is refused, even with the same format, until the audio output has been
  // disabled.
  RETURN_HR_IF(E_ACCESSDENIED, audio_);
  audio_.emplace(AudioFormat(bits, channels));
  return S_OK;
}

HRESULT CardOutput::DisableAudioOutput() {
  SIMULATED_CALL(board_.log, "Output.DisableAudioOutput");
  std::scoped_lock lock(lock_);
  audio_.reset();
  return S_OK;
}

HRESULT CardOutput::CreateVideoFrame(int32_t width, int32_t height, int32_t rowBytes,
                                     PixelFormat pixels, uint32_t flags,
                                     IDeckLinkMutableVideoFrame** frame) {
  RETURN_IF_FAILED(Answer(frame, nullptr));
  SIMULATED_CALL(board_.log, "Output.CreateVideoFrame", width, height, rowBytes, pixels, flags);
  RETURN_HR_IF(E_INVALIDARG,
               !board_.Takes(pixels) || !FitsRow(pixels, width, rowBytes) || height < 1);
  ComPtr<VideoFrame> made;
  // The picture comes from the client's committed allocator, or from the card when there is none.
  // If the allocator has no buffer, the failure goes to the client and `frame` stays null.
  RETURN_IF_FAILED(VideoFrame::Create(board_, {width, height, rowBytes, pixels, flags},
                                      allocator_.Committed().Get(), made));
  return made.CopyTo(frame);
}

HRESULT CardOutput::CreateAncillaryData(PixelFormat pixels,
                                        IDeckLinkVideoFrameAncillary** ancillary) {
  RETURN_IF_FAILED(Answer(ancillary, nullptr));
  SIMULATED_CALL(board_.log, "Output.CreateAncillaryData", pixels);
  RETURN_HR_IF(E_INVALIDARG, pixels != PixelFormat::Yuv10);
  std::shared_lock lock(lock_);
  // The lines are as wide as the enabled mode, so there must be one.
  RETURN_HR_IF_NULL(E_ACCESSDENIED, playout_);
  const int width = PictureFormat(playout_->Mode(), pixels).width;
  // Starts from zeros, so that lines the client leaves alone are not taken for written ones when
  // the frame is played.
  return MakeObject<Ancillary>(board_, width, pixels, Ancillary::Ground::Zero).CopyTo(ancillary);
}

HRESULT CardOutput::CheckFrame(IDeckLinkVideoFrame* frame) const {
  RETURN_HR_IF_NULL(E_INVALIDARG, frame);
  std::shared_lock lock(lock_);
  RETURN_HR_IF_NULL(E_ACCESSDENIED, playout_);
  // Serves for width and height alone; the frame's own pixel format is checked further down.
  const VideoProps format = PictureFormat(playout_->Mode(), PixelFormat::Yuv8);
  const bool stereo = playout_->Flags() & decklink::kOutputDualStream3D;
  // The frame may be the client's own object, so its methods are called without the lock.
  lock.unlock();

  const bool fits = frame->GetWidth() == format.width && frame->GetHeight() == format.height &&
                    board_.Takes(frame->GetPixelFormat()) &&
                    FitsRow(frame->GetPixelFormat(), format.width, frame->GetRowBytes());
  // An output enabled for dual-stream 3D also demands the stereo interface, through which the
  // right eye is read later.
  return fits && (!stereo || Query<IDeckLinkVideoFrame3DExtensions>(frame)) ? S_OK : E_INVALIDARG;
}

HRESULT CardOutput::DisplayVideoFrameSync(IDeckLinkVideoFrame* frame) {
  SIMULATED_CALL(board_.log, "Output.DisplayVideoFrameSync");
  RETURN_IF_FAILED(CheckFrame(frame));
  std::vector<Playout::Finished> replaced;
  // The order of these declarations matters. Leaving the function destroys `lock` first and then
  // runs this, so Finish() deals with the replaced frames after the lock has been released, on the
  // error paths too.
  const auto finish = OnScopeExit([&] { Finish(std::move(replaced)); });
  std::unique_lock lock(lock_);
  // Direct display and scheduled playback exclude each other.
  RETURN_HR_IF(E_ACCESSDENIED, !playout_ || playout_->IsPlaying());
  replaced = playout_->Display(frame);
  // On demand, the call itself moves playback forward instead of waiting for the ticker.
  if (pace_ == OutputPace::OnDemand) CatchUp(lock);
  return S_OK;
}

HRESULT CardOutput::WriteAudioSamplesSync(const void* samples, uint32_t count, uint32_t* written) {
  SIMULATED_CALL(board_.log, "Output.WriteAudioSamplesSync", count);
  std::scoped_lock lock(lock_);
  RETURN_HR_IF(E_ACCESSDENIED, !playout_ || playout_->IsPlaying());
  audioIsScheduled_ = false;
  // Such sound follows on from what is waiting.
  const bool waiting = audio_ && audio_->Samples() > 0;
  // With nothing waiting, the playout says where the sound starts. If audio is not enabled,
  // `waiting` is false and WriteAudio() refuses the call.
  return WriteAudio(samples, count, waiting ? 0 : playout_->DirectAudioPosition(), written);
}

HRESULT CardOutput::ScheduleVideoFrame(IDeckLinkVideoFrame* frame, int64_t time, int64_t duration,
                                       int64_t scale) {
  SIMULATED_CALL(board_.log, "Output.ScheduleVideoFrame", time, duration, scale);
  // The duration is checked but goes no further: the playout is given just the start time.
  RETURN_HR_IF(E_INVALIDARG, duration < 1 || scale < 1);
  RETURN_IF_FAILED(CheckFrame(frame));
  std::unique_lock lock(lock_);
  RETURN_HR_IF_NULL(E_ACCESSDENIED, playout_);
  // Time 50 at a scale of 25 is two seconds, which makes 2 * kTicksPerSecond.
  playout_->Schedule(frame, Rescale(time, scale, kTicksPerSecond));
  if (pace_ == OutputPace::OnDemand) CatchUp(lock);
  return S_OK;
}

HRESULT CardOutput::ScheduleAudioSamples(const void* samples, uint32_t count, int64_t time,
                                         int64_t scale, uint32_t* written) {
  SIMULATED_CALL(board_.log, "Output.ScheduleAudioSamples", count, time, scale);
  RETURN_HR_IF(E_INVALIDARG, scale < 1);
  std::scoped_lock lock(lock_);
  // Scheduling sound needs no enabled video, so it can be queued ahead; WriteAudio() still
  // requires enabled audio.
  audioIsScheduled_ = true;
  // Sound is placed by sample: with an audio rate of 48000, time 2 at a scale of 25 is sample
  // 3840.
  return WriteAudio(samples, count, Rescale(time, scale, decklink::kAudioRate), written);
}

// Callers hold the lock. The fault's limit can cut a write short: of 1920 samples with a limit of
// 1000, at most 1000 are offered, and the client learns the count from `written`.
HRESULT CardOutput::WriteAudio(const void* samples, uint32_t count, int64_t position,
                               uint32_t* written) {
  RETURN_HR_IF_NULL(E_ACCESSDENIED, audio_);
  RETURN_HR_IF(E_POINTER, !samples || !written);
  *written = audio_->Write(samples, std::min(count, faults_.audioPerWrite), position);
  return S_OK;
}

HRESULT CardOutput::StartScheduledPlayback(int64_t time, int64_t scale, double speed) {
  SIMULATED_CALL(board_.log, "Output.StartScheduledPlayback", time, scale, Thousandths(speed));
  // Playback runs at normal speed only; anything but exactly 1 is refused.
  RETURN_HR_IF(E_INVALIDARG, scale < 1 || speed != 1);
  std::unique_lock lock(lock_);
  RETURN_HR_IF(E_ACCESSDENIED, !playout_ || playout_->IsPlaying());
  playout_->Start(Rescale(time, scale, kTicksPerSecond));
  return S_OK;
}

HRESULT CardOutput::StopScheduledPlayback(int64_t time, int64_t* stoppedAt, int64_t scale) {
  SIMULATED_CALL(board_.log, "Output.StopScheduledPlayback", time, scale);
  std::unique_lock lock(lock_);
  RETURN_HR_IF_NULL(E_ACCESSDENIED, playout_);
  // The stream time has to be read before playback stops. The requested `time` is merely logged,
  // as the stop takes effect at once.
  SetOptional(stoppedAt, Rescale(playout_->StreamTime(), kTicksPerSecond, scale));
  StopPlayback();
  CatchUp(lock);
  return S_OK;
}

// Needs the lock and a playout. The frames that were still queued collect in `flushed_` instead of
// being finished here, because finishing them under the lock could call the client.
void CardOutput::StopPlayback() {
  if (!playout_->IsPlaying() && playout_->BufferedFrames() == 0) return;
  // Made even when no frames are queued, so a stop of running playback leaves its mark too. A
  // second stop before the first is worked off adds to the same list.
  if (!flushed_) flushed_.emplace();
  std::ranges::move(playout_->Stop(), std::back_inserter(*flushed_));
}

HRESULT CardOutput::IsScheduledPlaybackRunning(BOOL* running) {
  SIMULATED_CALL(board_.log, "Output.IsScheduledPlaybackRunning");
  return Answer(running, State().playing);
}

HRESULT CardOutput::GetScheduledStreamTime(int64_t scale, int64_t* time, double* speed) {
  SIMULATED_CALL(board_.log, "Output.GetScheduledStreamTime", scale);
  // Time and speed are read under one lock, so they describe the same moment.
  std::shared_lock lock(lock_);
  RETURN_HR_IF_NULL(E_ACCESSDENIED, playout_);
  RETURN_IF_FAILED(Answer(time, Rescale(playout_->StreamTime(), kTicksPerSecond, scale)));
  return Answer(speed, playout_->IsPlaying() ? 1 : 0);
}

HRESULT CardOutput::GetBufferedVideoFrameCount(uint32_t* count) {
  SIMULATED_CALL(board_.log, "Output.GetBufferedVideoFrameCount");
  return Answer(count, State().bufferedFrames);
}

HRESULT CardOutput::GetBufferedAudioSampleFrameCount(uint32_t* count) {
  SIMULATED_CALL(board_.log, "Output.GetBufferedAudioSampleFrameCount");
  return Answer(count, State().bufferedSamples);
}

HRESULT CardOutput::GetHardwareReferenceClock(int64_t scale, int64_t* time, int64_t* timeInFrame,
                                              int64_t* frameDuration) {
  SIMULATED_CALL(board_.log, "Output.GetHardwareReferenceClock", scale);
  RETURN_HR_IF(E_INVALIDARG, scale < 1);
  std::scoped_lock lock(lock_);
  RETURN_HR_IF_NULL(E_ACCESSDENIED, playout_);
  ClockReading reading = playout_->ReadClock();
  // The fault may change the reading while it is still in ticks, so its changes are scaled along
  // with the rest.
  if (faults_.clock) faults_.clock(reading);
  RETURN_IF_FAILED(Answer(time, Rescale(reading.time, kTicksPerSecond, scale)));
  RETURN_IF_FAILED(Answer(timeInFrame, Rescale(reading.timeInFrame, kTicksPerSecond, scale)));
  return Answer(frameDuration, Rescale(reading.frameDuration, kTicksPerSecond, scale));
}

HRESULT CardOutput::GetReferenceStatus(decklink::ReferenceStatus* status) {
  SIMULATED_CALL(board_.log, "Output.GetReferenceStatus");
  // Comes from the card's profile and not from the playout, so it can be asked for while the
  // output is disabled.
  return Answer(status, board_.Read(&CardProfile::reference));
}

}  // namespace zd::sim
