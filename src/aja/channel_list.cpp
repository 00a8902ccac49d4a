/*
 * Builds the device list for one direction by scanning the cards and opening a card interface for
 * each of their usable channels. Cards are added in the driver's order, and each new name is
 * checked against those already listed, so that order decides which entry gets a number. A card
 * whose description cannot be read is left out, while a channel whose card does not open keeps its
 * entry.
 */
#include "aja/channel_list.h"

#include "framework/unique_name.h"
#include "proptree/text_match.h"

#include <algorithm>

namespace zd::aja {
namespace {

uint32_t UsableChannels(const ntv2::DeviceInfo& device, ntv2::Direction direction) {
  const uint32_t connectors =
      direction == ntv2::Direction::Input ? device.videoInputs : device.videoOutputs;
  // A card with four channels but two inputs lists two channels for capture.
  return std::min({device.channels, connectors, ntv2::kMaxChannels});
}

void AddChannels(ntv2::INtv2Driver& driver, const ntv2::DeviceInfo& device,
                 ntv2::Direction direction, std::vector<ListedChannel>& list) {
  const auto isTaken = [&](std::wstring_view name) {
    return std::ranges::any_of(
        list, [&](const ListedChannel& other) { return EqualsInUserLocale(other.name, name); });
  };

  const uint32_t count = UsableChannels(device, direction);
  for (ntv2::Channel number = 0; number < count; ++number) {
    ListedChannel entry;
    entry.baseName = L"AJA " + FromAnsi(device.identifier);
    // Numbers count from 0 in the code and from 1 in the name. A single channel gets no number.
    if (count > 1) entry.baseName += Format(L" Ch %u", number + 1);
    entry.name = UniqueName(entry.baseName, isTaken);

    ComPtr<ntv2::INtv2Card> card;
    // Each channel has its own card interface, which its AJAChannel then owns.
    if (SUCCEEDED(driver.OpenCard(device.boardNumber, device.boardType, card.Put()))) {
      entry.channel = std::make_unique<AJAChannel>(std::move(card), device, direction, number);
    }
    list.push_back(std::move(entry));
  }
}

}  // namespace

std::vector<ListedChannel> OpenChannels(ntv2::Direction direction) {
  ComPtr<ntv2::INtv2Driver> driver;
  uint32_t cards = 0;
  if (FAILED(CoCreate(ntv2::kDriverClass, driver))) return {};
  if (FAILED(driver->Scan(ntv2::kScanBoardMask, &cards))) return {};

  std::vector<ListedChannel> list;
  for (uint32_t index = 0; index < cards; ++index) {
    ntv2::DeviceInfo device;
    if (SUCCEEDED(driver->GetDeviceInfo(index, &device))) {
      AddChannels(*driver, device, direction, list);
    }
  }
  return list;
}

}  // namespace zd::aja
