// The options that change a frame on its way in or out, and how their texts are read.
#pragma once

#include "platform/imaging/orient.h"
#include "proptree/setting.h"

#include <cstdint>
#include <optional>

namespace zd {

class XMLNodeImpl;

inline constexpr Setting<int32_t> kScalingQuality{L"scaling_quality", 2};
inline constexpr TextSetting kCrop{L"crop", L""};
inline constexpr TextSetting kMirror{L"mirror", L""};
inline constexpr TextSetting kRotate{L"rotate", L""};

struct CropMargins {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  bool operator==(const CropMargins&) const = default;
};

// One to four C integers (so 010 is eight) with anything between them: all sides; the sides, then
// top and bottom; the sides, top, bottom; or left, top, right, bottom.
CropMargins ParseCropText(std::wstring_view text);

struct TransformOptions {
  CropMargins crop;
  std::optional<imaging::Reverse> mirror;
  std::optional<imaging::Turn> rotate;
};

// Either node may be null. The second decides where the first has no known value; an empty "mirror"
// is one, and means none.
TransformOptions ReadTransformOptions(const XMLNodeImpl* first,
                                      const XMLNodeImpl* second = nullptr);

}  // namespace zd
