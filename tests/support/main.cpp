// Every test runs in the multithreaded apartment, with a HKEY_CURRENT_USER of its own, and in the
// checked build with every picture guarded.
#include <gtest/gtest.h>

#ifdef _WIN32
#include "platform/com/apartment.h"
#include "tests/support/private_registry.h"
#include "tests/support/sdk_core.h"

#include <optional>
#endif

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
#ifdef _WIN32
  const zd::ComApartment apartment;
  const zd::test::PrivateRegistry user(HKEY_CURRENT_USER);
  // Keeps the core loaded, and with it guarded pictures, for tests that reach it only through the
  // module.
  std::optional<zd::test::SdkCore> core;
  if (zd::test::kGuardedPictures) core.emplace();
#endif
  return RUN_ALL_TESTS();
}
