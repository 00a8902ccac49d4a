#include "aja/locker.h"

#include "aja/maps.h"
#include "foundation/text.h"

namespace zd::aja {
namespace {

// Other programs spell these names too. Format codes, rate codes and the guard share one range.
constexpr wchar_t kChannelLock[] = L"Ch";
constexpr wchar_t kFormatLock[] = L"FmtOrRate";
constexpr uint32_t kGuardGroup = 7777;
// Ours alone: the turn in which a card's format is claimed or let go of.
constexpr wchar_t kClaimTurn[] = L"Claim";
constexpr DWORD kLongestClaimMs = 1000;

std::wstring LockName(const char* card, const wchar_t* kind, uint32_t number) {
  return Format(L"_AJALock_%hs-%ws%d", card, kind, number);
}

struct CreatedEvent {
  UniqueHandle handle;
  bool existed = false;
};

CreatedEvent CreateNamed(const std::wstring& name) {
  SetLastError(ERROR_SUCCESS);
  UniqueHandle handle(CreateEventW(nullptr, FALSE, FALSE, name.c_str()));
  const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
  return {std::move(handle), existed};
}

UniqueHandle OpenNamed(const std::wstring& name) {
  return UniqueHandle(OpenEventW(SYNCHRONIZE, TRUE, name.c_str()));
}

// Claims of one card's format, and their ends, take turns in all processes: between a first
// claimant's guard and its group, or between the last holder's closing of the two, another claimant
// would find the guard without a group and be refused. A turn that a process died in passes on.
UniqueHandle ClaimTurnOf(const char* card) {
  return UniqueHandle(CreateMutexW(nullptr, FALSE, LockName(card, kClaimTurn, 0).c_str()));
}

class ClaimTurn {
 public:
  explicit ClaimTurn(HANDLE mutex) : mutex_(mutex) {
    const DWORD waited = WaitForSingleObject(mutex_, kLongestClaimMs);
    held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
  }
  ~ClaimTurn() {
    if (held_) ReleaseMutex(mutex_);
  }
  ClaimTurn(const ClaimTurn&) = delete;
  ClaimTurn& operator=(const ClaimTurn&) = delete;

  bool Held() const { return held_; }

 private:
  HANDLE mutex_;
  bool held_ = false;
};

}  // namespace

std::optional<AJALocker> AJALocker::TryLock(const char* card, ntv2::Channel channel) {
  CreatedEvent event = CreateNamed(LockName(card, kChannelLock, channel));
  if (!event.handle || event.existed) return std::nullopt;
  return AJALocker(std::move(event.handle), {}, {});
}

std::optional<AJALocker> AJALocker::TryLockFormat(const char* card, ntv2::VideoFormat format,
                                                  FormatSharing sharing) {
  const uint32_t number = sharing == FormatSharing::RateFamily
                              ? static_cast<uint32_t>(RateFamily(FrameRateOf(format)))
                              : static_cast<uint32_t>(format);
  const std::wstring groupName = LockName(card, kFormatLock, number);

  UniqueHandle turnOfCard = ClaimTurnOf(card);
  if (!turnOfCard) return std::nullopt;
  const ClaimTurn turn(turnOfCard.Get());
  if (!turn.Held()) return std::nullopt;
  CreatedEvent guard = CreateNamed(LockName(card, kFormatLock, kGuardGroup));
  if (!guard.handle) return std::nullopt;
  UniqueHandle group = guard.existed ? OpenNamed(groupName) : CreateNamed(groupName).handle;
  if (!group) return std::nullopt;
  return AJALocker(std::move(guard.handle), std::move(group), std::move(turnOfCard));
}

AJALocker& AJALocker::operator=(AJALocker&& other) noexcept {
  if (this == &other) return *this;
  Unlock();
  turn_ = std::move(other.turn_);
  group_ = std::move(other.group_);
  event_ = std::move(other.event_);
  return *this;
}

// The guard goes first: whoever found the guard without its group would be refused for nothing.
void AJALocker::Unlock() noexcept {
  if (!turn_) {
    event_.Close();
    return;
  }
  const UniqueHandle mutex = std::move(turn_);  // Closed after the turn has ended.
  const ClaimTurn turn(mutex.Get());
  event_.Close();
  group_.Close();
}

bool AJALocker::IsLockedByOther(const char* card, ntv2::Channel channel) {
  return static_cast<bool>(OpenNamed(LockName(card, kChannelLock, channel)));
}

}  // namespace zd::aja
