// Error handling in one line: early returns, and the boundary where exceptions become results.
#pragma once

#include <windows.h>

#include <objbase.h>

#include <exception>

#define RETURN_IF_FAILED(call)                                           \
  do {                                                                   \
    if (const HRESULT failure = (call); FAILED(failure)) return failure; \
  } while (false)

#define RETURN_HR_IF(result, condition) \
  do {                                  \
    if (condition) return (result);     \
  } while (false)

#define RETURN_HR_IF_NULL(result, pointer) RETURN_HR_IF(result, !(pointer))

#define RETURN_LAST_ERROR_IF(condition) RETURN_HR_IF(::zd::LastErrorResult(), condition)

// Ends the function-try-block of every interface method that can throw:
//   HRESULT Thing::SetName(BSTR name) try {
//     ...
//   }
//   CATCH_RETURN()
#define CATCH_RETURN()                        \
  catch (...) {                               \
    return ::zd::ResultFromCaughtException(); \
  }

namespace zd {

class ComError : public std::exception {
 public:
  explicit ComError(HRESULT result) : result_(result) {}

  HRESULT Result() const { return result_; }
  const char* what() const noexcept override { return "COM error"; }

 private:
  HRESULT result_;
};

inline void ThrowIfFailed(HRESULT result) {
  if (FAILED(result)) throw ComError(result);
}

// HRESULT_FROM_WIN32 as a constant expression that evaluates its argument once.
constexpr HRESULT Win32Result(DWORD error) {
  return error == ERROR_SUCCESS ? S_OK : static_cast<HRESULT>(0x80070000 | (error & 0xFFFF));
}

// The thread's last error as a failure: E_FAIL when none is set.
HRESULT LastErrorResult();

// Only to be called while an exception is being handled.
HRESULT ResultFromCaughtException() noexcept;

}  // namespace zd
