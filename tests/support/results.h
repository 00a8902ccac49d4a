// Checks of an exact HRESULT, which print it in hexadecimal.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

namespace zd::test {

inline testing::AssertionResult IsResult(const char* call, const char*, HRESULT actual,
                                         HRESULT expected) {
  if (actual == expected) return testing::AssertionSuccess();
  return testing::AssertionFailure(testing::Message() << call << " answered 0x" << std::hex
                                                      << actual << " instead of 0x" << expected);
}

}  // namespace zd::test

#define EXPECT_HR(call, expected) EXPECT_PRED_FORMAT2(::zd::test::IsResult, call, expected)
#define ASSERT_HR(call, expected) ASSERT_PRED_FORMAT2(::zd::test::IsResult, call, expected)
#define EXPECT_OK(call) EXPECT_HR(call, S_OK)
#define ASSERT_OK(call) ASSERT_HR(call, S_OK)
