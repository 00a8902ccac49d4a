// A COM enumerator (Next, Skip, Reset, Clone) over a snapshot of a list.
#pragma once

#include "foundation/locks.h"
#include "platform/com/object.h"
#include "platform/com/out.h"

#include <algorithm>
#include <vector>

namespace zd {

template <class Interface>
Interface* NewReference(ComPtr<Interface> object) {
  return object.Detach();
}

// kHandOut makes what the caller gets of an item, and then owns.
template <class Interface, class Item, auto kHandOut>
class Enumerator : public ComObjectRoot, public Interface {
 public:
  using Interfaces = InterfaceMap<Interface, FreeThreadedMarshaler>;
  using Out = decltype(kHandOut(std::declval<Item>()));

  explicit Enumerator(std::vector<Item> items, size_t position = 0)
      : items_(std::move(items)), position_(position) {}

  STDMETHODIMP Next(ULONG count, Out* out, ULONG* fetched) override try {
    RETURN_HR_IF_NULL(E_POINTER, out);
    RETURN_HR_IF(E_INVALIDARG, count > 1 && !fetched);
    std::scoped_lock lock(lock_);
    ULONG given = 0;
    while (given < count && position_ < items_.size()) out[given++] = kHandOut(items_[position_++]);
    SetOptional(fetched, given);
    return given == count ? S_OK : S_FALSE;
  }
  CATCH_RETURN()

  STDMETHODIMP Skip(ULONG count) override {
    std::scoped_lock lock(lock_);
    const size_t wanted = position_ + count;
    position_ = std::min(wanted, items_.size());
    return position_ == wanted ? S_OK : S_FALSE;
  }

  STDMETHODIMP Reset() override {
    std::scoped_lock lock(lock_);
    position_ = 0;
    return S_OK;
  }

  STDMETHODIMP Clone(Interface** out) override try {
    std::scoped_lock lock(lock_);
    return MakeObject<Enumerator>(items_, position_).CopyTo(out);
  }
  CATCH_RETURN()

 private:
  const std::vector<Item> items_;
  SlimLock lock_;
  size_t position_;
};

}  // namespace zd
