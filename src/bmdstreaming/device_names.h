// Lists the attached streaming devices, which the driver reports only through notifications.
#pragma once

#include <string>
#include <vector>

namespace zd::streaming {

struct ListedDevice {
  std::wstring name;   // Unique in the list.
  size_t arrival = 0;  // Its place in the order of arrival, by which it is found again.
};

// Takes up to 200 ms. Empty without a driver.
std::vector<ListedDevice> ListDevices();

}  // namespace zd::streaming
