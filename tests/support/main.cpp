// Every test runs in the multithreaded apartment, with a HKEY_CURRENT_USER of its own.
#include <gtest/gtest.h>

#ifdef _WIN32
#include "platform/com/apartment.h"
#include "tests/support/private_registry.h"
#endif

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
#ifdef _WIN32
  const zd::ComApartment apartment;
  const zd::test::PrivateRegistry user(HKEY_CURRENT_USER);
#endif
  return RUN_ALL_TESTS();
}
