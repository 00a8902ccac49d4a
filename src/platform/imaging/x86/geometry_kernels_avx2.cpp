// The resizing, mirroring and turning kernels in AVX2.
#include "platform/cpu/avx2.h"
#include "platform/imaging/kernels.h"

#include <algorithm>
#include <cstring>

namespace zd::imaging {
namespace {

using namespace avx2;

// 32 weighted sums of 32 bits, started at the rounding term.
struct Sums {
  __m256i part[4];

  ZD_AVX2 Sums() {
    const __m256i half = _mm256_set1_epi32(kWeightOne / 2);
    part[0] = part[1] = part[2] = part[3] = half;
  }

  ZD_AVX2 void Add(int i, __m256i samplePairs, __m256i weightPairs) {
    part[i] = _mm256_add_epi32(part[i], _mm256_madd_epi16(samplePairs, weightPairs));
  }

  ZD_AVX2 __m256i Words(int i) const {
    return _mm256_packs_epi32(_mm256_srai_epi32(part[i], kWeightBits),
                              _mm256_srai_epi32(part[i + 1], kWeightBits));
  }

  // In each lane, four bytes from each part.
  ZD_AVX2 __m256i Bytes() const { return _mm256_packus_epi16(Words(0), Words(2)); }
};

ZD_AVX2 inline void AddRows(Sums& sums, __m256i upper, __m256i lower, __m256i weightPairs) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i low = _mm256_unpacklo_epi8(upper, lower);
  const __m256i high = _mm256_unpackhi_epi8(upper, lower);
  sums.Add(0, _mm256_unpacklo_epi8(low, zero), weightPairs);
  sums.Add(1, _mm256_unpackhi_epi8(low, zero), weightPairs);
  sums.Add(2, _mm256_unpacklo_epi8(high, zero), weightPairs);
  sums.Add(3, _mm256_unpackhi_epi8(high, zero), weightPairs);
}

ZD_AVX2 void FilterColumns(ConstPlane source, std::span<const int16_t> weights, uint8_t* target,
                           int bytes) {
  if (bytes < kVectorBytes) return kPlainGeometry.filterColumns(source, weights, target, bytes);
  for (int next = 0; next < bytes; next += kVectorBytes) {
    const int x = std::min(next, bytes - kVectorBytes);  // The last block overlaps its neighbour.
    Sums sums;
    ptrdiff_t at = x;
    size_t tap = 0;
    for (; tap + 2 <= weights.size(); tap += 2, at += 2 * source.step) {
      AddRows(sums, Load(source.data + at), Load(source.data + at + source.step),
              _mm256_broadcastd_epi32(_mm_loadu_si32(&weights[tap])));
    }
    if (tap < weights.size()) {
      AddRows(sums, Load(source.data + at), _mm256_setzero_si256(),
              _mm256_set1_epi16(weights[tap]));
    }
    Store(target + x, sums.Bytes());
  }
}

// Fetches a pair of taps for each sample of a group out of the group's two windows.
struct WindowReader {
  const uint8_t* low;
  const uint8_t* high;
  __m256i picks;

  ZD_AVX2 WindowReader(const uint8_t* row, const RowFilter& filter, size_t group)
      : low(row + filter.windows[group][0]),
        high(row + filter.windows[group][1]),
        picks(Load(filter.groups[group].picks.data())) {}

  ZD_AVX2 __m256i Taps(ptrdiff_t offset) const {
    return _mm256_shuffle_epi8(LoadLanes(low + offset, high + offset), picks);
  }
};

// The same for samples too far apart for windows. Four channels always fit them, so both taps of a
// pair lie within the four bytes gathered.
struct GatherReader {
  const uint8_t* row;
  __m256i first;
  __m256i picks;

  ZD_AVX2 GatherReader(const uint8_t* source, const RowFilter& filter, size_t group)
      : row(source), first(Load(filter.groups[group].first.data())) {
    constexpr LaneShuffle kFirstTapTwice =
        MakeShuffle([](int i) { return i % 2 ? kZero : i / 4 * 4; });
    picks = _mm256_add_epi8(ForBothLanes(kFirstTapTwice), _mm256_set1_epi32(filter.channels << 16));
  }

  ZD_AVX2 __m256i Taps(ptrdiff_t offset) const {
    const auto* base = reinterpret_cast<const int*>(row + offset);
    return _mm256_shuffle_epi8(_mm256_i32gather_epi32(base, first, 1), picks);
  }
};

// A kPairs of 0 takes the count from the filter; the others let the compiler unroll.
template <class Reader, int kPairs>
ZD_AVX2 void FilterRowWith(const uint8_t* source, const RowFilter& filter, uint8_t* target) {
  static_assert(RowFilter::kBlock == kVectorBytes);
  const int pairs = kPairs ? kPairs : filter.pairs;
  const ptrdiff_t pairStep = 2 * filter.channels;
  const int samples = filter.samples;
  const RowFilter::PairWeights* weights = filter.weights.data();
  size_t group = 0;
  for (int x = 0; x < samples; x += kVectorBytes) {
    Sums sums;
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i) {
      const Reader reader(source, filter, group++);
#pragma GCC unroll 6
      for (int pair = 0; pair < pairs; ++pair) {
        sums.Add(i, reader.Taps(pair * pairStep), Load(weights++));
      }
    }
    const __m256i bytes =
        _mm256_permutevar8x32_epi32(sums.Bytes(), _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
    if (x + kVectorBytes <= samples) {
      Store(target + x, bytes);
    } else {
      uint8_t last[kVectorBytes];
      Store(last, bytes);
      std::memcpy(target + x, last, samples - x);
    }
  }
}

void FilterRow(const uint8_t* source, const RowFilter& filter, uint8_t* target) {
  constexpr std::array kByPairs = {
      FilterRowWith<WindowReader, 0>, FilterRowWith<WindowReader, 1>,
      FilterRowWith<WindowReader, 2>, FilterRowWith<WindowReader, 3>,
      FilterRowWith<WindowReader, 4>, FilterRowWith<WindowReader, 5>,
      FilterRowWith<WindowReader, 6>,
  };
  if (!filter.fitsWindows) return FilterRowWith<GatherReader, 0>(source, filter, target);
  kByPairs[filter.pairs < std::ssize(kByPairs) ? filter.pairs : 0](source, filter, target);
}

ZD_AVX2 __m256i Reversed(const uint8_t* pixels, __m256i withinLanes) {
  return _mm256_shuffle_epi8(LoadLanes(pixels + kLaneBytes, pixels), withinLanes);
}

ZD_AVX2 void ReverseInPlace(uint8_t* row, int pixels, int pixelBytes) {
  if (kLaneBytes % pixelBytes == 0) {
    // With a pixel size that is a power of two, this flips the pixel's bits of each byte's index.
    constexpr LaneShuffle kIdentity = MakeShuffle([](int i) { return i; });
    const __m256i withinLanes = _mm256_xor_si256(
        ForBothLanes(kIdentity), _mm256_set1_epi8(static_cast<char>(kLaneBytes - pixelBytes)));
    const int perVector = kVectorBytes / pixelBytes;
    for (; pixels >= 2 * perVector; pixels -= 2 * perVector, row += kVectorBytes) {
      uint8_t* last = row + (pixels - perVector) * pixelBytes;
      const __m256i first = Reversed(row, withinLanes);
      Store(row, Reversed(last, withinLanes));
      Store(last, first);
    }
  }
  kPlainGeometry.reverseInPlace(row, pixels, pixelBytes);
}

template <int kBytes>
ZD_AVX2 void WeavePixels(__m256i a, __m256i b, __m256i& low, __m256i& high) {
  if constexpr (kBytes == 1) {
    low = _mm256_unpacklo_epi8(a, b);
    high = _mm256_unpackhi_epi8(a, b);
  } else {
    low = _mm256_unpacklo_epi32(a, b);
    high = _mm256_unpackhi_epi32(a, b);
  }
}

// Transposes two squares, one above the other and each a lane wide. Weaving the upper half of a
// square's rows with the lower half, once for each bit of the row number, transposes it.
template <int kBytes>
ZD_AVX2 inline void TransposeTile(ConstPlane source, Plane target) {
  constexpr int kSide = kLaneBytes / kBytes;
  __m256i rows[kSide];
#pragma GCC unroll 16
  for (int i = 0; i < kSide; ++i) rows[i] = LoadLanes(source.Row(i), source.Row(i + kSide));
#pragma GCC unroll 4
  for (int bit = 1; bit < kSide; bit *= 2) {
    __m256i woven[kSide];
#pragma GCC unroll 8
    for (int i = 0; i < kSide / 2; ++i) {
      WeavePixels<kBytes>(rows[i], rows[i + kSide / 2], woven[2 * i], woven[2 * i + 1]);
    }
#pragma GCC unroll 16
    for (int i = 0; i < kSide; ++i) rows[i] = woven[i];
  }
#pragma GCC unroll 16
  for (int i = 0; i < kSide; ++i) Store(target.Row(i), rows[i]);
}

template <int kBytes>
ZD_AVX2 void TransposeInTiles(ConstPlane source, Size size, Plane target) {
  constexpr Size kTile = {kLaneBytes / kBytes, kVectorBytes / kBytes};
  constexpr int kStripRows = 64;  // Whole cache lines of the target.
  if (size.width < kTile.width || size.height < kTile.height) {
    return kPlainGeometry.transpose(source, size, target, kBytes);
  }
  for (int strip = 0; strip < size.height; strip += kStripRows) {
    for (int left = 0; left < size.width; left += kTile.width) {
      for (int top = strip; top < std::min(strip + kStripRows, size.height); top += kTile.height) {
        // Tiles at the edges overlap their neighbours.
        const int x = std::min(left, size.width - kTile.width);
        const int y = std::min(top, size.height - kTile.height);
        TransposeTile<kBytes>(source.At(x * kBytes, y), target.At(y * kBytes, x));
      }
    }
  }
}

void Transpose(ConstPlane source, Size sourceSize, Plane target, int pixelBytes) {
  switch (pixelBytes) {
    case 1: return TransposeInTiles<1>(source, sourceSize, target);
    case 4: return TransposeInTiles<4>(source, sourceSize, target);
    default: return kPlainGeometry.transpose(source, sourceSize, target, pixelBytes);
  }
}

}  // namespace

const GeometryKernels kAvx2Geometry = {FilterColumns, FilterRow, ReverseInPlace, Transpose};

}  // namespace zd::imaging
