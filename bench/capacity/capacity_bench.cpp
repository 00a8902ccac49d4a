// How many capture-to-playout channels run in real time without a lost frame, and the processor
// time that each takes. On 8 cores 8 channels of 1080p60 or 2 of 2160p60 must run. With fewer
// cores the bar falls in proportion, one core for each 1080p60 channel and four for each 2160p60
// one; with more it stays, because under Wine the channels' threads queue for locks that all of
// them share, the process heap's above all, and these do not grow with the cores.
//
// The machine is shared, and a pause of another program's making loses frames as surely as a slow
// channel does. So, as a time is the best of many, a number of channels runs clean when one of two
// tries loses no frame.
#include "bench/capacity/channel.h"
#include "bench/support/bench.h"
#include "foundation/sdk_frame.h"
#include "foundation/video_props.h"
#include "platform/com/apartment.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace zd::bench {
namespace {

using decklink::DisplayMode;

struct Standard {
  const char* name;
  uint32_t format;
  DisplayMode mode;
  int coresPerChannel;
  // Over a memcpy of the frame's picture, in a stream of them: the reader's copy of each picture,
  // and what each frame costs besides, which weighs more in the smaller pictures.
  double costBar;
};

constexpr Standard kStandards[] = {
    {"1080p60", eMVF_HD1080_60p, DisplayMode::Hd1080p60, 1, 5},
    {"2160p60", eMVF_4K_UHD_60p, DisplayMode::Uhd60, 4, 2.5},
};

constexpr int kCoresOfTheBar = 8;
constexpr double kFrameRate = 60;
// By then every reader and renderer has filled its queue.
constexpr int64_t kWarmUpPictures = 60;
constexpr auto kWarmUpPatience = std::chrono::seconds(20);
constexpr auto kCounted = std::chrono::seconds(3);
// A slot at either end of the count may fall outside it.
constexpr int64_t kSlotsAtTheEdges = 2;
// Beyond the bar, channels are added in steps of a quarter of it, up to twice as many.
constexpr int kStepsPerBar = 4;
constexpr int kMostBars = 2;
constexpr int kTries = 2;
// Pictures that a channel has in flight at most, in the reader's and the renderer's queues and on
// the card, while it keeps up.
constexpr int kPicturesPerChannel = 6;

// Processor time per channel and frame, at the bar's count of channels (at least two) over that at
// one.
constexpr double kLinearityBar = 1.5;

int Cores() { return static_cast<int>(std::thread::hardware_concurrency()); }

// A stream that has run for a while takes its pictures from the pool, whose blocks have been
// touched. A fresh block costs several frames' time.
void FillPool(size_t bytes, int count) {
  std::vector<ComPtr<IMFrame_I>> frames(count);
  for (auto& frame : frames) {
    ThrowIfFailed(CreateFrameBuffer(static_cast<int64_t>(bytes), frame));
    std::ranges::fill(FramePicture(frame.Get()), uint8_t{0x10});
  }
}

// Of this process, in seconds.
double ProcessorTime() {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  const auto seconds = [](const FILETIME& time) {
    return static_cast<double>(ULARGE_INTEGER{{time.dwLowDateTime, time.dwHighDateTime}}.QuadPart) /
           kTicksPerSecond;
  };
  return seconds(kernel) + seconds(user);
}

struct Trial {
  Slots slots;
  double processor = 0;  // Seconds of the whole process while the slots were counted.

  bool Clean() const { return slots.played > 0 && slots.lost == 0; }
  double PerFrame() const { return processor / static_cast<double>(slots.played); }
};

class Bench {
 public:
  explicit Bench(const Standard& standard)
      : standard_(standard),
        bar_(std::max(1, std::min(Cores(), kCoresOfTheBar) / standard.coresPerChannel)) {
    std::vector<sim::CardProfile> cards(kMostBars * bar_);
    for (size_t i = 0; i < cards.size(); ++i)
      cards[i].attributes[sim::CardProfile::PersistentId] += i;
    driver_->Install(cards, sim::Pace::RealTime);
  }

  void Run() {
    const double memcpy = Seconds(CopyOfStream(pictureBytes_));
    const Trial one = Measure(1);
    const int most = Measure(bar_).Clean() ? MostAbove(bar_) : MostBelow(bar_, one);
    const int many = std::max(2, bar_);

    const std::string name = std::string("capacity: ") + standard_.name;
    AtLeast(name + " channels in real time without a lost frame, on " + std::to_string(Cores()) +
                " cores",
            most, bar_);
    AtMost(name + " processor time per channel / memcpy of its pictures", one.PerFrame() / memcpy,
           standard_.costBar);
    AtMost(name + " processor time per channel at " + std::to_string(many) + " / at 1",
           Measure(many).PerFrame() / one.PerFrame(), kLinearityBar);
  }

 private:
  int MostAbove(int clean) {
    const int step = std::max(1, bar_ / kStepsPerBar);
    for (int count = clean + step; count <= kMostBars * bar_; count += step) {
      if (!Measure(count).Clean()) break;
      clean = count;
    }
    return clean;
  }

  int MostBelow(int failed, const Trial& one) {
    const int step = std::max(1, bar_ / kStepsPerBar);
    for (int count = failed - step; count > 1; count -= step) {
      if (Measure(count).Clean()) return count;
    }
    return one.Clean() ? 1 : 0;
  }

  // Each count is measured once.
  const Trial& Measure(int count) {
    const auto [known, fresh] = trials_.try_emplace(count);
    Trial& trial = known->second;
    for (int tries = 0; fresh && tries < kTries && !trial.Clean(); ++tries) trial = Try(count);
    return trial;
  }

  Trial Try(int count) {
    FillPool(pictureBytes_, kPicturesPerChannel * count);
    std::vector<std::unique_ptr<Channel>> channels;
    for (int card = 0; card < count; ++card) {
      channels.push_back(std::make_unique<Channel>(*driver_, card, standard_.mode));
    }
    Trial trial;
    if (WarmUp(channels)) trial = Count(channels);
    std::printf("  %s x %d: %lld slots, %lld lost, %.2f cores\n", standard_.name, count,
                static_cast<long long>(trial.slots.played),
                static_cast<long long>(trial.slots.lost),
                trial.processor / std::chrono::duration<double>(kCounted).count());
    return trial;
  }

  static bool WarmUp(const std::vector<std::unique_ptr<Channel>>& channels) {
    const auto deadline = std::chrono::steady_clock::now() + kWarmUpPatience;
    while (std::ranges::any_of(channels, [](const auto& channel) {
      return channel->Counter().Pictures() < kWarmUpPictures;
    })) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      Sleep(10);
    }
    return true;
  }

  static Trial Count(const std::vector<std::unique_ptr<Channel>>& channels) {
    for (const auto& channel : channels) channel->Counter().Start();
    const double processor = ProcessorTime();
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(kCounted);

    Trial trial;
    for (const auto& channel : channels) trial.slots += channel->Counter().Stop();
    trial.processor = ProcessorTime() - processor;
    // An output that stalls plays no slot that could be counted as lost.
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const int64_t due = std::llround(seconds * kFrameRate) - kSlotsAtTheEdges;
    trial.slots.lost += std::max<int64_t>(0, due * std::ssize(channels) - trial.slots.played);
    return trial;
  }

  const Standard& standard_;
  const size_t pictureBytes_ = PictureBytes(VideoPropsFromFormat(standard_.format));
  const int bar_;
  const ComPtr<IDeckLinkSimulator> driver_ = sim::DeckLinkDriver();
  std::map<int, Trial> trials_;
};

}  // namespace
}  // namespace zd::bench

int main() {
  using namespace zd::bench;
  const zd::ComApartment apartment;
  for (const Standard& standard : kStandards) {
    Bench(standard).Run();
  }
  return ExitCode();
}
