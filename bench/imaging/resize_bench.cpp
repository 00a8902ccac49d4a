// One plane resized on one thread, against swscale and zimg with the same filter.
#include "bench/imaging/swscale.h"
#include "platform/imaging/resizer.h"

#include <zimg.h>

#include <memory>

namespace zd::bench {
namespace {

using imaging::Interpolation;
using imaging::Size;

struct Job {
  const char* name;
  Size from;
  Size to;
  Interpolation interpolation;
  int swscaleFilter;
  zimg_resample_filter_e zimgFilter;
  // The sizes must be declared above the pictures, whose initialisers read them. A grey pixel is
  // one byte, so the width is also the step: 1920 bytes are 30 blocks of 64, which keeps each row
  // aligned.
  Picture source = {from.width, from.height};
  Picture target = {to.width, to.height};
};

zimg_image_format GreyFormat(Size size) {
  zimg_image_format format;
  zimg_image_format_default(&format, ZIMG_API_VERSION);
  format.width = size.width;
  format.height = size.height;
  format.pixel_type = ZIMG_PIXEL_BYTE;
  return format;
}

Work Zimg(Job& job) {
  zimg_graph_builder_params params;
  zimg_graph_builder_params_default(&params, ZIMG_API_VERSION);
  params.resample_filter = job.zimgFilter;
  const zimg_image_format from = GreyFormat(job.from), to = GreyFormat(job.to);
  // std::function needs a callable that can be copied, so a shared pointer holds the graph and
  // copies of the work use the same one.
  const std::shared_ptr<zimg_filter_graph> graph(zimg_filter_graph_build(&from, &to, &params),
                                                 zimg_filter_graph_free);
  size_t scratchBytes = 0;
  Require(graph && !zimg_filter_graph_get_tmp_size(graph.get(), &scratchBytes), "zimg's set-up");
  // The scratch memory belongs to the work, and mutable lets its non-const Data() be called. The
  // job is only referred to, so it must outlive the work.
  return [&job, graph, scratch = Picture(static_cast<int>(scratchBytes), 1)]() mutable {
    const zimg_image_buffer_const source = {
        ZIMG_API_VERSION, {{job.source.Data(), job.source.Step(), ZIMG_BUFFER_MAX}}};
    // ZIMG_BUFFER_MAX says that the buffer holds the whole plane and not a ring of some rows.
    const zimg_image_buffer target = {ZIMG_API_VERSION,
                                      {{job.target.Data(), job.target.Step(), ZIMG_BUFFER_MAX}}};
    Require(!zimg_filter_graph_process(graph.get(), &source, &target, scratch.Data(), nullptr,
                                       nullptr, nullptr, nullptr),
            "zimg_filter_graph_process");
  };
}

// Taken by value: the works refer to the pictures of this copy, so all three read and write the
// same memory.
void Compare(Job job) {
  imaging::Resizer resizer;
  const Work ours = [&] {
    // Configure runs in each timed call, while the peers are set up once before the timing. The
    // allocation bar of 0 thus covers configuring again with the same settings.
    resizer.Configure({job.from, job.to, 1, job.interpolation});
    Require(resizer.Run(job.source.View(), job.target.View()) == imaging::Status::Ok, "Resizer");
  };
  const std::string name = std::string("one plane, ") + job.name;
  const Work swscale =
      Swscale(job.source, job.from, job.target, job.to, AV_PIX_FMT_GRAY8, job.swscaleFilter);
  AtMost(name + " / swscale", Ratio(ours, swscale), 1.0);
  AtMost(name + " / zimg", Ratio(ours, Zimg(job)), 1.5);
  AtMost(name + ", allocations", Allocations(ours), 0);
}

}  // namespace
}  // namespace zd::bench

int main() {
  using namespace zd::bench;
  constexpr Size k720 = {1280, 720}, k1080 = {1920, 1080}, k2160 = {3840, 2160};
  Compare({"1080 to 720 linear", k1080, k720, Interpolation::Linear, SWS_BILINEAR,
           ZIMG_RESIZE_BILINEAR});
  Compare(
      {"1080 to 720 cubic", k1080, k720, Interpolation::Cubic, SWS_BICUBIC, ZIMG_RESIZE_BICUBIC});
  Compare({"2160 to 1080 Lanczos", k2160, k1080, Interpolation::Lanczos, SWS_LANCZOS,
           ZIMG_RESIZE_LANCZOS});
  return ExitCode();
}
