#include "framework/pull_mode.h"

#include "foundation/rounding.h"

#include <algorithm>

namespace zd {
namespace {

constexpr std::wstring_view kPutWait = L"pull_mode.put_wait";
constexpr Setting<int32_t> kOutputType{L"pull_mode.output_type", 0};
constexpr Setting<int32_t> kCyclesBeforeDisconnect{L"pull_mode.cycles_before_disconnect", 15};
constexpr Setting<int32_t> kWaitTillGetMilliseconds{L"pull_mode.wait_till_get", 200};

// Every mode above 0 waits longer for a sync reader, and waits for a first reader.
constexpr int32_t kModePacesLiveFrames = 2;  // As does every higher mode.
constexpr int32_t kModeFlagNoFirstReaderWait = 4;
constexpr int32_t kOutputTypePaced = 2;  // As is every higher type.

}  // namespace

Pacing PacingOf(const FrameTimes& times, const XMLNodeImpl& settings, const PutOptions& options) {
  const bool live = times.flags & kLiveFrame;
  int32_t mode = settings.Get(kPutWait, options.waitMode);
  if (live && settings.Get(kOutputType) >= kOutputTypePaced) mode |= kModePacesLiveFrames;
  if (live && mode < kModePacesLiveFrames) return {};

  double wait = (static_cast<double>(times.stop) - static_cast<double>(times.start)) * 2 / 3;
  if (mode > 0) {
    wait += static_cast<double>(settings.Get(kWaitTillGetMilliseconds) * kTicksPerMillisecond);
  }
  const int64_t limit = options.timeout < 0 ? INT64_MAX : options.timeout;
  const bool waitsForFirst = !live && mode > 0 && !(mode & kModeFlagNoFirstReaderWait);
  return {.patience = settings.Get(kCyclesBeforeDisconnect),
          .forReader = std::clamp<int64_t>(RoundToInt64(wait), 0, limit),
          .forFirstReader = waitsForFirst ? options.timeout : 0};
}

}  // namespace zd
