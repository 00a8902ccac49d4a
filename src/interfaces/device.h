// Listing, choosing, opening and closing the devices behind an object.
// Arguments marked ? may be null. The caller frees every text.
#pragma once

#include "declare.h"
#include "media_types.h"

namespace zd {

// Renderers have one list and ignore the type.
enum class DeviceType : int32_t { Video = 0, Audio = 1, All = 18 };

// The busy mark of a listed device. Any other value means that someone else is using it.
inline constexpr int32_t kDeviceFree = 0;
inline constexpr int32_t kDeviceCurrent = -1;

// Entries of a source's audio list that are not devices.
inline constexpr wchar_t kAudioFromVideo[] = L"<From Video>";
inline constexpr wchar_t kNoAudio[] = L"<No Audio>";

}  // namespace zd

// An index outside a list answers kErrorInvalidIndex. Props and configurations are attribute lists:
// name='value' other='value'.
ZD_INTERFACE(IZDDevice, IUnknown, "10DB43D6-89AF-4CD2-90A4-FB91B32DB3E0") {
  STDMETHOD(GetDeviceCount)(zd::DeviceType type, int32_t* count) = 0;
  STDMETHOD(GetDeviceAt)(zd::DeviceType type, int32_t index, BSTR* name /*?*/,
                         int32_t* busy /*?*/) = 0;
  // S_FALSE when the device is the current one. A running source goes on with the new device.
  STDMETHOD(SetDevice)(zd::DeviceType type, int32_t index, BSTR props /*?*/) = 0;
  // The index is -1 when no device is chosen.
  STDMETHOD(GetDevice)(zd::DeviceType type, int32_t* index /*?*/, BSTR* name /*?*/) = 0;
  // Shows the driver's own settings. A DirectShow device has the pages "device" and "stream".
  STDMETHOD(ShowDeviceProperties)(zd::DeviceType type, BSTR page /*?*/, void* reserved) = 0;
  // Chooses the device that the configuration names, sets the props and starts.
  STDMETHOD(SetDeviceConfig)(BSTR config /*?*/, BSTR props /*?*/) = 0;
  STDMETHOD(CloseDevice)() = 0;
  // The driver's own object for the current device.
  STDMETHOD(GetDeviceObject)(zd::DeviceType type, IUnknown** object) = 0;
};

// A live source's devices as a tree. A path such as "video" or "video::line-in" names a list, each
// level within the selected entry of the level above; a list's "name" attribute selects the entry
// with the same "name".
ZD_INTERFACE(IMDevice_I, IUnknown, "4F367A40-473F-4AD5-A5C2-428FE0C8E03E") {
  // S_OK when this class serves the device at that system path, otherwise S_FALSE.
  STDMETHOD(CheckDeviceList)(void* reserved1, void* reserved2, BSTR devicePath) = 0;
  STDMETHOD(GetDeviceListXml)(BSTR* devices /*?*/, BSTR* config /*?*/) = 0;
  // With a path, selects the entry that the XML's "name" attribute names; S_FALSE, and the entry's
  // XML, when it is selected already. Without a path the XML replaces the whole configuration.
  // With neither, closes the object and forgets the configuration.
  STDMETHOD(SetDeviceListConfig)(BSTR path /*?*/, BSTR configXml /*?*/, BSTR* entryXml /*?*/) = 0;
  STDMETHOD(ShowPropertyPages)(BSTR path, BSTR page /*?*/, void* reserved) = 0;
  // Does nothing.
  STDMETHOD(GetEventsIID)() = 0;
  // Tells the DirectShow source of a filter graph event.
  STDMETHOD(OnDeviceListEvent)(int32_t code, int32_t parameter1, int32_t parameter2) = 0;
  // The effective formats.
  STDMETHOD(GetDeviceListFormat)(zd::VideoProps* video /*?*/, zd::AudioProps* audio /*?*/) = 0;
};
