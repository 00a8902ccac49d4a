/*
 * Cuts a frame's picture down to a rectangle or to every second row, and rewrites its props to
 * match. Both entry points turn their request into a Region, settle scan and aspect while the
 * props still hold the old size, and then call Narrow. Narrow points into the existing block if
 * ShareRegion allows it, and otherwise has CopyRegion fill a new one. The new size and stride are
 * stored last, because both of those read the old layout from the props.
 */
#include "sdkcore/picture_view.h"

#include "foundation/video_props.h"
#include "sdkcore/core.h"

#include <numeric>

namespace zd::core {
namespace {

// Rows are counted in the order they are stored.
struct Region {
  size_t left = 0;
  size_t firstRow = 0;
  int32_t width = 0;
  int32_t rows = 0;
  size_t rowStep = 1;
};

// How much smaller than the picture a plane is.
struct Subsampling {
  size_t x = 1;
  size_t y = 1;
};

// Planes come in stored order, each with its divisors: k420 turns 1920x1080 into chroma planes of
// 960 by 540. In kNV12 one plane holds both chroma parts in turn, so its rows are as long in bytes
// as the luma rows and only their number halves.
std::span<const Subsampling> PlanesOf(FourCC code) {
  static constexpr Subsampling kOnePlane[] = {{1, 1}};
  static constexpr Subsampling kPairedChroma[] = {{1, 1}, {1, 2}};
  static constexpr Subsampling k420[] = {{1, 1}, {2, 2}, {2, 2}};
  static constexpr Subsampling k422[] = {{1, 1}, {2, 1}, {2, 1}};
  static constexpr Subsampling k444[] = {{1, 1}, {1, 1}, {1, 1}};
  switch (code) {
    case kNV12: return kPairedChroma;
    case kYV12:
    case kI420: return k420;
    case kY422: return k422;
    case kY444: return k444;
    default: return kOnePlane;
  }
}

bool PairsPixels(FourCC code) { return !IsRGB(code) && code != kY444 && code != kIYU2; }

size_t StrideOf(const VideoProps& video) {
  return video.rowBytes ? video.rowBytes : RowBytes(video.fourcc, video.width);
}

// Of the first plane. Not for v210, whose pixels do not start at a byte.
size_t BytesOfPixels(FourCC code, size_t pixels) {
  return IsPlanar(code) ? pixels : pixels * BitsPerPixel(code) / 8;
}

// Each 32-bit word holds three 10-bit samples, and each pixel takes two samples.
void CopyV210Pixels(const uint8_t* row, const Region& region, std::span<uint8_t> target) {
  constexpr size_t kSamplesPerWord = 3;
  constexpr size_t kSampleBits = 10;
  constexpr uint32_t kSampleMask = (1 << kSampleBits) - 1;
  const auto sampleAt = [row](size_t index) {
    uint32_t word = 0;
    std::memcpy(&word, row + index / kSamplesPerWord * sizeof word, sizeof word);
    return word >> (index % kSamplesPerWord * kSampleBits) & kSampleMask;
  };

  // Pixels change their place within a word, so the row is repacked sample by sample. With left 2,
  // first is 4: word 1, shifted by 10 bits.
  const size_t first = 2 * region.left;
  // An odd width takes one more pixel, so that the last pair keeps both chroma samples: width 5
  // gives 12 samples. Target words past these become zero.
  const size_t count = 2 * static_cast<size_t>(region.width + region.width % 2);
  for (size_t offset = 0, done = 0; offset < target.size(); offset += sizeof(uint32_t)) {
    uint32_t word = 0;
    for (size_t i = 0; i < kSamplesPerWord && done < count; ++i) {
      word |= sampleAt(first + done++) << (i * kSampleBits);
    }
    std::memcpy(&target[offset], &word, sizeof word);
  }
}

void CopyPixels(FourCC code, std::span<const uint8_t> row, const Region& region, Subsampling plane,
                std::span<uint8_t> target) {
  if (code == kV210) return CopyV210Pixels(row.data(), region, target);
  const auto rest = row.subspan(BytesOfPixels(code, region.left) / plane.x);
  std::copy_n(rest.data(), std::min(rest.size(), target.size()), target.data());
}

SharedBytes CopyRegion(const FrameContent& content, const Region& region, const VideoProps& to) {
  const VideoProps& from = content.props.video;
  SharedBytes copy = TheCore().pictures.Take(PictureBytes(to));
  std::span<const uint8_t> source = content.picture.bytes;
  std::span<uint8_t> target = copy.bytes;

  for (const Subsampling plane : PlanesOf(from.fourcc)) {
    const size_t sourceStride = StrideOf(from) / plane.x;
    const size_t targetStride = StrideOf(to) / plane.x;
    // The rows of every plane alternate between the fields.
    const size_t firstRow = region.rowStep > 1 ? region.firstRow : region.firstRow / plane.y;
    for (size_t row = 0; row < region.rows / plane.y; ++row) {
      const size_t offset = (firstRow + row * region.rowStep) * sourceStride;
      CopyPixels(from.fourcc, source.subspan(offset, sourceStride), region, plane,
                 target.first(targetStride));
      target = target.subspan(targetStride);
    }
    // Skips the rows of the whole picture, while target has already moved row by row through the
    // smaller plane.
    source = source.subspan(PropsRows(from) / plane.y * sourceStride);
  }
  ++TheCore().pictureCopies;
  return copy;
}

// Readers take every row at its full length, so the block must reach beyond the last pixel.
std::optional<SharedBytes> ShareRegion(const FrameContent& content, const Region& region) {
  const VideoProps& video = content.props.video;
  // Planes would each need an offset of their own, but a span has one start. In v210 a pixel may
  // begin inside a word, so only a region at the left edge is shared.
  if (IsPlanar(video.fourcc) || (video.fourcc == kV210 && region.left != 0)) return std::nullopt;

  const std::span<uint8_t> block = *content.picture.block;
  const size_t offset = (content.picture.bytes.data() - block.data()) +
                        region.firstRow * StrideOf(video) +
                        BytesOfPixels(video.fourcc, region.left);
  // Counts full strides, though the last row needs less. The right half of a 1920x1080 picture
  // with 2 bytes a pixel starts 1920 bytes in, and so ends 1920 bytes past the picture; unless the
  // block is that much longer, the region is copied.
  const size_t size = region.rows * region.rowStep * StrideOf(video);
  if (offset + size > block.size()) return std::nullopt;
  return SharedBytes{content.picture.block, block.subspan(offset, size)};
}

void Narrow(FrameContent& content, const Region& region) {
  const VideoProps& whole = content.props.video;
  // The field of a picture with a single row has no rows and ends here, before its row numbers are
  // used.
  if (BitsPerPixel(whole.fourcc) % 4 != 0 || region.rows == 0) throw ComError(E_INVALIDARG);

  VideoProps part = whole;
  part.format = eMVF_Custom;
  part.width = region.width;
  part.height = whole.height < 0 ? -region.rows : region.rows;
  if (auto shared = ShareRegion(content, region)) {
    // For a field the stride doubles, so readers step over the rows of the other one.
    part.rowBytes = static_cast<int32_t>(region.rowStep * StrideOf(whole));
    content.picture = std::move(*shared);
  } else {
    part.rowBytes = RowBytes(part.fourcc, part.width);
    content.picture = CopyRegion(content, region, part);
  }
  content.props.video = part;
}

// The scan and the aspect would be lost with the format value that implies them.
void SpellOutFormat(VideoProps& video) {
  const VideoProps standard = VideoPropsFromFormat(video.format & kFormatIndexMask);
  if (video.scan == Scan::Auto) video.scan = standard.scan;
  if (video.rate == 0) video.rate = standard.rate;
  if (video.aspectX == 0 || video.aspectY == 0) {
    video.aspectX = standard.aspectX;
    video.aspectY = standard.aspectY;
  }
}

// Keeps the shape of a pixel. A picture without an aspect has square pixels, and so has its part.
void CropAspect(VideoProps& video, const Region& region) {
  if (video.aspectX <= 0 || video.aspectY <= 0) return;
  // Scales each side by the part's share of it: 16:9 at 1920x1080, cut to 960x1080, comes to 8:9.
  int64_t x = int64_t{video.aspectX} * region.width * PropsRows(video);
  int64_t y = int64_t{video.aspectY} * region.rows * video.width;
  const int64_t divisor = std::gcd(x, y);
  x /= divisor;
  y /= divisor;
  // Both terms must fit int16_t, so they are divided by a common factor, rounded up: 40000:30001
  // gives 2 and becomes 20000:15000. A term that would fall to zero becomes 1.
  const int64_t excess = (std::max(x, y) + INT16_MAX - 1) / INT16_MAX;
  video.aspectX = static_cast<int16_t>(std::max<int64_t>(x / excess, 1));
  video.aspectY = static_cast<int16_t>(std::max<int64_t>(y / excess, 1));
}

Scan OtherFieldFirst(Scan scan) {
  if (scan == Scan::TopFirst) return Scan::BottomFirst;
  return scan == Scan::BottomFirst ? Scan::TopFirst : scan;
}

}  // namespace

void NarrowToRectangle(FrameContent& content, const RECT& rectangle) {
  RequireDescribedPicture(content);
  VideoProps& video = content.props.video;
  const auto [left, top, right, bottom] = rectangle;
  const bool inside = left >= 0 && top >= 0 && right <= video.width && bottom <= PropsRows(video);
  if (!inside || left >= right || top >= bottom) throw ComError(E_INVALIDARG);

  const LONG topRow = IsPlanar420(video.fourcc) ? top - top % 2 : top;
  // The first stored row of a bottom-up picture is its lowest, so height 1080 and bottom 200 give
  // row 880.
  const Region region = {
      .left = static_cast<size_t>(PairsPixels(video.fourcc) ? left - left % 2 : left),
      .firstRow = static_cast<size_t>(IsBottomUp(video) ? video.height - bottom : topRow),
      .width = right - left,
      .rows = bottom - top};
  // Has to come before CropAspect, which needs the aspect filled in, and before Narrow, which
  // replaces the format.
  SpellOutFormat(video);
  CropAspect(video, region);
  // A part that starts on an odd row has the other field on top. The row after rounding counts, so
  // 4:2:0 never swaps.
  if (topRow % 2 != 0) video.scan = OtherFieldFirst(video.scan);
  Narrow(content, region);
}

void NarrowToField(FrameContent& content, FrameView field) {
  RequireDescribedPicture(content);
  VideoProps& video = content.props.video;
  const int32_t rows = PropsRows(video);
  // Read before the scan is overwritten below. A negative sign makes the first field the lower
  // one: SecondField then gives true != true and starts at row 0.
  const bool lower = (field == FrameView::SecondField) != (FormatScanSign(video) < 0);
  const int32_t topRow = lower ? 1 : 0;
  // With an odd number of rows the bottom one belongs to neither field.
  const int32_t bottomRow = topRow + 2 * (rows / 2 - 1);

  SpellOutFormat(video);
  // A field shows the whole image in half the rows, so it keeps the aspect of the whole. Where
  // none is known, the size supplies it as for square pixels: 1920x1080 gives 16:9.
  if (video.aspectX == 0 && std::max(video.width, rows) <= INT16_MAX) {
    const int32_t divisor = std::gcd(video.width, rows);
    video.aspectX = static_cast<int16_t>(video.width / divisor);
    video.aspectY = static_cast<int16_t>(rows / divisor);
  }
  video.scan = Scan::Progressive;
  // In a bottom-up picture of 1080 rows, the lower field ends at row 1079 and so starts at stored
  // row 0, the upper one at stored row 1.
  Narrow(content,
         {.firstRow = static_cast<size_t>(IsBottomUp(video) ? rows - 1 - bottomRow : topRow),
          .width = video.width,
          .rows = rows / 2,
          .rowStep = 2});
}

}  // namespace zd::core
