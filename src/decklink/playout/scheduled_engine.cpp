/*
 * Gives each frame a place on the card's timeline and hands it to the card's scheduler ahead of
 * that time. PutFrame first fills the preroll while the card stands still; the next frame starts
 * playback, and later ones are checked for lateness, remedied, given their sound and held back
 * until their turn. Re-timing gathers in correction_, so it also moves the frames that follow. The
 * completion callback runs on the card's thread and shares only the statistics node with the rest.
 */
#include "decklink/playout/scheduled_engine.h"

#include "decklink/playout/settings.h"
#include "foundation/locked_ptr.h"
#include "foundation/media_time.h"
#include "foundation/rounding.h"
#include "interfaces/results.h"

namespace zd::decklink::playout {
namespace {

// A smaller jump of the source's times is played as it is.
constexpr int64_t kLargestJump = 5 * kTicksPerSecond;
// WaitForTurn sleeps in pieces of at most this length, so that it keeps looking at the card's
// queue and notices a stream that stands still.
constexpr int64_t kLongestWait = 100 * kTicksPerMillisecond;
constexpr double kDefaultPeriod = 40 * kTicksPerMillisecond;

// The buffer settings fall back to 0, but at least one frame has to be queued for the preroll and
// the waiting to work.
int32_t Lead(const XMLNodeImpl& settings, const Setting<int32_t>& bound) {
  return std::max(settings.Get(bound), 1);
}

}  // namespace

// The card calls it on its own thread, and may hold it for longer than the engine lives.
class MDecklinkOutput2::CompletionCounter : public ComObjectRoot,
                                            public IDeckLinkVideoOutputCallback {
 public:
  using Interfaces = InterfaceMap<IDeckLinkVideoOutputCallback>;

  // PutFrame renews the node for each frame while the callback may be reading it on the card's
  // thread, hence the locked pointer.
  void CountIn(const StatNode& stat) { node_.Assign(stat.Node()); }

  HRESULT ScheduledFrameCompleted(IDeckLinkVideoFrame*, Completion result) override try {
    const StatNode stat(node_.Get());
    if (result == Completion::Late) stat.Count(kStatLate);
    if (result == Completion::Dropped) stat.Count(L"bmd.dropped");
    return S_OK;
  }
  CATCH_RETURN()
  HRESULT ScheduledPlaybackHasStopped() override { return S_OK; }

 private:
  LockedPtr<XMLNodeImpl> node_;
};

MDecklinkOutput2::MDecklinkOutput2(const EngineSetup& setup)
    : setup_(setup),
      completions_(MakeObject<CompletionCounter>()),
      audio_(setup.output, setup.audio),
      prerollLeft_(Lead(setup.settings, kFileBuffers)) {
  setup_.output.SetScheduledFrameCompletionCallback(completions_.Get());
}

// Playback stops before the callback is withdrawn. The callback object has its own reference
// count, so it may outlive the engine.
MDecklinkOutput2::~MDecklinkOutput2() {
  setup_.output.StopScheduledPlayback(0, nullptr, 0);
  setup_.output.SetScheduledFrameCompletionCallback(nullptr);
}

int32_t MDecklinkOutput2::FramesInUse(const XMLNodeImpl& settings) {
  const int32_t queued = std::max(Lead(settings, kFileBuffers), Lead(settings, kLiveBuffersMin));
  // The limit comes before the addition, so a huge setting cannot overflow. With leads of 3 and 1
  // the answer is 5.
  return std::min(queued, INT32_MAX - 2) + 2;
}

HRESULT MDecklinkOutput2::PutFrame(const OutgoingFrame& frame, IDeckLinkVideoFrame& cardFrame,
                                   const StatNode& stat) {
  completions_->CountIn(stat);
  Slot slot = PlaceOnTimeline(frame);
  // The card does not run yet, so nothing can be late and waiting would never end. The sound only
  // gathers in audio_ and goes out with the first frame after the preroll.
  if (prerollLeft_ > 0) {
    --prerollLeft_;
    Schedule(cardFrame, slot);
    audio_.Append(frame, slot.start, slot.period);
    return S_OK;
  }

  OutputState state = QueryOutputBufferState();
  // When StartPlayback has just started the card, the state was read before the start, so the
  // lateness test is passed over for that frame.
  if (!StartPlayback() && state.streamTime > slot.start) {
    const LateRemedy remedy = ChooseRemedy(frame, state);
    if (remedy == LateRemedy::Retime) Retime(slot, state.streamTime);
    if (remedy == LateRemedy::Skip) {
      Skip(frame, stat);
      Publish(slot, state, stat);
      return S_FALSE;
    }
  }
  lateInARow_ = 0;
  audio_.Append(frame, slot.start, slot.period);
  // Sound goes out before the wait for the picture's turn, so that the wait does not hold it up.
  audio_.Schedule(state.streamTime, stat);

  const HRESULT turn = WaitForTurn(slot, state);
  if (turn == kErrorTimeout) stat.Count(kStatError);
  RETURN_IF_FAILED(turn);
  Schedule(cardFrame, slot);
  Publish(slot, state, stat);
  stat.SetMilliseconds(L"bmd.av_sync_in", audio_.Time() - (slot.start + slot.duration));
  return S_OK;
}

// What the card does not tell is 0.
MDecklinkOutput2::OutputState MDecklinkOutput2::QueryOutputBufferState() const {
  IDeckLinkOutput& output = setup_.output;
  OutputState state;
  double speed = 0;
  int64_t hardwareTime = 0;
  int64_t timeInFrame = 0;
  int64_t frameDuration = 0;
  output.GetBufferedVideoFrameCount(&state.frames);
  output.GetBufferedAudioSampleFrameCount(&state.samples);
  output.GetScheduledStreamTime(kTicksPerSecond, &state.streamTime, &speed);
  output.GetHardwareReferenceClock(kTicksPerSecond, &hardwareTime, &timeInFrame, &frameDuration);
  // The part of the current frame that has already been shown is taken off: 3 frames of 400,000
  // units with 100,000 gone leave 1,100,000, or 110 ms.
  state.videoTime = state.frames * frameDuration - timeInFrame;
  state.audioTime = state.samples * kTicksPerSecond / kAudioRate;
  return state;
}

MDecklinkOutput2::Slot MDecklinkOutput2::PlaceOnTimeline(const OutgoingFrame& frame) {
  const VideoProps& video = frame.props.video;
  const auto corrected = corrector_.CorrectTime(video, frame.times, kLargestJump);
  return {.start = corrected.start + correction_,
          .duration = corrected.stop - corrected.start,
          .period = RoundToInt64(PropsFrameDuration(video, DurationOf::Frame, kDefaultPeriod)),
          .lead = Lead(setup_.settings, frame.IsLive() ? kLiveBuffersMin : kFileBuffers)};
}

// False when it runs already.
bool MDecklinkOutput2::StartPlayback() {
  BOOL running = FALSE;
  setup_.output.IsScheduledPlaybackRunning(&running);
  if (!running) setup_.output.StartScheduledPlayback(0, kTicksPerSecond, 1.0);
  return !running;
}

// Live frames are re-timed while the card holds fewer than the maximum, and skipped above it so
// that the delay stops growing. File frames are skipped while the card still has something to
// play. Once it has run dry they are re-timed, or, with kTimeSync, skipped up to kMostSkipsInARow
// times and then played late, which keeps the timeline unmoved.
MDecklinkOutput2::LateRemedy MDecklinkOutput2::ChooseRemedy(const OutgoingFrame& frame,
                                                            const OutputState& state) const {
  if (frame.IsLive()) {
    const uint32_t mostFrames = std::max(setup_.settings.Get(kLiveBuffersMax), 2);
    return state.frames < mostFrames ? LateRemedy::Retime : LateRemedy::Skip;
  }
  if (!state.IsEmpty()) return LateRemedy::Skip;
  if (!setup_.settings.Get(kTimeSync)) return LateRemedy::Retime;
  return lateInARow_ >= kMostSkipsInARow ? LateRemedy::PlayLate : LateRemedy::Skip;
}

// Moves this frame and all later ones so that the card has its lead again.
void MDecklinkOutput2::Retime(Slot& slot, int64_t streamTime) {
  const int64_t start = streamTime + slot.lead * slot.period;
  // With the stream at 10,000,000, a lead of 2 and a period of 400,000, a frame due at 9,900,000
  // moves to 10,800,000, and correction_ grows by 900,000 for all later frames.
  correction_ += start - slot.start;
  slot.start = start;
  audio_.MoveTo(start);
}

void MDecklinkOutput2::Skip(const OutgoingFrame& frame, const StatNode& stat) {
  stat.Count(kStatSkipped);
  // A skipped live frame leaves no gap in the sound's timeline and does not count towards the run
  // that ends in PlayLate.
  if (frame.IsLive()) return;
  ++lateInARow_;
  audio_.Skip(frame);
}

// kErrorTimeout when the stream stands still.
HRESULT MDecklinkOutput2::WaitForTurn(const Slot& slot, OutputState& state) {
  for (PreciseClock sinceProgress;;) {
    const int64_t before = state.streamTime;
    state = QueryOutputBufferState();
    // A frame at 12,000,000 with a lead of 3 and a period of 400,000 is 800,000 units early when
    // the stream is at 10,000,000. The wait ends sooner if the queue drains to the lead.
    const int64_t early = slot.start - slot.lead * slot.period - state.streamTime;
    RETURN_HR_IF(S_OK, std::cmp_less_equal(state.frames, slot.lead) || early <= 0);

    // Any movement of the stream restarts the stall clock, so a long wait on a running card does
    // not time out.
    if (state.streamTime != before) ClockReset(sinceProgress);
    RETURN_HR_IF(kErrorTimeout, ClockNow(sinceProgress) > kLongestStall);
    RETURN_HR_IF(E_ABORT, !setup_.pacer.Wait(std::min(early, kLongestWait)));
  }
}

// The card tells through the completion callback what became of the frame.
void MDecklinkOutput2::Schedule(IDeckLinkVideoFrame& cardFrame, const Slot& slot) {
  setup_.output.ScheduleVideoFrame(&cardFrame, slot.start, slot.duration, kTicksPerSecond);
}

void MDecklinkOutput2::Publish(const Slot& slot, const OutputState& state,
                               const StatNode& stat) const {
  stat.SetSeconds(L"bmd.correct_time", correction_);
  stat.SetSeconds(kStatStreamTime, state.streamTime);
  stat.SetMilliseconds(kStatStreamOffset, slot.start - state.streamTime);
  stat.SetMilliseconds(L"bmd.v_buffer", state.videoTime);
  stat.SetMilliseconds(L"bmd.a_buffer", state.audioTime);
  stat.SetMilliseconds(L"bmd.av_sync", state.audioTime - state.videoTime);
}

}  // namespace zd::decklink::playout
