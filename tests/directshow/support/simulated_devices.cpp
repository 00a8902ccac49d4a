#include "tests/directshow/support/simulated_devices.h"

namespace zd::test {

SimulatedDevices::SimulatedDevices() {
  ThrowIfFailed(CoCreate(kSimulatorClass, simulator_));
  simulator_->SetPace(sim::Pace::Stepped);
}

DeviceProfile AnalogCard(std::wstring name) {
  DeviceProfile card = Camera(std::move(name));
  card.lines = {PhysConn_Video_Composite, PhysConn_Video_Composite, PhysConn_Video_SVideo,
                PhysConn_Audio_Line};
  return card;
}

NameSet FilterNames(IFilterGraph* graph) {
  NameSet names;
  for (const auto& filter : FiltersOf(graph)) names.insert(FilterName(filter.Get()));
  return names;
}

}  // namespace zd::test
