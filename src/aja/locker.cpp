#include "aja/locker.h"

#include "aja/maps.h"
#include "foundation/text.h"

namespace zd::aja {
namespace {

// Other programs spell these names too. Format codes, rate codes and the guard share one range.
constexpr wchar_t kChannelLock[] = L"Ch";
constexpr wchar_t kFormatLock[] = L"FmtOrRate";
constexpr uint32_t kGuardGroup = 7777;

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

}  // namespace

std::optional<AJALocker> AJALocker::TryLock(const char* card, ntv2::Channel channel) {
  CreatedEvent event = CreateNamed(LockName(card, kChannelLock, channel));
  if (!event.handle || event.existed) return std::nullopt;
  return AJALocker(std::move(event.handle), {});
}

std::optional<AJALocker> AJALocker::TryLockFormat(const char* card, ntv2::VideoFormat format,
                                                  FormatSharing sharing) {
  const uint32_t number = sharing == FormatSharing::RateFamily
                              ? static_cast<uint32_t>(RateFamily(FrameRateOf(format)))
                              : static_cast<uint32_t>(format);
  const std::wstring groupName = LockName(card, kFormatLock, number);

  CreatedEvent guard = CreateNamed(LockName(card, kFormatLock, kGuardGroup));
  if (!guard.handle) return std::nullopt;
  UniqueHandle group = guard.existed ? OpenNamed(groupName) : CreateNamed(groupName).handle;
  if (!group) return std::nullopt;
  return AJALocker(std::move(guard.handle), std::move(group));
}

bool AJALocker::IsLockedByOther(const char* card, ntv2::Channel channel) {
  return static_cast<bool>(OpenNamed(LockName(card, kChannelLock, channel)));
}

}  // namespace zd::aja
