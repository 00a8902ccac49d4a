// The output as it plays, and as a test steers it.
#include "simulators/decklink/driver/output.h"

namespace zd::sim {

void CardOutput::SetPace(OutputPace pace) {
  std::scoped_lock lock(lock_);
  pace_ = pace;
  if (playout_) playout_->SetPace(pace);
  // The ticker follows real time only for that pace; the others wait to be stepped.
  ticker_.SetPace(pace == OutputPace::RealTime ? Pace::RealTime : Pace::Stepped);
}

bool CardOutput::Step(int slots) {
  std::unique_lock lock(lock_);
  if (!playout_) return false;
  // The count goes on top of what has already ended: with slots up to 4 played and none waiting,
  // Step(2) lets 5 and 6 end.
  playout_->EndSlots(slots);
  return CatchUp(lock);
}

void CardOutput::SetFaults(OutputFaults faults) {
  // Declared before the lock and so destroyed after it, which releases the frames once the lock is
  // free.
  std::vector<ComPtr<IDeckLinkVideoFrame>> released;
  std::scoped_lock lock(lock_);
  faults_ = std::move(faults);
  if (!faults_.withholdFrames) released.swap(withheld_);
}

std::vector<PlayedFrame> CardOutput::Played() const {
  std::shared_lock lock(lock_);
  return {played_.begin(), played_.end()};
}

void CardOutput::ForgetPlayed() {
  // Outlives the lock, so the pictures are freed without holding up the output's thread.
  std::deque<PlayedFrame> forgotten;
  std::scoped_lock lock(lock_);
  forgotten.swap(played_);
}

void CardOutput::Watch(Watcher watcher) {
  std::scoped_lock lock(lock_);
  // An empty function becomes a null pointer, the only thing Publish tests for.
  watcher_ = watcher ? std::make_shared<const Watcher>(std::move(watcher)) : nullptr;
}

OutputState CardOutput::State() const {
  // Read before the lock is taken, so these three may be slightly older than the rest of the
  // state.
  OutputState state{.hasCallback = static_cast<bool>(callback_.Get()),
                    .hasAudioCallback = static_cast<bool>(audioCallback_.Get()),
                    .hasAllocator = allocator_.IsSet()};
  std::shared_lock lock(lock_);
  state.videoEnabled = playout_ != nullptr;
  state.audioEnabled = audio_.has_value();
  state.playing = playout_ && playout_->IsPlaying();
  state.bufferedFrames = playout_ ? playout_->BufferedFrames() : 0;
  state.bufferedSamples = audio_ ? static_cast<int>(audio_->Samples()) : 0;
  return state;
}

void CardOutput::Connect(CardInput* input) {
  // The former input loses its signal before the new one gains it, so connecting the same input
  // again leaves it cabled.
  if (CardInput* before = cable_.exchange(input)) before->SetCabled(false);
  if (input) input->SetCabled(true);
}

bool CardOutput::CatchUp(std::unique_lock<SlimLock>& lock) {
  lock.unlock();
  // The ticker's thread cannot wait for itself. When a client steps from a callback inside Tick's
  // loop, a later pass of that loop takes the new slots.
  return ticker_.IsTickerThread() || ticker_.Step() > 0;
}

void CardOutput::Tick() {
  while (auto slot = TakeSlot()) {
    Show(*slot);
    Finish(std::move(slot->finished));
    const auto audioCallback = audioCallback_.Get();
    // The state is read after Finish, since a client may have stopped playback in its completion
    // callback.
    if (audioCallback && State().playing) audioCallback->RenderAudioSamples(FALSE);
  }

  std::unique_lock lock(lock_);
  // Taken out under the lock, so each stop is reported once.
  auto flushed = std::exchange(flushed_, std::nullopt);
  lock.unlock();
  if (!flushed) return;
  // The client gets its flushed frames back before it hears that playback has stopped.
  Finish(std::move(*flushed));
  if (const auto callback = callback_.Get()) callback->ScheduledPlaybackHasStopped();
}

std::optional<Playout::Slot> CardOutput::TakeSlot() {
  std::scoped_lock lock(lock_);
  if (!playout_) return std::nullopt;
  return playout_->TakeSlot(audio_ ? &*audio_ : nullptr, audioIsScheduled_);
}

void CardOutput::Show(Playout::Slot& slot) {
  PlayedFrame& played = slot.played;
  // Slot 0 is the first of a new Playout, which must not repeat a picture from before video was
  // enabled.
  if (played.slot == 0) lastPicture_ = {};
  if (const auto shown = std::move(slot.shown)) {
    // The picture itself is wanted if it is to be kept or if a cable carries it to an input.
    ReadFrame(*shown, keepPictures_ || cable_, played);
    lastPicture_ = {
        .video = played.video, .pictureNumber = played.pictureNumber, .picture = played.picture};
  } else {
    // Without a new frame the last picture stays on screen, so its details are copied and the slot
    // is marked as a repeat.
    played.repeated = true;
    played.video = lastPicture_.video;
    played.pictureNumber = lastPicture_.pictureNumber;
    played.picture = lastPicture_.picture;
  }
  // Slots before the first picture are left out unless they carry sound.
  if (played.video.fourcc || !played.sound.empty()) Publish(std::move(played));
}

void CardOutput::Publish(PlayedFrame played) {
  if (CardInput* input = cable_) input->Receive(played);

  std::unique_lock lock(lock_);
  const auto watcher = watcher_;
  lock.unlock();
  if (watcher) (*watcher)(played);

  // Only now, as the input and the watcher have to see the picture first.
  if (!keepPictures_) played.picture.reset();
  lock.lock();
  if (played_.size() == kKeptFrames) played_.pop_front();
  played_.push_back(std::move(played));
}

void CardOutput::Finish(std::vector<Playout::Finished> frames) {
  for (auto& [frame, completion] : frames) {
    std::unique_lock lock(lock_);
    // A withheld frame still gets its completion; only its release is put off.
    if (faults_.withholdFrames) withheld_.push_back(frame);
    // Frames shown directly have no completion, and so use up none of the faked ones.
    if (!completion) continue;
    if (!faults_.completions.empty()) {
      // Faked results are used in order, one per scheduled frame: with a single Late queued, the
      // first frame reports Late and the next its true result.
      completion = faults_.completions.front();
      faults_.completions.pop_front();
    }
    lock.unlock();
    if (const auto callback = callback_.Get()) {
      callback->ScheduledFrameCompleted(frame.Get(), *completion);
    }
  }
}

}  // namespace zd::sim
