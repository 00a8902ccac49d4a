// Keeps the users of an AJA card apart, in this process and in all others: one to a channel, and
// all on one video format. A lock is the existence of a named event, so it ends with its process.
#pragma once

#include "platform/com/handle.h"
#include "platform/ntv2/codes.h"

#include <optional>

namespace zd::aja {

// What the users of a card must have in common.
enum class FormatSharing { ExactFormat, RateFamily };

// Holding the object is holding the lock. A card is named by its identifier text. A host that
// cannot make named objects is granted every lock, and then nothing keeps its users apart.
class AJALocker {
 public:
  static std::optional<AJALocker> TryLock(const char* card, ntv2::Channel channel);
  // The first user of a card decides for all later ones, until the last of them lets go.
  static std::optional<AJALocker> TryLockFormat(const char* card, ntv2::VideoFormat format,
                                                FormatSharing sharing);
  // Also true when the one who asks holds the channel.
  static bool IsLockedByOther(const char* card, ntv2::Channel channel);

  AJALocker(AJALocker&& other) noexcept = default;
  AJALocker& operator=(AJALocker&& other) noexcept;
  ~AJALocker() { Unlock(); }

 private:
  AJALocker(UniqueHandle event, UniqueHandle group, UniqueHandle turn)
      : turn_(std::move(turn)), group_(std::move(group)), event_(std::move(event)) {}

  // A format lock is let go of in the card's turn, as it was taken.
  void Unlock() noexcept;

  UniqueHandle turn_;  // The card's claim turn, for a format lock.
  UniqueHandle group_;
  UniqueHandle event_;  // The channel's, or the guard of the card's format.
};

}  // namespace zd::aja
