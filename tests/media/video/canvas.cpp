/*
 * Provides test pictures and ways to look at them. A Canvas owns the memory, fills it with a known
 * byte and attaches a picture to it; the Paint functions then write through that picture. The
 * other helpers read pixels back as bytes or luma values. Most of them go through one walk over
 * the planes that passes over the padding.
 */
#include "tests/media/video/canvas.h"

#include "media/video/kernels/v210.h"

#include <algorithm>
#include <random>

namespace zd {

// GoogleTest finds this by argument-dependent lookup, which is why it stands outside zd::test.
void PrintTo(const Rect& rect, std::ostream* out) {
  *out << rect.left << ',' << rect.top << " to " << rect.right << ',' << rect.bottom;
}

}  // namespace zd

namespace zd::test {
namespace {

template <class Byte>
Byte& LumaByte(const BasicPicture<Byte>& picture, int x, int y) {
  const auto& plane = picture.planes[0];
  // The comparison adds 1 where chroma comes first, as in UYVY: with units of two bytes, pixel 3
  // has its luma in byte 7.
  return plane.rows.Row(y)[x * plane.unitBytes + FourCCEquivalent(picture.fourcc, kUYVY)];
}

// Calls visit(byte, its column) for every byte of every plane.
template <class Byte, class Visit>
void ForEachByte(const BasicPicture<Byte>& picture, Visit visit) {
  for (const auto& plane : picture.Planes()) {
    for (int y = 0; y < plane.size.height; ++y) {
      for (int x = 0; x < plane.RowBytes(); ++x) visit(plane.rows.Row(y)[x], x);
    }
  }
}

}  // namespace

VideoProps Custom(FourCC fourcc, int width, int rows, Scan scan) {
  // RGB formats get the sign of rows turned round, so 480 rows become a height of -480, and a
  // negative argument gives a positive height. For other formats the sign is dropped.
  return {.fourcc = fourcc,
          .width = width,
          .height = IsRGB(fourcc) ? -rows : std::abs(rows),
          .rowBytes = RowBytes(fourcc, width),
          .scan = scan,
          .aspectMode = AspectMode::Stretch};
}

std::string NameOf(FourCC fourcc) {
  // The code is read as four letters. RGB formats other than kR210 are spelled out by their bit
  // depth instead.
  if (!IsRGB(fourcc) || fourcc == kR210) return {reinterpret_cast<const char*>(&fourcc), 4};
  return (fourcc == kARGB32 ? "ARGB" : "RGB") + std::to_string(BitsPerPixel(fourcc));
}

Canvas::Canvas(const VideoProps& description, uint8_t dirt, GuardedBuffer::TightEnd tight)
    : props(description), buffer_(ImageSizeFromProps(props), tight), dirt_(dirt) {
  // Fills pixels and padding alike before the picture is attached, so a later write outside the
  // pixels shows.
  std::ranges::fill(buffer_.Bytes(), dirt);
  ThrowIfFailed(image.Attach(Data(), props));
}

bool Canvas::IsPaddingUntouched() const {
  Bytes copy = Buffer();
  // Sets the pixels back to dirt in a copy, found by their offset in the buffer. Whatever still
  // differs was written into the padding, and the pixels' own values don't matter.
  ForEachByte(picture, [&](const uint8_t& byte, int) { copy[&byte - Data()] = dirt_; });
  return std::ranges::count(copy, dirt_) == std::ssize(copy);
}

Bytes PixelsOf(const ConstPicture& picture) {
  Bytes bytes;
  if (picture.fourcc != kV210) {
    ForEachByte(picture, [&](uint8_t byte, int) { bytes.push_back(byte); });
    return bytes;
  }
  // V210 packs pixels in groups, so a cropped picture may begin inside one. Rows are unpacked from
  // the group's start and the lead pixels are dropped: a lead of 2 and a width of 4 unpack 12
  // bytes and keep the last 8.
  Bytes row(2 * (picture.lead + picture.size.width));
  for (int y = 0; y < picture.size.height; ++y) {
    V210ToUyvy(picture.planes[0].rows.At(0, y), {row.data()}, {int(row.size() / 2), 1});
    bytes.insert(bytes.end(), row.begin() + 2 * picture.lead, row.end());
  }
  return bytes;
}

Bytes PixelsOf(const ConstPicture& picture, const Rect& rect) {
  return PixelsOf(picture.Crop(rect));
}

bool Repeats(const ConstPicture& picture, const Bytes& pattern) {
  // Runs on from row to row, while PaintPattern starts afresh in each row; the two agree if a row
  // holds whole patterns. The pattern must not be empty, as its size is a divisor.
  size_t next = 0;
  return std::ranges::all_of(
      PixelsOf(picture), [&](uint8_t byte) { return byte == pattern[next++ % pattern.size()]; });
}

int Luma(const ConstPicture& picture, int x, int y) { return LumaByte(picture, x, y); }

std::vector<int> LumaColumn(const ConstPicture& picture, int x) {
  std::vector<int> column(picture.size.height);
  for (int y = 0; y < picture.size.height; ++y) column[y] = Luma(picture, x, y);
  return column;
}

void PaintNoise(const Picture& picture) {
  // The default seed makes the noise the same in every run.
  std::minstd_rand random;
  ForEachByte(picture, [&](uint8_t& byte, int) { byte = static_cast<uint8_t>(random() >> 8); });
}

void PaintPattern(const Picture& picture, const Bytes& pattern) {
  ForEachByte(picture, [&](uint8_t& byte, int x) { byte = pattern[x % pattern.size()]; });
}

void PaintLuma(const Picture& picture, const std::function<int(int x, int y)>& luma) {
  // Sets chroma to neutral 128 first; the loop then replaces just the luma.
  PaintPattern(picture, {128});
  for (int y = 0; y < picture.size.height; ++y) {
    for (int x = 0; x < picture.size.width; ++x) LumaByte(picture, x, y) = luma(x, y);
  }
}

void PaintFields(const Picture& picture, int upperLuma, int lowerLuma) {
  PaintLuma(picture, [&](int, int y) { return y % 2 ? lowerLuma : upperLuma; });
}

bool LumaWithin(const ConstPicture& picture, int lowest, int highest) {
  for (int y = 0; y < picture.size.height; ++y) {
    for (int x = 0; x < picture.size.width; ++x) {
      // Both limits are allowed values, and a picture without pixels passes.
      if (Luma(picture, x, y) < lowest || Luma(picture, x, y) > highest) return false;
    }
  }
  return true;
}

}  // namespace zd::test
