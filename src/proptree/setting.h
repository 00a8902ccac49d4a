// A property's path and default, declared once:
//
//   inline constexpr Setting<bool> kNoCopy{L"bmd.no_copy", true};
//   inline constexpr TextSetting kProfile{L"h264_profile", L"high"};
//
//   props.Preset(kNoCopy, kProfile);
//   if (props.Get(kNoCopy)) ...
#pragma once

#include <string_view>

namespace zd {

template <class T>
struct Setting {
  std::wstring_view key;
  T fallback{};
};

using TextSetting = Setting<std::wstring_view>;

}  // namespace zd
