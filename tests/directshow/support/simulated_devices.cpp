/*
 * Prepares a capture-device test: creates the simulator, puts it on stepped pace, and offers a
 * card profile with several lines and a reader for the filter names of a graph. For tests that
 * need the imaging component, it also copies class keys from the machine's registry branch into
 * HKEY_CLASSES_ROOT.
 */
#include "tests/directshow/support/simulated_devices.h"

#include "platform/com/registry_key.h"

namespace zd::test {
namespace {

constexpr wchar_t kMachineClasses[] = L"Software\\Classes\\CLSID\\";

// The imaging factory, and the categories of decoders, encoders, pixel formats and converters.
constexpr const wchar_t* kImagingFactory = L"{CACAF262-9370-4615-A13B-9F5539DA4C0A}";
constexpr const wchar_t* kImagingCategories[] = {
    L"{7ED96837-96F0-4812-B211-F13C24117ED3}", L"{AC757296-3522-4E11-9862-C17BE5A1767E}",
    L"{2B46E70F-CDA7-473E-89F6-DC9630A2390B}", L"{7835EAE8-BF14-49D1-93CE-533A407B2248}"};

void CopyClass(const std::wstring& classId) {
  RegistryKey from;
  RegistryKey to;
  ThrowIfFailed(from.Open(HKEY_LOCAL_MACHINE, kMachineClasses + classId));
  ThrowIfFailed(to.Create(HKEY_CLASSES_ROOT, L"CLSID\\" + classId));
  // With a null subkey name, the copy takes the values and the whole subtree of the source key, so
  // the destination must already be created.
  ThrowIfFailed(Win32Result(RegCopyTreeW(from.Get(), nullptr, to.Get())));
}

std::vector<std::wstring> Instances(const std::wstring& category) {
  RegistryKey instances;
  ThrowIfFailed(instances.Open(HKEY_LOCAL_MACHINE, kMachineClasses + category + L"\\Instance"));
  std::vector<std::wstring> names;
  wchar_t name[64];
  // RegEnumKeyExW overwrites size with the length of the name it returned, so size is set back to
  // the full buffer before each call.
  for (DWORD i = 0, size = std::size(name);
       RegEnumKeyExW(instances.Get(), i, name, &size, nullptr, nullptr, nullptr, nullptr) ==
       ERROR_SUCCESS;
       ++i, size = std::size(name)) {
    names.emplace_back(name);
  }
  return names;
}

}  // namespace

SimulatedDevices::SimulatedDevices() {
  ThrowIfFailed(CoCreate(kSimulatorClass, simulator_));
  simulator_->SetPace(sim::Pace::Stepped);
}

void SimulatedDevices::ShareImagingComponent() {
  CopyClass(kImagingFactory);
  for (const wchar_t* category : kImagingCategories) {
    CopyClass(category);
    // A category only refers to its instances; their own class keys lie beside it below CLSID and
    // need a copy each.
    for (const std::wstring& instance : Instances(category)) CopyClass(instance);
  }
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
