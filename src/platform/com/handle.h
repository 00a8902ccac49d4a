// The owning types of kernel handles and of memory from the COM allocator.
#pragma once

#include "platform/com/result.h"

#include <memory>
#include <utility>

namespace zd {

// Null and INVALID_HANDLE_VALUE both mean no handle.
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(HANDLE handle)
      : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  ~UniqueHandle() { Close(); }

  UniqueHandle& operator=(UniqueHandle other) noexcept {
    std::swap(handle_, other.handle_);
    return *this;
  }

  HANDLE Get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

  // Leaves the holder empty even when closing fails.
  HRESULT Close() {
    const HANDLE handle = std::exchange(handle_, nullptr);
    RETURN_LAST_ERROR_IF(handle && !CloseHandle(handle));
    return S_OK;
  }

  // Takes over a handle in place of the one held, which it must not be.
  HRESULT Assign(HANDLE handle) {
    RETURN_HR_IF(E_INVALIDARG, handle_ && handle == handle_);
    *this = UniqueHandle(handle);
    return S_OK;
  }

 private:
  HANDLE handle_ = nullptr;
};

struct CoTaskMemDeleter {
  void operator()(void* memory) const { CoTaskMemFree(memory); }
};

template <class T>
using CoTaskMemPtr = std::unique_ptr<T, CoTaskMemDeleter>;

}  // namespace zd
