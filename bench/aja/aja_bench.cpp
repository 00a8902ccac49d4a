// What the AJA classes add to a 1080i frame with 16 audio channels, on a card whose own transfers
// cost nothing.
#include "bench/support/bench.h"
#include "platform/com/apartment.h"
#include "tests/aja/rig/rig.h"

#include <set>

namespace zd::bench {
namespace {

using namespace test;

constexpr size_t kPictureBytes = size_t{1920} * 1080 * 2;
constexpr int kSamples = 1920;
constexpr int kWarmUpFrames = 10;

// Where the card's transfers went, in the host's memory.
class Transfers {
 public:
  explicit Transfers(sim::Ntv2CardControl& card) : card_(card) {
    card_.Watch([this](const sim::Ntv2Transferred& frame) {
      std::scoped_lock lock(lock_);
      addresses_.insert(frame.video.data());
      ++count_;
    });
  }
  ~Transfers() { card_.Watch(nullptr); }

  // Runs what leads to one transfer, and lets time pass until that has happened.
  void AwaitOne(const Work& cause, const Work& meanwhile = SwitchToThread) {
    const int64_t before = count_;
    cause();
    while (count_ == before) meanwhile();
  }
  std::set<const uint8_t*> Addresses() {
    std::scoped_lock lock(lock_);
    return addresses_;
  }

 private:
  sim::Ntv2CardControl& card_;
  SlimLock lock_;
  std::set<const uint8_t*> addresses_;
  std::atomic<int64_t> count_ = 0;
};

void MeasureSteadyRun(const std::string& what, const AjaRig& rig, const Work& oneFrame,
                      double bar) {
  for (int i = 0; i < kWarmUpFrames; ++i) oneFrame();
  const CoreCounts before = rig.core.Counts();
  AtMost("aja: " + what + ", over memcpy", Ratio(oneFrame, Memcpy(kPictureBytes)), bar);
  const CoreCounts after = rig.core.Counts();
  AtMost("aja: picture blocks allocated meanwhile",
         static_cast<double>(after.pictureBlocksAllocated - before.pictureBlocksAllocated), 0);
  AtMost("aja: frames copied meanwhile",
         static_cast<double>(after.pictureCopies - before.pictureCopies), 0);
}

// Two frames may be in flight where the warm-up happened to see one.
void FillPool(size_t bytes) {
  std::vector<ComPtr<IMFrame_I>> frames(4);
  for (auto& frame : frames) ThrowIfFailed(CreateFrameBuffer(static_cast<int64_t>(bytes), frame));
}

constexpr size_t kTransferBytes = (kPictureBytes + 4095) / 4096 * 4096;

void MeasureCapture() {
  const AjaRig rig(AjaCards{{.movesData = false}});
  Transfers transfers(rig.Card());
  Client source(CLSID_ZDLiveAJA);
  ThrowIfFailed(source.As<IZDDevice>()->SetDeviceConfig(nullptr, nullptr));
  rig.WaitUntilRunning(kIn);
  rig.Card().Step(kIn, 0);
  MeasureSteadyRun(
      "frame captured", rig, [&] { transfers.AwaitOne([&] { rig.Card().Step(kIn, 0); }); }, 1);
  source.Release();

  // The pool hands out the same blocks again.
  std::set<const uint8_t*> foreign = transfers.Addresses();
  std::vector<ComPtr<IMFrame_I>> pooled(8);
  for (auto& frame : pooled) {
    ThrowIfFailed(CreateFrameBuffer(kTransferBytes, frame));
    foreign.erase(FramePicture(frame.Get()).data());
  }
  AtMost("aja: capture buffers that are not an SDK frame's", static_cast<double>(foreign.size()),
         0);
}

void MeasurePlayout(const std::string& what, FourCC fourcc, double bar) {
  const AjaRig rig(AjaCards{{.movesData = false}});
  Transfers transfers(rig.Card());
  const Client renderer(CLSID_ZDRendererAJA);
  const auto frame = NumberedFrame({eMVF_HD1080_50i, fourcc}, 0, kSamples);
  const auto oneFrame = [&] {
    transfers.AwaitOne([&] { ThrowIfFailed(renderer.Put(frame)); },
                       [&] { rig.Card().Step(kOut, 0); });
  };
  MeasureSteadyRun(what, rig, oneFrame, bar);
  if (fourcc != kHDYC) return;

  std::set<const uint8_t*> others = transfers.Addresses();
  others.erase(FramePicture(frame.Get()).data());
  AtMost("aja: playout buffers that are not the frame's own", static_cast<double>(others.size()),
         0);
}

}  // namespace
}  // namespace zd::bench

int main() {
  using namespace zd::bench;
  const zd::ComApartment apartment;
  FillPool(kTransferBytes);
  MeasureCapture();
  MeasurePlayout("matching frame played", zd::kHDYC, 1);
  MeasurePlayout("YUY2 frame converted and played", zd::kYUY2, 3);
  return ExitCode();
}
