// The vertical scaler that knows about fields: for each target row, a few weighted source rows.
#pragma once

#include "platform/imaging/plane.h"

#include <array>
#include <vector>

namespace zd {

// Which source rows a target row may be made from.
enum class FieldMode {
  BothFields,  // Those of its own field.
  UpperField,
  LowerField,
  Progressive,  // Any.
};

// The weights of a row sum to 255, not 256, so a mix of two or three rows is slightly darker.
class VerticalFilter {
 public:
  static constexpr int kMaxTaps = 12;

  struct Setup {
    int sourceRows = 0;
    int targetRows = 0;
    FieldMode mode = FieldMode::Progressive;
    // Above 0 the width of a Gaussian, 0 a tent, below 0 the nearest row.
    double strength = 0;
    bool swapFields = false;  // With BothFields, a row is made from the other field.

    bool operator==(const Setup&) const = default;
  };

  struct Tap {
    int row = 0;
    uint8_t weight = 0;
  };

  struct Taps {
    int count = 0;
    std::array<Tap, kMaxTaps> taps;
  };

  imaging::Status Configure(const Setup& setup);

  const Taps& TapsOf(int targetRow) const { return rows_[targetRow]; }

  // Writes exactly that many bytes. May run on several threads at once.
  void MixRows(int targetRow, imaging::ConstPlane source, uint8_t* target, size_t bytes) const;

 private:
  std::vector<Taps> rows_;
};

}  // namespace zd
