// The converter table on one thread, against libyuv and memcpy.
#include "bench/imaging/picture.h"
#include "bench/support/bench.h"
#include "foundation/pixel_format.h"
#include "media/video/kernels/row_converters.h"

#include <libyuv.h>

#include <algorithm>
#include <array>

namespace zd::bench {
namespace {

constexpr imaging::Size kSize = {1920, 1080};

struct Conversion {
  const char* name;
  FourCC from;
  FourCC to;
  Picture source = {RowBytes(from, kSize.width), kSize.height};
  Picture target = {RowBytes(to, kSize.width), kSize.height};

  Work Ours() {
    return [this] { FindPixelConverter(from, to)(source.View(), target.View(), kSize); };
  }

  std::string Against(const char* peer) const {
    return std::string("1080p ") + name + " / " + peer;
  }
};

// libyuv has these in BT.601 only; the matrix makes no difference to its time.
double RatioToLibyuv(Conversion c) {
  const auto convert = IsRGB(c.from) ? libyuv::ARGBToUYVY : libyuv::UYVYToARGB;
  return Ratio(c.Ours(), [&] {
    convert(c.source.Data(), c.source.Step(), c.target.Data(), c.target.Step(), kSize.width,
            kSize.height);
  });
}

// One measurement scatters by more than the two differ, so this takes the median of several.
void AgainstLibyuv(const Conversion& c) {
  std::array<double, 7> ratios;
  std::ranges::generate(ratios, [&] { return RatioToLibyuv(c); });
  std::ranges::sort(ratios);
  AtMost(c.Against("libyuv"), ratios[ratios.size() / 2], 1.0);
}

void AgainstMemcpy(Conversion c) {
  const size_t meanBytes = size_t(c.source.Step() + c.target.Step()) / 2 * kSize.height;
  AtMost(c.Against("memcpy"), Ratio(c.Ours(), Memcpy(meanBytes)), 2.5);
}

void WithoutAllocating(Conversion c) {
  AtMost(std::string(c.name) + ", allocations", Allocations(c.Ours()), 0);
}

}  // namespace
}  // namespace zd::bench

int main() {
  using namespace zd;
  using namespace zd::bench;
  AgainstLibyuv({"UYVY to BGRA", kUYVY, kRGB32});
  AgainstLibyuv({"HDYC to BGRA", kHDYC, kRGB32});
  AgainstLibyuv({"BGRA to UYVY", kRGB32, kUYVY});
  AgainstLibyuv({"BGRA to HDYC", kRGB32, kHDYC});
  AgainstMemcpy({"UYVY to v210", kUYVY, kV210});
  AgainstMemcpy({"v210 to UYVY", kV210, kUYVY});
  AgainstMemcpy({"UYVY to YUY2", kUYVY, kYUY2});
  AgainstMemcpy({"BGR to BGRA", kRGB24, kRGB32});
  AgainstMemcpy({"BGRA to BGR", kRGB32, kRGB24});
  WithoutAllocating({"v210 to BGR", kV210, kRGB24});
  return ExitCode();
}
