// Whole conversions against swscale, and what a frame after the first still allocates or starts.
#include "bench/imaging/picture.h"
#include "bench/support/bench.h"
#include "bench/video/scaling_jobs.h"
#include "media/video/converter_context.h"
#include "media/video/rotating_scaler.h"

#include <tlhelp32.h>

#include <set>

namespace zd::bench {
namespace {

std::set<DWORD> ThreadIds() {
  std::set<DWORD> ids;
  const UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
  // Thread32First fails unless dwSize is set.
  THREADENTRY32 thread = {.dwSize = sizeof thread};
  for (bool more = Thread32First(snapshot.Get(), &thread); more;
       more = Thread32Next(snapshot.Get(), &thread)) {
    // The snapshot holds the threads of the whole system, hence the filter on the owner.
    if (thread.th32OwnerProcessID == GetCurrentProcessId()) ids.insert(thread.th32ThreadID);
  }
  return ids;
}

// The first call may start threads and fill buffers; later ones must do neither. Allocations calls
// the work twice more and counts in the second, while a thread started in either and still running
// is counted. One allocation and one new thread would give 2 against the bar of 0.
void CheckSteadyState(const std::string& name, const Work& work) {
  work();
  const std::set<DWORD> before = ThreadIds();
  const size_t allocations = Allocations(work);
  const auto isNew = [&](DWORD id) { return !before.contains(id); };
  AtMost(name + ", allocations and new threads",
         double(allocations + std::ranges::count_if(ThreadIds(), isNew)), 0);
}

struct Conversion {
  VideoProps from;
  VideoProps to;
  // The properties must be declared first, since they size the pictures. Each picture is one row
  // of all its bytes, as only Data() is used.
  Picture source = {static_cast<int>(PictureBytes(from)), 1};
  Picture target = {static_cast<int>(PictureBytes(to)), 1};
  ConverterContext context;

  Work With(ScalingMethod method) {
    // Holds this, so the conversion must stay where it is and outlive the work. Every call uses
    // the same context, so what one sets up can serve the next.
    return [this, method] {
      ThrowIfFailed(context.Convert(source.Data(), target.Data(), from, to, method));
    };
  }
};

void CompareWithSwscale(const ScalingJob& job) {
  const auto uyvy = [](imaging::Size size) {
    return VideoProps{.fourcc = kUYVY, .width = size.width, .height = size.height};
  };
  Conversion conversion = {uyvy(job.from), uyvy(job.to)};
  const Work work = conversion.With({job.interpolation});
  const std::string name = std::string("Convert, ") + job.name;
  // The peer's time is filed under the job's name by a program that must run first. At 8 ms for
  // swscale the bar is 2 ms; without the file the quotient is NAN and the bar is missed.
  AtMost(name + " / swscale", Seconds(work) / PublishedSeconds(job.name), 0.25);
  CheckSteadyState(name, work);
}

void CheckOtherPaths() {
  const auto hd = [](FourCC fourcc) { return VideoPropsFromFormat(eMVF_HD1080_50i, fourcc); };
  const auto pal = [](FourCC fourcc) { return VideoPropsFromFormat(eMVF_PAL, fourcc); };
  const struct {
    const char* name;
    VideoProps from, to;
    int quality;
  } paths[] = {{"1080i v210 to RGB24", hd(kV210), hd(kRGB24), 2},
               {"1080i v210 to PAL, field-aware", hd(kV210), pal(kUYVY), 18},
               {"1080i RGB32 to PAL I420, field-aware", hd(kRGB32), pal(kI420), 16},
               {"PAL NV12 to 1080i RGB32", pal(kNV12), hd(kRGB32), 4}};
  for (const auto& [name, from, to, quality] : paths) {
    Conversion conversion = {from, to};
    CheckSteadyState(std::string("Convert, ") + name,
                     conversion.With(ScalingMethod::FromQuality(quality)));
  }

  Conversion turn = {hd(kUYVY), hd(kUYVY)};
  ConstImage source;
  Image target;
  ThrowIfFailed(source.Attach(turn.source.Data(), turn.from));
  ThrowIfFailed(target.Attach(turn.target.Data(), turn.to));
  // The rotator works with the pool of this conversion's context, so turn is declared before it
  // and destroyed after it.
  RotatingScaler rotator(turn.context.Pool());
  CheckSteadyState("Rotate, 1080i UYVY", [&] {
    ThrowIfFailed(rotator.ScaleRotateFrame(source, target, imaging::Turn::Left));
  });
}

}  // namespace
}  // namespace zd::bench

int main() {
  using namespace zd::bench;
  for (const ScalingJob& job : kScalingJobs) CompareWithSwscale(job);
  CheckOtherPaths();
  return ExitCode();
}
