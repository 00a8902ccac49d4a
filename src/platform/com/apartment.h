// Keeps the calling thread in a COM apartment for a scope.
#pragma once

#include "platform/com/result.h"

namespace zd {

class ComApartment {
 public:
  explicit ComApartment(COINIT kind = COINIT_MULTITHREADED)
      : joined_(SUCCEEDED(CoInitializeEx(nullptr, kind))) {}
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  ~ComApartment() {
    if (joined_) CoUninitialize();
  }

 private:
  bool joined_;
};

}  // namespace zd
