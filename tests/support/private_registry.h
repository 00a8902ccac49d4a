// Replaces a predefined registry key with an empty one, for this process and this scope.
#pragma once

#include "platform/com/registry_key.h"

namespace zd::test {

class PrivateRegistry {
 public:
  explicit PrivateRegistry(HKEY predefined);
  ~PrivateRegistry();

 private:
  HKEY predefined_;
  std::wstring path_;
};

}  // namespace zd::test
