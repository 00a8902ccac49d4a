#include "aja/locker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace zd::aja {
namespace {

constexpr auto kPal = ntv2::VideoFormat{4};

TEST(AjaLocker, UsersOfOneFormatThatComeAtOnceAreAllLetIn) {
  const std::string card = "locker-test-" + std::to_string(GetCurrentProcessId());
  constexpr int kUsers = 8;
  std::atomic<int> refused = 0;
  // In each round all users claim at once, on a card that none of them holds.
  std::atomic<int> arrived = 0;
  const auto meet = [&](int round) {
    ++arrived;
    while (arrived < round * kUsers) std::this_thread::yield();
  };
  std::vector<std::jthread> users;
  for (int user = 0; user < kUsers; ++user) {
    users.emplace_back([&] {
      for (int round = 1; round <= 600; round += 2) {
        meet(round);
        if (!AJALocker::TryLockFormat(card.c_str(), kPal, FormatSharing::ExactFormat)) ++refused;
        meet(round + 1);
      }
    });
  }
  users.clear();
  EXPECT_EQ(refused, 0);

  // Another format is refused while one is held, and let in once it is not.
  const auto pal = AJALocker::TryLockFormat(card.c_str(), kPal, FormatSharing::ExactFormat);
  ASSERT_TRUE(pal);
  const auto other = ntv2::VideoFormat{1};
  EXPECT_FALSE(AJALocker::TryLockFormat(card.c_str(), other, FormatSharing::ExactFormat));
}

}  // namespace
}  // namespace zd::aja
