// A system that has no capture devices but those that the test plugs in, on a stepped clock.
#pragma once

#include "directshow/toolkit/pins.h"
#include "simulators/directshow/control/simulator.h"
#include "tests/support/private_registry.h"
#include "tests/support/results.h"

#include <set>

namespace zd::test {

using namespace sim::dshow;

using Names = std::vector<std::wstring>;
using NameSet = std::multiset<std::wstring>;

class SimulatedDevices : public testing::Test {
 protected:
  SimulatedDevices();

  Device& Plug(DeviceProfile profile) { return simulator_->Plug(std::move(profile)); }

  // The system's imaging component looks for its coders below HKEY_CLASSES_ROOT, which is private
  // here: this copies their registration from the machine's classes, for the JPEGs of a camera.
  static void ShareImagingComponent();

  ComPtr<IDirectShowSimulator> simulator_;

 private:
  PrivateRegistry classes_{HKEY_CLASSES_ROOT};
};

// A camera behind a crossbar with two composite lines, an S-Video line and an audio line.
DeviceProfile AnalogCard(std::wstring name);

NameSet FilterNames(IFilterGraph* graph);

}  // namespace zd::test
