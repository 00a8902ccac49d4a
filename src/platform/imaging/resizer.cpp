/*
 * Checks a resize setup, builds its tables once and then runs them over frames. Configure must
 * succeed before Run or RunBand, which only read the tables. Each band writes its own target rows
 * and its own stretch of scratch, which is what lets bands run side by side. Configure replaces
 * all that state, so it must not overlap with a run.
 */
#include "platform/imaging/resizer.h"

#include "platform/imaging/kernels.h"

#include <cstring>
#include <new>

namespace zd::imaging {
namespace {

constexpr int kMaxChannels = 4;
constexpr int kMaxLength = 1 << 20;  // Keeps every sample index far inside 32 bits.
constexpr size_t kCacheLine = 64;

bool IsUsable(Size size) {
  return size.width >= 1 && size.width <= kMaxLength && size.height >= 1 &&
         size.height <= kMaxLength;
}

bool IsKnown(Interpolation interpolation) {
  switch (interpolation) {
    using enum Interpolation;
    case Nearest:
    case Linear:
    case Cubic:
    case CubicSoft:
    case CubicCrisp:
    case CubicSharp:
    case Area:
    case Lanczos: return true;
  }
  return false;
}

}  // namespace

Status Resizer::Configure(const Setup& setup) try {
  const bool usable = IsUsable(setup.source) && IsUsable(setup.target) && setup.channels >= 1 &&
                      setup.channels <= kMaxChannels && setup.bands >= 1;
  // `usable` is tested first because an empty setup equals the cleared one and must not pass as
  // configured.
  if (usable && setup == setup_) return Status::Ok;
  // Cleared before building and set again as Build's last step, so running out of memory halfway
  // leaves empty sizes, which RunBand refuses.
  setup_ = {};
  if (!usable) return Status::BadSize;
  if (!IsKnown(setup.interpolation)) return Status::NotSupported;
  Build(setup);
  return Status::Ok;
} catch (const std::bad_alloc&) {
  return Status::NoMemory;
}

void Resizer::Build(const Setup& setup) {
  vertical_ = MakeAxisFilter(setup.source.height, setup.target.height, setup.interpolation);
  horizontal_ = MakeRowFilter(
      MakeAxisFilter(setup.source.width, setup.target.width, setup.interpolation), setup.channels);
  // The extra cache line keeps neighbouring bands from sharing one.
  const size_t rowBytes = size_t(setup.source.width) * setup.channels + RowFilter::kSlack;
  // Rows of 100 three-byte pixels need 332 bytes with the slack and get 448.
  scratchStep_ = (rowBytes / kCacheLine + 2) * kCacheLine;
  scratch_.resize(scratchStep_ * setup.bands);
  setup_ = setup;
}

Status Resizer::Run(ConstPlane source, Plane target) {
  for (int band = 0; band < setup_.bands; ++band) {
    RETURN_IF_BAD_STATUS(RunBand(source, target, band));
  }
  return Status::Ok;
}

// Each target row is made on its own: down the columns into a source-wide row, then along that.
Status Resizer::RunBand(ConstPlane source, Plane target, int band) {
  RETURN_IF_BAD_STATUS(Check(source, setup_.source, setup_.channels));
  RETURN_IF_BAD_STATUS(Check(target, setup_.target, setup_.channels));
  if (band < 0 || band >= setup_.bands) return Status::BadSize;

  const GeometryKernels& kernels = BestGeometryKernels();
  const bool sameWidth = setup_.source.width == setup_.target.width;
  const int sourceBytes = setup_.source.width * setup_.channels;
  // Ten rows in three bands start at 0, 3 and 6 and end at 10. With more bands than rows, some
  // bands are empty and still return Ok.
  const auto startOf = [&](int64_t i) { return int(setup_.target.height * i / setup_.bands); };
  for (int y = startOf(band), end = startOf(band + 1); y < end; ++y) {
    const ConstPlane rows = source.At(0, vertical_.first[y]);
    uint8_t* mixed = sameWidth ? target.Row(y) : &scratch_[scratchStep_ * band];
    // A single tap carries the whole weight, so the row is a plain copy. It still goes through
    // scratch when the width changes, since filterRow may read kSlack bytes past its row, which
    // the caller's source need not have.
    if (vertical_.taps == 1) {
      std::memcpy(mixed, rows.data, sourceBytes);
    } else {
      kernels.filterColumns(rows, {vertical_.WeightsAt(y), size_t(vertical_.taps)}, mixed,
                            sourceBytes);
    }
    if (!sameWidth) kernels.filterRow(mixed, horizontal_, target.Row(y));
  }
  return Status::Ok;
}

}  // namespace zd::imaging
