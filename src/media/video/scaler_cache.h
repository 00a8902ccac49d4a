// Keeps the tables of the last few scaling geometries, so that each is built once.
#pragma once

#include "media/video/results.h"

#include <array>
#include <optional>

namespace zd {

// A Scaler has a comparable Setup and `imaging::Status Configure(const Setup&)`.
template <class Scaler>
class ScalerCache {
 public:
  // The scaler is valid until the next call.
  HRESULT Find(const typename Scaler::Setup& setup, Scaler*& scaler) {
    for (Entry& entry : entries_) {
      scaler = &entry.scaler;
      RETURN_HR_IF(S_OK, entry.setup == setup);
    }
    Entry& oldest = entries_[built_++ % kEntries];
    oldest.setup.reset();
    RETURN_IF_FAILED(ResultOf(oldest.scaler.Configure(setup)));
    oldest.setup = setup;
    scaler = &oldest.scaler;
    return S_OK;
  }

 private:
  // One frame needs at most the luma and chroma of two fields and of two pictures made from them.
  static constexpr size_t kEntries = 8;

  struct Entry {
    std::optional<typename Scaler::Setup> setup;
    Scaler scaler;
  };

  std::array<Entry, kEntries> entries_;
  size_t built_ = 0;
};

}  // namespace zd
