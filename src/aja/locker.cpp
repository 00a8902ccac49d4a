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

// A host that cannot make named objects at all still gets its locks, without handles. Only a
// failure that shows the name to be in use by someone else refuses: it is not ours to open, or it
// names an object of another kind.
bool IsTakenByOther(DWORD error) {
  return error == ERROR_ACCESS_DENIED || error == ERROR_INVALID_HANDLE;
}

struct CreatedEvent {
  UniqueHandle handle;
  bool existed = false;  // Someone holds it, and we hold it too now.
  bool refused = false;  // Someone holds it, and we cannot.
};

CreatedEvent CreateNamed(const std::wstring& name) {
  SetLastError(ERROR_SUCCESS);
  UniqueHandle handle(CreateEventW(nullptr, FALSE, FALSE, name.c_str()));
  const DWORD error = GetLastError();
  const bool refused = !handle && IsTakenByOther(error);
  return {std::move(handle), error == ERROR_ALREADY_EXISTS, refused};
}

UniqueHandle OpenNamed(const std::wstring& name) {
  return UniqueHandle(OpenEventW(SYNCHRONIZE, TRUE, name.c_str()));
}

// Claims of one card's format, and their ends, take turns in all processes: between a first
// claimant's guard and its group, or between the last holder's closing of the two, another claimant
// would find the guard without a group and be refused. A turn that a process died in passes on.
// Where no mutex can be made, claims go without turns, as they would without this mutex.
std::optional<UniqueHandle> ClaimTurnOf(const char* card) {
  SetLastError(ERROR_SUCCESS);
  UniqueHandle mutex(CreateMutexW(nullptr, FALSE, LockName(card, kClaimTurn, 0).c_str()));
  if (!mutex && IsTakenByOther(GetLastError())) return std::nullopt;
  return mutex;
}

class ClaimTurn {
 public:
  explicit ClaimTurn(HANDLE mutex) : mutex_(mutex) {
    if (!mutex_) return;
    const DWORD waited = WaitForSingleObject(mutex_, kLongestClaimMs);
    held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
  }
  ~ClaimTurn() {
    if (held_) ReleaseMutex(mutex_);
  }
  ClaimTurn(const ClaimTurn&) = delete;
  ClaimTurn& operator=(const ClaimTurn&) = delete;

  // Another claimant has kept the turn for too long.
  bool Missed() const { return mutex_ && !held_; }

 private:
  HANDLE mutex_;
  bool held_ = false;
};

}  // namespace

std::optional<AJALocker> AJALocker::TryLock(const char* card, ntv2::Channel channel) {
  CreatedEvent event = CreateNamed(LockName(card, kChannelLock, channel));
  if (event.existed || event.refused) return std::nullopt;
  return AJALocker(std::move(event.handle), {}, {});
}

std::optional<AJALocker> AJALocker::TryLockFormat(const char* card, ntv2::VideoFormat format,
                                                  FormatSharing sharing) {
  const uint32_t number = sharing == FormatSharing::RateFamily
                              ? static_cast<uint32_t>(RateFamily(FrameRateOf(format)))
                              : static_cast<uint32_t>(format);
  const std::wstring groupName = LockName(card, kFormatLock, number);

  std::optional<UniqueHandle> turnOfCard = ClaimTurnOf(card);
  if (!turnOfCard) return std::nullopt;
  const ClaimTurn turn(turnOfCard->Get());
  if (turn.Missed()) return std::nullopt;
  CreatedEvent guard = CreateNamed(LockName(card, kFormatLock, kGuardGroup));
  if (guard.refused) return std::nullopt;

  // Whoever holds the guard holds a group; only theirs may be joined.
  UniqueHandle group;
  if (guard.existed) {
    group = OpenNamed(groupName);
    if (!group) return std::nullopt;
  } else {
    CreatedEvent created = CreateNamed(groupName);
    if (created.refused) return std::nullopt;
    group = std::move(created.handle);
  }
  return AJALocker(std::move(guard.handle), std::move(group), std::move(*turnOfCard));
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
    group_.Close();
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
