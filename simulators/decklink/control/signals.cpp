#include "simulators/decklink/control/signals.h"

#include <bit>
#include <cmath>
#include <string_view>

namespace zd::sim {
namespace {

constexpr uint32_t kFirstHour = 10;
constexpr uint32_t kHighestCountedRate = 30;

// Each command twice, as is the custom: roll up two rows, carriage return, start of the last row.
constexpr std::string_view kCaption =
    "\x14\x25\x14\x25\x14\x2D\x14\x2D\x14\x70\x14\x70"
    "SIMULATED CARD TEST SIGNAL";

uint8_t WithOddParity(char character) {
  const auto byte = static_cast<uint8_t>(character);
  return std::popcount(byte) % 2 ? byte : byte | 0x80;
}

// The first two labels of every minute but each tenth are not used.
uint32_t WithDroppedLabels(uint32_t count) {
  constexpr uint32_t kMinute = 60 * 30 - 2;
  constexpr uint32_t kTenMinutes = 10 * kMinute + 2;
  const uint32_t rest = count % kTenMinutes;
  return count + 2 * (9 * (count / kTenMinutes) + (rest < 2 ? 0 : (rest - 2) / kMinute));
}

}  // namespace

CardTimecode SignalTimecode(const VideoProps& format, uint32_t number) {
  auto rate = static_cast<uint32_t>(std::lround(format.rate));
  const bool fractional = rate != format.rate;
  if (rate > kHighestCountedRate) {
    rate /= 2;
    number /= 2;
  }
  const bool drop = fractional && rate == kHighestCountedRate;
  if (drop) number = WithDroppedLabels(number);

  const uint32_t seconds = number / rate;
  return {static_cast<uint8_t>((kFirstHour + seconds / 3600) % 24),
          static_cast<uint8_t>(seconds / 60 % 60), static_cast<uint8_t>(seconds % 60),
          static_cast<uint8_t>(number % rate), drop ? decklink::kCardDropFrame : 0};
}

std::array<uint8_t, 2> SignalCaptions(uint32_t number) {
  const size_t at = number % (kCaption.size() / 2) * 2;
  return {WithOddParity(kCaption[at]), WithOddParity(kCaption[at + 1])};
}

}  // namespace zd::sim
