// An interface pointer that several threads read and replace.
#pragma once

#include "foundation/locks.h"
#include "platform/com/com_ptr.h"

namespace zd {

// Readers get a reference of their own. A replaced object is released after the lock is left.
template <class T>
class LockedPtr {
 public:
  LockedPtr() = default;
  explicit LockedPtr(ComPtr<T> object) : object_(std::move(object)) {}
  LockedPtr(const LockedPtr& other) : object_(other.Get()) {}
  LockedPtr& operator=(const LockedPtr& other) {
    Assign(other.Get());
    return *this;
  }

  ComPtr<T> Get() const {
    std::shared_lock lock(lock_);
    return object_;
  }

  [[nodiscard]] ComPtr<T> Exchange(ComPtr<T> object) {
    std::scoped_lock lock(lock_);
    return std::exchange(object_, std::move(object));
  }
  void Assign(ComPtr<T> object) { Exchange(std::move(object)).Reset(); }
  void Reset() { Assign(nullptr); }

  template <class U>
  bool IsSameObject(const LockedPtr<U>& other) const {
    return IsEqualObject(AsUnknown(Get().Get()), AsUnknown(other.Get().Get()));
  }

 private:
  mutable SlimLock lock_;
  ComPtr<T> object_;
};

}  // namespace zd
