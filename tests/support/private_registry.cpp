#include "tests/support/private_registry.h"

#include "foundation/text.h"

namespace zd::test {

PrivateRegistry::PrivateRegistry(HKEY predefined)
    : predefined_(predefined),
      path_(Format(L"Software\\ZanduraTests\\%u-%p", GetCurrentProcessId(), predefined)) {
  // A test that crashed may have left the key behind.
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, path_.c_str());
  RegistryKey key;
  ThrowIfFailed(key.Create(HKEY_LOCAL_MACHINE, path_));
  ThrowIfFailed(Win32Result(RegOverridePredefKey(predefined_, key.Get())));
}

PrivateRegistry::~PrivateRegistry() {
  RegOverridePredefKey(predefined_, nullptr);
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, path_.c_str());
}

}  // namespace zd::test
