#include "platform/com/result.h"

#include <new>
#include <stdexcept>

namespace zd {

HRESULT LastErrorResult() {
  const DWORD error = GetLastError();
  return error == ERROR_SUCCESS ? E_FAIL : Win32Result(error);
}

HRESULT ResultFromCaughtException() noexcept {
  try {
    throw;
  } catch (const ComError& error) {
    return error.Result();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (const std::length_error&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

}  // namespace zd
