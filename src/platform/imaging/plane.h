// The vocabulary of the imaging primitives: planes of 8-bit samples, sizes and results.
//
// Every primitive takes any alignment and signed steps, touches no byte outside the given size, and
// may run on several threads at once. A part of a picture is a plane that starts further in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace zd::imaging {

// Failures are negative, and leave the target untouched.
enum class Status : int32_t {
  Ok = 0,
  NullPlane = -1,
  BadSize = -2,  // An empty size, or a pixel size that the primitive does not have.
  BadStep = -3,  // Rows would overlap.
  NoMemory = -9,
  NotSupported = -9999,
};

struct Size {
  int width = 0;
  int height = 0;

  bool operator==(const Size&) const = default;
};

template <class Byte>
struct BasicPlane {
  Byte* data = nullptr;  // The first pixel of the top row.
  ptrdiff_t step = 0;    // In bytes; negative when the rows are stored bottom-up.

  Byte* Row(int y) const { return data + y * step; }

  BasicPlane At(ptrdiff_t xBytes, int y) const { return {Row(y) + xBytes, step}; }

  // Every second row, from row 0 or 1.
  BasicPlane Field(int parity) const { return {Row(parity), 2 * step}; }

  BasicPlane UpsideDown(int rows) const { return {Row(rows - 1), -step}; }

  operator BasicPlane<const uint8_t>() const
    requires(!std::is_const_v<Byte>)
  {
    return {data, step};
  }
};

using Plane = BasicPlane<uint8_t>;
using ConstPlane = BasicPlane<const uint8_t>;

// The planes of a YCbCr picture by role, wherever they lie in memory.
template <class Byte>
struct BasicYuvPlanes {
  BasicPlane<Byte> y;
  BasicPlane<Byte> cb;
  BasicPlane<Byte> cr;

  operator BasicYuvPlanes<const uint8_t>() const
    requires(!std::is_const_v<Byte>)
  {
    return {y, cb, cr};
  }
};

using YuvPlanes = BasicYuvPlanes<uint8_t>;
using ConstYuvPlanes = BasicYuvPlanes<const uint8_t>;

// Whether the plane can hold that many rows of that many bytes.
constexpr Status Check(ConstPlane plane, int64_t rowBytes, int rows) {
  if (!plane.data) return Status::NullPlane;
  if (rowBytes < 1 || rowBytes > INT32_MAX || rows < 1) return Status::BadSize;
  const bool overlap = rows > 1 && plane.step < rowBytes && plane.step > -rowBytes;
  return overlap ? Status::BadStep : Status::Ok;
}

constexpr Status Check(ConstPlane plane, Size size, int pixelBytes) {
  if (pixelBytes < 1) return Status::BadSize;
  return Check(plane, int64_t{size.width} * pixelBytes, size.height);
}

}  // namespace zd::imaging

#define RETURN_IF_BAD_STATUS(expression)                                           \
  do {                                                                             \
    if (const auto status_ = (expression); status_ != ::zd::imaging::Status::Ok) { \
      return status_;                                                              \
    }                                                                              \
  } while (false)
