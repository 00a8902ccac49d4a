// Times swscale for the converter's benchmark, which runs as a Windows program after this one.
#include "bench/imaging/swscale.h"
#include "bench/video/scaling_jobs.h"

int main() {
  using namespace zd::bench;
  for (const auto& [name, from, to, interpolation] : kScalingJobs) {
    Picture source(2 * from.width, from.height);
    Picture target(2 * to.width, to.height);
    const int filter =
        interpolation == zd::imaging::Interpolation::Lanczos ? SWS_LANCZOS : SWS_BICUBIC;
    PublishSeconds(name, Seconds(Swscale(source, from, target, to, AV_PIX_FMT_UYVY422, filter)));
  }
}
