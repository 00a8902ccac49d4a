#include "media/video/scratch_picture.h"

#include "foundation/pixel_format.h"

namespace zd {
namespace {

// Rows start on cache lines, so that threads never share one.
constexpr size_t kRowAlignment = 64;

constexpr size_t Aligned(size_t bytes) {
  return (bytes + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
}

}  // namespace

PlaneView ScratchPicture::ShapePlane(imaging::Size size, int unitBytes) {
  PlaneView plane = {.size = size, .unitBytes = unitBytes};
  Place({&plane, 1});
  return plane;
}

Picture ScratchPicture::ShapeLike(const ConstPicture& model, FourCC fourcc) {
  const auto [width, rows] = model.size;
  Picture picture = {fourcc, model.size};
  if (fourcc == kI422 || fourcc == kI420) {
    const PlaneView chroma = {.size = {width / 2, fourcc == kI420 ? rows / 2 : rows},
                              .unitBytes = 1,
                              .topParity = fourcc == kI420 ? model.planes[1].topParity : 0};
    picture.planes = {PlaneView{.size = model.size, .unitBytes = 1}, chroma, chroma};
    picture.planeCount = 3;
  } else {
    picture.planes[0] = {.size = model.size, .unitBytes = BitsPerPixel(fourcc) / 8};
    picture.planeCount = 1;
  }
  Place({picture.planes.data(), picture.planeCount});
  return picture;
}

void ScratchPicture::Place(std::span<PlaneView> planes) {
  size_t bytes = kRowAlignment;
  for (const PlaneView& plane : planes) bytes += Aligned(plane.RowBytes()) * plane.size.height;
  if (FAILED(block_.Alloc(bytes))) throw std::bad_alloc();

  const auto address = reinterpret_cast<uintptr_t>(block_.Data());
  uint8_t* next = block_.Data() + (Aligned(address) - address);
  for (PlaneView& plane : planes) {
    plane.rows = {next, static_cast<ptrdiff_t>(Aligned(plane.RowBytes()))};
    next = plane.rows.Row(plane.size.height);
  }
}

}  // namespace zd
