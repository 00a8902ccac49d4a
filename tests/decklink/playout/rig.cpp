/*
 * Plays numbered frames on a simulated card and reads back what was shown. A Clip draws a frame's
 * number into its picture and derives its times, timecode and sound from the same number, so that
 * a played slot can be traced to the frame it came from. A Rig installs the driver and then
 * creates the renderer; frames go in through the renderer, while the played slots come from the
 * simulated card's record. The card moves on demand, so the last slot has to be ended before that
 * record is complete.
 */
#include "tests/decklink/playout/rig.h"

#include "foundation/media_time.h"
#include "foundation/value_text.h"
#include "simulators/common/test_tone.h"

#include <cmath>

namespace zd::test {
namespace {

ComPtr<IDeckLinkSimulator> DriverWith(const std::vector<sim::CardProfile>& cards) {
  auto driver = sim::DeckLinkDriver();
  driver->Install(cards, sim::Pace::Stepped);
  for (size_t i = 0; i < cards.size(); ++i) {
    driver->Card(i).Output().SetPace(sim::OutputPace::OnDemand);
  }
  return driver;
}

}  // namespace

Clip::Clip(const VideoProps& video, const AudioProps& audio)
    : video_(Completed(video)), audio_(audio), picture_(video_) {}

Frame Clip::operator()(int64_t number, uint64_t flags) const {
  Frame frame = MakeFrame({.video = video_});
  picture_.Draw(static_cast<uint32_t>(number), FramePicture(frame.Get()));
  Renumber(frame, number, flags);
  return frame;
}

void Clip::Renumber(const Frame& frame, int64_t number, uint64_t flags) const {
  picture_.Stamp(static_cast<uint32_t>(number), FramePicture(frame.Get()));
  FrameTimes times = TimesOfFrame(number, video_.rate, flags);
  const sim::CardTimecode timecode = sim::SignalTimecode(video_, static_cast<uint32_t>(number));
  times.timecode = {timecode.hours, timecode.minutes, timecode.seconds, timecode.frames,
                    timecode.flags & decklink::kCardDropFrame ? kTimecodeDropFrame : 0};
  ThrowIfFailed(frame->SetTimes(&times));
  if (!IsValidAudioProps(audio_)) return;

  const int64_t first = FirstSample(number);
  const auto sound =
      sim::MakeTone(audio_, first, static_cast<int>(FirstSample(number + 1) - first));
  ThrowIfFailed(frame->SetAudio(&audio_, static_cast<uint32_t>(sound.size()), sound.data()));
}

// Rounds to the nearest sample. At 30000/1001 frames a second, frames 1 and 2 begin at 1602 and
// 3203, so frame 1 has 1601 samples; lengths are differences of these starts, which leaves no gap
// or overlap.
int64_t Clip::FirstSample(int64_t number) const {
  return std::llround(static_cast<double>(number) * audio_.rate / video_.rate);
}

Rig::Rig(const Settings& settings, const std::vector<sim::CardProfile>& cards)
    : driver(DriverWith(cards)), renderer(CLSID_ZDRendererBMD) {
  // Set before the caller's settings, so that one of those can bring the queue back.
  renderer.Set(L"file.buffers", L"0");
  for (const auto& [name, value] : settings) ThrowIfFailed(renderer.Set(name, value));
}

Rig::Rig(Engine engine, const Settings& settings, const std::vector<sim::CardProfile>& cards)
    : Rig(settings, cards) {
  if (engine == Engine::Scheduled) renderer.Set(L"experimental.direct_out", L"false");
}

void Rig::Put(const Clip& clip, int64_t first, int64_t count, uint64_t flags) const {
  for (int64_t number = first; number < first + count; ++number) {
    const Frame frame = clip(number, flags);
    HRESULT result = S_OK;
    // On a busy machine a full queue can outlast the put's patience.
    if (!WaitUntil([&] { return (result = renderer.Put(frame)) != S_FALSE; })) result = E_FAIL;
    ThrowIfFailed(result);
  }
}

std::vector<sim::PlayedFrame> Rig::Shown() const {
  Output().Step();
  std::vector<sim::PlayedFrame> slots = Output().Played();
  std::erase_if(slots, [](const sim::PlayedFrame& slot) { return slot.repeated; });
  return slots;
}

sim::PlayedFrame Rig::Play(const Frame& frame, const wchar_t* hints) const {
  // Has to come before the put, so that the slot is recorded together with its picture.
  Output().KeepPictures(true);
  ThrowIfFailed(renderer.Put(frame, hints));
  const std::vector<sim::PlayedFrame> shown = Shown();
  if (shown.empty()) throw ComError(E_FAIL);
  return shown.back();
}

double Rig::Stat(std::wstring_view name) const {
  return TextToDouble(renderer.Get(L"stat::" + std::wstring(name)));
}

bool Rig::WaitForFrames(int count) const {
  return WaitUntil([&] { return Stat(L"video_frames") >= count; });
}

std::vector<uint32_t> PictureNumbers(const std::vector<sim::PlayedFrame>& slots) {
  std::vector<uint32_t> numbers;
  numbers.reserve(slots.size());
  // A slot without a readable number keeps its place as UINT32_MAX, so a comparison with the
  // expected list fails.
  for (const auto& slot : slots) numbers.push_back(slot.pictureNumber.value_or(UINT32_MAX));
  return numbers;
}

std::optional<int64_t> FirstToneSample(const std::vector<sim::PlayedFrame>& slots) {
  std::vector<uint8_t> sound;
  for (const auto& slot : slots) sound.insert(sound.end(), slot.sound.begin(), slot.sound.end());
  if (sound.empty()) return std::nullopt;
  // Sound is not empty here, so there is a first slot to take the audio layout from.
  return sim::ReadToneNumber(slots.front().audio, sound, kStereo.channels);
}

}  // namespace zd::test
