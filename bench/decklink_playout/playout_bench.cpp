// What a frame's output step costs in the DeckLink renderer, and what memory a steady run takes.
// The cards' clocks move on with every frame shown, so no time is spent waiting for a slot.
#include "bench/support/bench.h"
#include "platform/com/apartment.h"
#include "tests/decklink/playout/rig.h"

#include <set>

namespace zd::bench {
namespace {

using namespace test;

constexpr int kWarmUpFrames = 10;
constexpr int kFrames = 200;

// Frames in the output's own format, put on the caller's thread. The card holds the frame on
// screen until the next one comes, so a ring of them lets every put lend its picture.
class Stream {
 public:
  Stream(const Client& renderer, uint32_t format, FourCC fourcc = 0)
      : renderer_(renderer), clip_(format, fourcc, AudioProps{}) {
    for (auto& frame : ring_) {
      frame = clip_(0);
      pictures_.insert(FramePicture(frame.Get()).data());
      rate_ = FrameGetAVProps(frame.Get()).video.rate;
    }
  }

  void PutOne() {
    const Frame& frame = ring_[next_ % std::size(ring_)];
    const FrameTimes times = TimesOfFrame(next_++, rate_);
    ThrowIfFailed(frame->SetTimes(&times));
    ThrowIfFailed(renderer_.Put(frame));
  }
  Work Frames(int count) {
    return [this, count] {
      for (int i = 0; i < count; ++i) PutOne();
    };
  }

  // Of the slots the card has kept; all of them when it has shown none.
  double NotLent(sim::OutputControl& output) const {
    double shown = 0;
    double lent = 0;
    for (const sim::PlayedFrame& slot : output.Played()) {
      shown += !slot.repeated;
      lent += !slot.repeated && pictures_.contains(slot.address);
    }
    return lent == 0 ? kFrames : shown - lent;
  }

 private:
  const Client& renderer_;
  const Clip clip_;
  Frame ring_[4];
  std::set<const void*> pictures_;
  double rate_ = 25;
  int64_t next_ = 0;
};

void MeasureSteadyRun(const std::string& what, const Rig& rig, Stream& stream) {
  stream.Frames(kWarmUpFrames)();
  const CoreCounts before = rig.core.Counts();
  stream.Frames(kFrames)();
  const CoreCounts after = rig.core.Counts();
  AtMost("decklink playout: " + what + ", picture blocks allocated",
         static_cast<double>(after.pictureBlocksAllocated - before.pictureBlocksAllocated), 0);
  AtMost("decklink playout: " + what + ", SDK frames copied",
         static_cast<double>(after.pictureCopies - before.pictureCopies), 0);
}

}  // namespace
}  // namespace zd::bench

int main() {
  using namespace zd;
  using namespace zd::bench;
  constexpr int kEnoughToMeasure = 50;

  const ComApartment apartment;
  const test::Rig rig(test::Settings{}, {{}, {}});
  const test::Client uhdRenderer(CLSID_ZDRendererBMD);
  ThrowIfFailed(uhdRenderer.Set(L"file.buffers", L"0"));
  ThrowIfFailed(uhdRenderer.SetDevice(1));

  Stream sd(rig.renderer, eMVF_PAL);
  Stream uhd(uhdRenderer, eMVF_4K_UHD_25p);
  MeasureSteadyRun("SD in the output's format", rig, sd);
  MeasureSteadyRun("2160p in the output's format", rig, uhd);
  AtMost("decklink playout: SD pictures not lent", sd.NotLent(rig.Output()), 0);
  AtMost("decklink playout: 2160p pictures not lent", uhd.NotLent(rig.Card(1).Output()), 0);
  AtMost("decklink playout: output step without a copy, 2160p / SD",
         Ratio(uhd.Frames(kEnoughToMeasure), sd.Frames(kEnoughToMeasure)), 1.5);

  // Converted frames go into the renderer's own buffers, which it takes once.
  Stream converted(rig.renderer, eMVF_PAL, kYUY2);
  MeasureSteadyRun("SD converted", rig, converted);
  return ExitCode();
}
