// The card channels that the two AJA classes list as their devices.
#pragma once

#include "aja/channel.h"

#include <memory>
#include <string>
#include <vector>

namespace zd::aja {

struct ListedChannel {
  std::wstring name;      // Unique in the list.
  std::wstring baseName;  // Without the number that makes it so.
  // Null when the card could not be opened.
  std::unique_ptr<AJAChannel> channel;
};

// Opens every channel that has a connector of that direction. Empty without a driver.
std::vector<ListedChannel> OpenChannels(ntv2::Direction direction);

}  // namespace zd::aja
