#include "aja/locker.h"

#include "foundation/text.h"

#include <gtest/gtest.h>
#include <sddl.h>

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

// Stands in for another user: a channel or a format of our own cannot be taken against it.
UniqueHandle Squat(const std::wstring& name, bool mutex, bool deniesAccess) {
  PSECURITY_DESCRIPTOR noOne = nullptr;
  if (deniesAccess) {
    ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:", SDDL_REVISION_1, &noOne, nullptr);
  }
  SECURITY_ATTRIBUTES attributes{sizeof attributes, noOne, FALSE};
  UniqueHandle squatter(mutex ? CreateMutexW(&attributes, FALSE, name.c_str())
                              : CreateEventW(&attributes, FALSE, FALSE, name.c_str()));
  LocalFree(noOne);
  return squatter;
}

TEST(AjaLocker, RefusesOnlyWhereAFailureShowsAnotherUser) {
  const struct {
    const wchar_t* name;  // Of what is in the way, if anything.
    bool mutex, deniesAccess;
    bool channelLocked, formatLocked;
  } cases[] = {
      {L"Ch0", false, true, false, true},           {L"Ch0", true, false, false, true},
      {L"FmtOrRate7777", false, true, true, false}, {L"FmtOrRate7777", true, false, true, false},
      {L"FmtOrRate4", false, true, true, false},    {L"Claim0", true, true, true, false},
      {L"Claim0", false, false, true, false},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(Format(L"%ws %d %d", test.name, test.mutex, test.deniesAccess));
    const std::string card = "refusal-" + std::to_string(GetCurrentProcessId());
    const auto squatter =
        Squat(Format(L"_AJALock_%hs-%ws", card.c_str(), test.name), test.mutex, test.deniesAccess);
    ASSERT_TRUE(squatter);
    EXPECT_EQ(AJALocker::TryLock(card.c_str(), 0).has_value(), test.channelLocked);
    EXPECT_EQ(AJALocker::TryLockFormat(card.c_str(), kPal, FormatSharing::ExactFormat).has_value(),
              test.formatLocked);
  }
}

// Such as a name that the system cannot hold: then nothing keeps two users apart.
TEST(AjaLocker, GrantsEveryLockWhereNoNamedObjectCanBeMade) {
  const std::string card = "no\\such-" + std::to_string(GetCurrentProcessId());
  const auto channel = AJALocker::TryLock(card.c_str(), 0);
  const auto format = AJALocker::TryLockFormat(card.c_str(), kPal, FormatSharing::ExactFormat);
  EXPECT_TRUE(channel && format);
  EXPECT_TRUE(AJALocker::TryLock(card.c_str(), 0));
  EXPECT_TRUE(
      AJALocker::TryLockFormat(card.c_str(), ntv2::VideoFormat{1}, FormatSharing::ExactFormat));
}

}  // namespace
}  // namespace zd::aja
