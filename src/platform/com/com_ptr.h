// The owning pointer to a COM interface, or to one of our own COM classes.
#pragma once

#include "platform/com/result.h"

#include <concepts>
#include <cstddef>
#include <utility>

namespace zd {

// A class with several interfaces is an IUnknown several times over; this picks its identity.
template <class T>
IUnknown* AsUnknown(T* object) {
  if constexpr (std::convertible_to<T*, IUnknown*>) {
    return object;
  } else {
    return object ? object->Unknown() : nullptr;
  }
}

template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  // Adds a reference of its own.
  ComPtr(T* object) : object_(object) {
    if (object_) AsUnknown(object_)->AddRef();
  }
  ComPtr(const ComPtr& other) : ComPtr(other.object_) {}
  ComPtr(ComPtr&& other) noexcept : object_(other.Detach()) {}
  template <class U>
    requires(!std::same_as<U, T> && std::convertible_to<U*, T*>)
  ComPtr(ComPtr<U> other) noexcept : object_(other.Detach()) {}
  ~ComPtr() { Reset(); }

  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }

  // Takes over a reference that the caller owns.
  static ComPtr Adopt(T* object) {
    ComPtr owner;
    owner.object_ = object;
    return owner;
  }

  T* Get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }
  bool operator==(const ComPtr&) const = default;
  bool operator==(const T* other) const { return object_ == other; }

  void Reset() {
    if (T* object = Detach()) AsUnknown(object)->Release();
  }
  [[nodiscard]] T* Detach() { return std::exchange(object_, nullptr); }

  // Empties the pointer and offers it as an out argument.
  T** Put() {
    Reset();
    return &object_;
  }
  void** PutVoid() { return reinterpret_cast<void**>(Put()); }

  // Hands a new reference (or null) to a caller.
  template <class U>
  HRESULT CopyTo(U** out) const {
    RETURN_HR_IF_NULL(E_POINTER, out);
    *out = ComPtr(*this).Detach();
    return S_OK;
  }

  // Another interface of the object; empty when there is no object or it has no such interface.
  template <class Interface>
  ComPtr<Interface> As(REFIID id = __uuidof(Interface)) const;

 private:
  T* object_ = nullptr;
};

template <class Interface, class T>
ComPtr<Interface> Query(T* object, REFIID id = __uuidof(Interface)) {
  void* found = nullptr;
  if (!object || FAILED(AsUnknown(object)->QueryInterface(id, &found))) return nullptr;
  return ComPtr<Interface>::Adopt(static_cast<Interface*>(found));
}

template <class T>
template <class Interface>
ComPtr<Interface> ComPtr<T>::As(REFIID id) const {
  return Query<Interface>(object_, id);
}

// Whether two pointers lead to one COM object. Two null pointers do.
inline bool IsEqualObject(IUnknown* a, IUnknown* b) {
  return Query<IUnknown>(a) == Query<IUnknown>(b);
}

// Creates an object of a registered class.
template <class Interface>
HRESULT CoCreate(REFCLSID classId, ComPtr<Interface>& out, DWORD context = CLSCTX_INPROC_SERVER) {
  return CoCreateInstance(classId, nullptr, context, __uuidof(Interface), out.PutVoid());
}

}  // namespace zd
