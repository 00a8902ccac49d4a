/*
 * Paints one colour into pictures by reducing it, for a given pixel format and plane, to at most
 * four bytes that repeat along the rows. PatternOf builds that unit and FillColor hands it to the
 * imaging library plane by plane. Pictures in v210 go through FillV210 instead, because their
 * samples are packed in groups and a picture may start or end inside one. FillAround calls
 * FillColor on the bars beside a rectangle, while FillPicture either calls it or blends the same
 * pattern over the old samples.
 */
#include "media/video/fill.h"

#include "foundation/rounding.h"
#include "media/video/kernels/r210.h"
#include "media/video/kernels/v210.h"
#include "media/video/results.h"
#include "platform/imaging/pixels.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace zd {
namespace {

struct Rgba {
  explicit Rgba(FillColour colour)
      : red(colour), green(colour >> 8), blue(colour >> 16), alpha(colour >> 24) {}

  uint8_t red, green, blue, alpha;
};

// The bytes that repeat along the rows of one plane.
struct Pattern {
  std::array<uint8_t, 4> bytes;
  size_t length;

  static Pattern OfWord(uint32_t word, size_t length) {
    // The cast keeps the word's memory order, so on a little-endian machine a length of 2 keeps
    // the low 16 bits.
    return {std::bit_cast<std::array<uint8_t, 4>>(word), length};
  }
  std::span<uint8_t> Bytes() { return {bytes.data(), length}; }
  imaging::Size RepeatsIn(const PlaneView& plane) const {
    // Counts units, not pixels: a YUY2 row of 1920 pixels has 3840 bytes and takes 960 repeats.
    return {plane.RowBytes() / static_cast<int>(length), plane.size.height};
  }
};

// Big-endian, at video levels.
uint32_t R210Word(uint8_t red, uint8_t green, uint8_t blue) {
  const auto level = [](uint8_t value) -> uint32_t {
    // Multiplying before dividing keeps the precision, and 0 and 255 land exactly on the black and
    // white levels.
    return kR210Black + value * (kR210White - kR210Black) / UINT8_MAX;
  };
  return __builtin_bswap32(level(red) << 20 | level(green) << 10 | level(blue));
}

// Packed formats ignore the role; in the default case 0, 1 and 2 pick Y, Cb and Cr. FillColor asks
// for kUYVY when it paints v210, since kV210 itself would end in that default case.
Pattern PatternOf(FourCC fourcc, size_t role, FillColour colour) {
  const auto [r, g, b, alpha] = Rgba(colour);
  const auto [y, cb, cr] = RgbToYCbCr601(colour);
  switch (fourcc) {
    case kRGB8: return {{b}, 1};
    case kRGB555: return Pattern::OfWord(r >> 3 << 10 | g >> 3 << 5 | b >> 3, 2);
    case kRGB565: return Pattern::OfWord(r >> 3 << 11 | g >> 2 << 5 | b >> 3, 2);
    case kRGB24: return {{b, g, r}, 3};
    case kRGB32:
    case kARGB32: return {{b, g, r, alpha}, 4};
    case kR210: return Pattern::OfWord(R210Word(r, g, b), 4);
    case kYUY2: return {{y, cb, y, cr}, 4};
    case kYVYU: return {{y, cr, y, cb}, 4};
    case kUYVY:
    case kHDYC: return {{cb, y, cr, y}, 4};
    case kNV12: return role == 0 ? Pattern{{y}, 1} : Pattern{{cb, cr}, 2};
    default: return {{std::array{y, cb, cr}[role]}, 1};
  }
}

// Sets the pixels [first, last) of a group, and keeps all ten bits of the others.
void SetV210Pixels(uint8_t* group, int first, int last, const Pattern& uyvy) {
  constexpr int kSampleBits = 10;
  constexpr uint32_t kSampleMask = (1 << kSampleBits) - 1;
  constexpr uint32_t kUsedBits = (1 << 3 * kSampleBits) - 1;

  std::array<uint32_t, 4> words;
  std::memcpy(words.data(), group, kV210GroupBytes);
  // Counting samples from the group's start keeps the order Cb, Y, Cr, Y whatever `first` is.
  // Pixel 2 owns samples 4 and 5; sample 4 lies in word 1 at bit 10 and takes byte 0, Cb.
  for (int sample = 2 * first; sample < 2 * last; ++sample) {
    const int shift = sample % 3 * kSampleBits;
    uint32_t& word = words[sample / 3];
    // Eight bits are widened to ten, so 235 becomes 940. The masks clear the old sample and the
    // two unused top bits.
    word = (word & kUsedBits & ~(kSampleMask << shift)) | uyvy.bytes[sample % 4] << 2 << shift;
  }
  std::memcpy(group, words.data(), kV210GroupBytes);
}

// With a lead of 2 and a width of 14, `end` is 16: pixels 2 to 5 of group 0 are set singly, group
// 1 is filled whole, and pixels 0 to 3 of group 2 are set singly.
void FillV210(const Picture& picture, const Pattern& uyvy) {
  const PlaneView& groups = picture.planes[0];
  const int end = picture.lead + picture.size.width;
  const int firstWhole = picture.lead > 0 ? 1 : 0;
  const int lastWhole = end / kV210GroupPixels;

  std::array<uint8_t, kV210GroupBytes> whole = {};
  SetV210Pixels(whole.data(), 0, kV210GroupPixels, uyvy);
  const PlaneView inner = groups.Crop({firstWhole, 0, lastWhole, groups.size.height});
  if (!inner.IsEmpty()) imaging::Fill(inner.rows, inner.size, whole);

  for (int y = 0; y < groups.size.height; ++y) {
    uint8_t* const row = groups.rows.Row(y);
    if (firstWhole > 0) SetV210Pixels(row, picture.lead, std::min(end, kV210GroupPixels), uyvy);
    // A picture that starts and ends inside group 0 has firstWhole 1 and lastWhole 0. Without the
    // second test its tail would also overwrite the pixels before the lead.
    if (end % kV210GroupPixels != 0 && lastWhole >= firstWhole) {
      SetV210Pixels(row + lastWhole * kV210GroupBytes, 0, end % kV210GroupPixels, uyvy);
    }
  }
}

// In these four formats a sample can be split between two bytes, so the bytewise blend in
// FillPicture would corrupt it.
bool HasByteSamples(FourCC fourcc) {
  return fourcc != kV210 && fourcc != kR210 && fourcc != kRGB565 && fourcc != kRGB555;
}

}  // namespace

YCbCr RgbToYCbCr601(FillColour colour) {
  const auto [r, g, b, alpha] = Rgba(colour);
  // The chroma weights sum to zero, so greys get 128 for both: black becomes 16, 128, 128 and
  // white 235, 128, 128.
  const auto studio = [](double value, int highest) {
    return static_cast<uint8_t>(std::clamp(RoundToInt32(value), 16, highest));
  };
  return {studio(0.257 * r + 0.504 * g + 0.098 * b + 16, 235),
          studio(-0.148 * r - 0.291 * g + 0.439 * b + 128, 240),
          studio(0.439 * r - 0.368 * g - 0.071 * b + 128, 240)};
}

void FillColor(const Picture& picture, FillColour colour) {
  if (Rect::Of(picture.size).IsEmpty()) return;
  if (picture.fourcc == kV210) return FillV210(picture, PatternOf(kUYVY, 0, colour));
  for (size_t role = 0; role < picture.planeCount; ++role) {
    const PlaneView& plane = picture.planes[role];
    Pattern pattern = PatternOf(picture.fourcc, role, colour);
    if (!plane.IsEmpty()) imaging::Fill(plane.rows, pattern.RepeatsIn(plane), pattern.Bytes());
  }
}

void FillAround(const Picture& picture, const Rect& kept, FillColour colour) {
  const auto [width, rows] = picture.size;
  // The side bars span just the rows between the top and bottom bars, so no pixel is painted
  // twice. The rectangle must lie inside the picture; where it touches an edge, the bar is empty.
  const Rect bars[] = {{0, 0, width, kept.top},
                       {0, kept.top, kept.left, kept.bottom},
                       {kept.right, kept.top, width, kept.bottom},
                       {0, kept.bottom, width, rows}};
  for (const Rect& bar : bars) {
    if (!bar.IsEmpty()) FillColor(picture.Crop(bar), colour);
  }
}

HRESULT FillPicture(const Picture& picture, FillColour colour, double opacity) {
  RETURN_HR_IF(E_INVALIDARG, picture.planeCount == 0 || !picture.planes[0].rows.data);
  const int share = RoundToInt32(opacity * imaging::kFactorOne);
  RETURN_HR_IF(S_FALSE, share < 1);
  if (share >= imaging::kFactorOne) {
    FillColor(picture, colour);
    return S_OK;
  }

  RETURN_HR_IF(E_NOTIMPL, !HasByteSamples(picture.fourcc));
  for (size_t role = 0; role < picture.planeCount; ++role) {
    const PlaneView& plane = picture.planes[role];
    Pattern addend = PatternOf(picture.fourcc, role, colour);
    // Scaling the colour beforehand leaves the library to scale the old samples and add. At an
    // opacity of 0.5 the share is 64: 235 becomes 117, an old 100 contributes 50, and the sum is
    // 167. The two weights add up to kFactorOne, so the sum fits a byte.
    for (uint8_t& byte : addend.Bytes()) byte = byte * share / imaging::kFactorOne;
    RETURN_IF_FAILED(ResultOf(imaging::MultiplyAndAdd(
        plane.rows, addend.RepeatsIn(plane), imaging::kFactorOne - share, addend.Bytes())));
  }
  return S_OK;
}

}  // namespace zd
