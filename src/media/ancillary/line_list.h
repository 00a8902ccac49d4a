// The choice of VANC lines that a text like "9, 10" makes.
#pragma once

#include <bitset>
#include <string_view>

namespace zd {

inline constexpr int kLastVancLine = 50;

class LineList {
 public:
  LineList() = default;
  // Numbers are written as in C, with anything between them. There are no ranges: "9-12" is 9 and
  // -12. A text that does not begin with a number has a first entry of 0.
  explicit LineList(std::wstring_view text);

  // An empty list selects every line.
  bool IsEmpty() const { return entries_ == 0; }
  bool IsOnlyZero() const { return entries_ == 1 && listed_[0]; }
  bool Selects(int line) const;

 private:
  size_t entries_ = 0;
  std::bitset<kLastVancLine + 1> listed_;
};

}  // namespace zd
