// Writing the out arguments that a caller may leave null.
#pragma once

#include <type_traits>

namespace zd {

template <class T>
void SetOptional(T* out, const std::type_identity_t<T>& value) {
  if (out) *out = value;
}

}  // namespace zd
