#include "tests/aja/rig/rig.h"

#include "foundation/text.h"
#include "platform/com/handle.h"

namespace zd::test {
namespace {

void Require(bool happened) {
  if (!happened) throw ComError(kErrorTimeout);
}

}  // namespace

AjaRig::AjaRig(AjaCards cards, DWORD process) {
  for (sim::Ntv2CardProfile& card : cards) card.identifier += "-" + std::to_string(process);
  if (!cards.empty()) identifier_ = FromAnsi(cards.front().identifier);
  ThrowIfFailed(CoCreate(sim::kNtv2SimulatorClass, simulator_));
  simulator_->Install(cards, sim::Pace::Stepped);
  for (const char* call : {"Create", "Scan", "OpenCard"}) DriverLog().Mend(call);
}

std::wstring AjaRig::Name(int number) const {
  return L"AJA " + identifier_ + (number > 0 ? Format(L" Ch %d", number) : L"");
}

bool AjaRig::IsLocked(const wchar_t* lock) const {
  const std::wstring name = L"_AJALock_" + identifier_ + L"-" + lock;
  return static_cast<bool>(UniqueHandle(OpenEventW(SYNCHRONIZE, FALSE, name.c_str())));
}

void AjaRig::WaitUntilRunning(ntv2::Direction direction, ntv2::Channel channel) const {
  Require(WaitUntil(
      [&] { return Card().Ring(direction, channel).state == ntv2::CirculateState::Running; }));
}

void AjaRig::WaitForCalls(std::string_view name, int64_t count) const {
  Require(WaitUntil([&] { return Card().Log().Count(name) >= count; }));
}

void AjaRig::CaptureOne(ntv2::Channel channel) const {
  WaitUntilRunning(kIn, channel);
  Card().Step(kIn, channel, 2 - Card().Ring(kIn, channel).bufferLevel);
}

PlayoutRecorder::PlayoutRecorder(sim::Ntv2CardControl& card)
    : card_(card), journal_(std::make_shared<Journal<std::shared_ptr<Played>>>()) {
  card_.Watch([journal = journal_](const sim::Ntv2Transferred& frame) {
    if (frame.direction != kOut) return;
    journal->Add(std::make_shared<Played>(Played{frame.video.data(),
                                                 {frame.video.begin(), frame.video.end()},
                                                 {frame.audio.begin(), frame.audio.end()},
                                                 frame.timecode,
                                                 frame.timecodeFormat,
                                                 frame.bufferLevel}));
  });
}

Played PlayoutRecorder::Next(ntv2::Channel channel) {
  Require(journal_->WaitFor(next_ + 1));
  card_.Step(kOut, channel);
  return std::move(*journal_->Entries()[next_++]);
}

ComPtr<IMFrame_I> NumberedFrame(const VideoProps& video, uint32_t number, int samples,
                                const FrameTimes& times) {
  const std::vector<uint8_t> picture = sim::TestPicture(Completed(video)).Draw(number);
  const std::vector<uint8_t> sound = sim::MakeTone(kStereo, int64_t{number} * samples, samples);
  return MakeFrame({video, picture, samples > 0 ? kStereo : AudioProps{}, sound, times});
}

}  // namespace zd::test
