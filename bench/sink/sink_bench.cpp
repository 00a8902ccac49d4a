// What it costs the DirectShow sink to make a frame of a picture.
#include "bench/support/bench.h"
#include "directshow/media_types/video_type_builder.h"
#include "directshow/sink/video_path.h"
#include "platform/com/apartment.h"

namespace {

using namespace zd;

double FrameOverMemcpy(FourCC code) {
  MediaType type;
  ThrowIfFailed(BuildVideoMediaType(type, {code, 3840, 2160}, FORMAT_VideoInfo));
  const StreamFormat format = DescribeStream(type);
  const std::vector<uint8_t> picture(format.pictureBytes, 1);
  const StreamSample sample{.format = format, .buffer = picture, .length = picture.size()};

  const XMLNodePtr settings = CreateNode(L"settings");
  const AudioClockMap clockMap;
  VideoPath path(*settings, clockMap);
  return bench::Ratio([&] { ThrowIfFailed(path.MakeFrame(sample, false) ? S_OK : E_FAIL); },
                      bench::Memcpy(picture.size()));
}

}  // namespace

int main() {
  const ComApartment apartment;
  bench::AtMost("frame of a UYVY sample at 2160p / memcpy", FrameOverMemcpy(kUYVY), 1.5);
  bench::AtMost("frame of an RGB32 sample at 2160p / memcpy", FrameOverMemcpy(kRGB32), 1.5);
  return bench::ExitCode();
}
