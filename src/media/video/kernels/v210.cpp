/*
 * Packs 8-bit 4:2:2 rows into v210, unpacks them and copies v210 rows. The public functions fix
 * the byte order of the 8-bit side; Pack and Unpack then check both planes and hand the whole
 * groups of each row to the best kernel for the processor. A partial last group goes through a
 * twelve-byte buffer and the plain loops. So the 8-bit side is touched only within the row's
 * pixels, while the v210 side is read and written in whole groups.
 */
#include "media/video/kernels/v210.h"

#include "foundation/fast_copy.h"
#include "media/video/kernels/v210_kernels.h"
#include "platform/cpu/features.h"

#include <cstring>

namespace zd {
namespace {

using namespace imaging;

constexpr int kSamplesPerWord = 3;

// Of the top 8 bits of a sample within its word.
constexpr int ShiftOf(int sample) { return sample % kSamplesPerWord * 10 + 2; }

void PackGroups(const uint8_t* source, uint8_t* target, int groups, Packing packing) {
  for (; groups > 0; --groups, source += kV210GroupSamples, target += kV210GroupBytes) {
    // The words start at zero because samples are only ORed in. This leaves the two low bits of
    // each sample and the two top bits of each word at 0. Sample 4 goes into word 1, shifted by
    // 12.
    uint32_t words[4] = {};
#pragma GCC unroll 12
    for (int i = 0; i < kV210GroupSamples; ++i) {
      words[i / kSamplesPerWord] |= source[ByteOfV210Sample(i, packing)] << ShiftOf(i);
    }
    std::memcpy(target, words, sizeof words);
  }
}

void UnpackGroups(const uint8_t* source, uint8_t* target, int groups, Packing packing) {
  for (; groups > 0; --groups, source += kV210GroupBytes, target += kV210GroupSamples) {
    uint32_t words[4];
    std::memcpy(words, source, sizeof words);
#pragma GCC unroll 12
    for (int i = 0; i < kV210GroupSamples; ++i) {
      // The shift drops the two low bits and the narrowing to a byte drops the samples above.
      // Nothing is rounded: level 515 becomes 128.
      target[ByteOfV210Sample(i, packing)] = words[i / kSamplesPerWord] >> ShiftOf(i);
    }
  }
}

const V210Kernels& BestKernels() { return HasAvx2() ? kAvx2V210 : kPlainV210; }

using GroupSamples = std::array<uint8_t, kV210GroupSamples>;

constexpr GroupSamples BlackGroup(Packing packing) {
  GroupSamples black = {};
  for (int i = 0; i < kV210GroupSamples; ++i) {
    // In v210 order the odd samples are luma. The index puts each one where the given packing has
    // it.
    black[ByteOfV210Sample(i, packing)] = i % 2 ? kBlackLuma : kNeutralChroma;
  }
  return black;
}

Status Pack(ConstPlane source, Packing from, Plane target, Size size) {
  RETURN_IF_BAD_STATUS(Check(source, size, PixelBytes(from)));
  RETURN_IF_BAD_STATUS(Check(target, V210GroupBytes(size.width), size.height));
  const int groups = size.width / kV210GroupPixels;
  // A width of 1280 makes 213 groups and leaves 2 pixels, or 4 bytes. The other 8 bytes of the
  // last group stay black.
  const int restBytes = size.width % kV210GroupPixels * PixelBytes(from);
  const V210Kernels& kernels = BestKernels();
  // One black group serves all rows, since each row overwrites the same leading bytes and never
  // the black after them.
  GroupSamples rest = BlackGroup(from);
  for (int y = 0; y < size.height; ++y) {
    kernels.pack(source.Row(y), target.Row(y), groups, from);
    if (restBytes == 0) continue;
    std::memcpy(rest.data(), source.Row(y) + groups * kV210GroupSamples, restBytes);
    PackGroups(rest.data(), target.Row(y) + groups * kV210GroupBytes, 1, from);
  }
  return Status::Ok;
}

Status Unpack(ConstPlane source, Plane target, Packing to, Size size) {
  RETURN_IF_BAD_STATUS(Check(source, V210GroupBytes(size.width), size.height));
  RETURN_IF_BAD_STATUS(Check(target, size, PixelBytes(to)));
  const int groups = size.width / kV210GroupPixels;
  const int restBytes = size.width % kV210GroupPixels * PixelBytes(to);
  const V210Kernels& kernels = BestKernels();
  for (int y = 0; y < size.height; ++y) {
    kernels.unpack(source.Row(y), target.Row(y), groups, to);
    if (restBytes == 0) continue;
    // A whole group would write twelve bytes, more than the target row needs to have left, so only
    // the wanted ones are copied out of this buffer.
    GroupSamples rest;
    UnpackGroups(source.Row(y) + groups * kV210GroupBytes, rest.data(), 1, to);
    std::memcpy(target.Row(y) + groups * kV210GroupSamples, rest.data(), restBytes);
  }
  return Status::Ok;
}

}  // namespace

const V210Kernels kPlainV210 = {PackGroups, UnpackGroups};

Status PackBytesToV210(ConstPlane source, Plane target, Size size) {
  return Pack(source, Packing::Uyvy, target, size);
}

Status Yuy2ToV210(ConstPlane source, Plane target, Size size) {
  return Pack(source, Packing::Yuy2, target, size);
}

Status V210ToUyvy(ConstPlane source, Plane target, Size size) {
  return Unpack(source, target, Packing::Uyvy, size);
}

Status V210ToYuy2(ConstPlane source, Plane target, Size size) {
  return Unpack(source, target, Packing::Yuy2, size);
}

Status CopyV210Rows(ConstPlane source, Plane target, Size size) {
  // Counts whole groups: 8 pixels take two groups, or 32 bytes, so the four pixels that fill up
  // the second are copied too.
  const int64_t bytes = V210GroupBytes(size.width);
  RETURN_IF_BAD_STATUS(Check(source, bytes, size.height));
  RETURN_IF_BAD_STATUS(Check(target, bytes, size.height));
  for (int y = 0; y < size.height; ++y) FastCopyAligned(target.Row(y), source.Row(y), bytes);
  return Status::Ok;
}

}  // namespace zd
