/*
 * Prints the devices, lines and video formats of each device class in the wanted family, or of all
 * classes when no family is given. List creates one device object per class and hands it to the
 * three printing helpers, two of them through other interfaces of the same object. Devices are
 * listed before any is selected; lines and formats need the selection made in between.
 */
#include "commands.h"
#include "interfaces/format.h"

#include <cstdio>

namespace {

void ListDevices(IZDDevice& device, zd::DeviceType type, const char* heading) {
  int32_t count = 0;
  Check(device.GetDeviceCount(type, &count), L"counting devices");
  for (int32_t i = 0; i < count; ++i) {
    Text name;
    int32_t busy = zd::kDeviceFree;
    Check(device.GetDeviceAt(type, i, name.Out(), &busy), L"naming a device");
    // Free and current both count as available; any other state gets the busy mark.
    const bool taken = busy != zd::kDeviceFree && busy != zd::kDeviceCurrent;
    std::printf("  %-9s %d: %ls%s\n", i == 0 ? heading : "", i, name.Chars(),
                taken ? " (busy)" : "");
  }
}

void ListLines(IZDProps& props, const wchar_t* property) {
  int count = 0;
  props.GetPropertyOptionCount(Text(property).Get(), &count);
  for (int i = 0; i < count; ++i) {
    Text value;
    Text help;
    Check(props.GetPropertyOptionAt(Text(property).Get(), i, value.Out(), help.Out()),
          L"reading a line");
    std::printf("  %-9ls %-12ls %ls\n", i == 0 ? property : L"", value.Chars(), help.Chars());
  }
}

void ListFormats(IZDFormat& formats, zd::FormatListType list, int32_t most) {
  int32_t count = 0;
  Check(formats.GetVideoFormatCount(list, &count), L"counting formats");
  for (int32_t i = 0; i < count && i < most; ++i) {
    Text text;
    Check(formats.GetVideoFormatAt(list, i, nullptr, text.Out()), L"reading a format");
    std::printf("  %-9s %ls\n", i == 0 ? "formats" : "", text.Chars());
  }
  // With 10 formats and a limit of 4, the loop prints 4 and this line reports 6 more. A limit of
  // INT32_MAX never gets here.
  if (count > most) std::printf("  %-9s and %d more\n", "", count - most);
}

}  // namespace

void List(const std::wstring& family) {
  constexpr int32_t kFormatsInOverview = 4;

  bool known = false;
  for (const DeviceClass& type : kClasses) {
    if (!family.empty() && family != type.family) continue;
    // Set before the device is created, so a family whose classes are all unavailable is still not
    // reported as unknown.
    known = true;
    const bool isSource = type.role == Role::Source;
    std::printf("%ls %s\n", type.family, isSource ? "source" : "renderer");

    // Some classes cannot be created without their driver or a device.
    ComPtr<IZDDevice> device;
    if (const HRESULT result = CreateDeviceObject(type, device); FAILED(result)) {
      std::printf("  not available (0x%08lX)\n", result);
      continue;
    }
    ListDevices(*device.Get(), zd::DeviceType::Video, "devices");
    if (isSource) ListDevices(*device.Get(), zd::DeviceType::Audio, "audio");

    // Lines and formats are those of the selected device.
    int32_t selected = -1;
    device->GetDevice(zd::DeviceType::Video, &selected, nullptr);
    // Starting from -1, a call that writes no index also leads to the first device being selected.
    if (selected < 0) device->SetDevice(zd::DeviceType::Video, 0, nullptr);
    ListLines(*As<IZDProps>(device).Get(), isSource ? L"line-in" : L"line-out");
    ListFormats(*As<IZDFormat>(device).Get(),
                isSource ? zd::FormatListType::Input : zd::FormatListType::Selected,
                family.empty() ? kFormatsInOverview : INT32_MAX);
    device->CloseDevice();
  }
  if (!known) throw Failure{L"there is no family " + family};
}
