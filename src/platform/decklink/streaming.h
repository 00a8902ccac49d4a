// The API of the H.264 streaming devices: discovery, the encoder's settings and its packets.
#pragma once

#include "platform/decklink/codes.h"

namespace zd::streaming {

using decklink::Code;
using decklink::DisplayMode;

inline constexpr CLSID kDiscoveryClass = {
    0x0CAA31F6, 0x8A26, 0x40B0, {0x86, 0xA4, 0xBF, 0x58, 0xDC, 0xCA, 0x71, 0x0C}};

enum class DeviceMode : uint32_t {
  Unknown = Code("munk"),
  Idle = Code("idle"),
  Encoding = Code("enco"),
};

enum class EncoderSetting : uint32_t {
  Profile = Code("hprf"),
  EntropyCoding = Code("hent"),
  HasBFrames = Code("hBfr"),
  VideoBitrate = Code("vbrt"),
  AudioChannels = Code("achc"),
  AudioBitrate = Code("abrt"),
};

inline constexpr uint32_t kProfileHigh = Code("high");
inline constexpr uint32_t kProfileMain = Code("main");
inline constexpr uint32_t kProfileBaseline = Code("base");
inline constexpr uint32_t kEntropyCavlc = Code("EVLC");
inline constexpr uint32_t kEntropyCabac = Code("EBAC");

}  // namespace zd::streaming

// A device also answers IBMDStreamingDeviceInput.
DECKLINK_OWN_INTERFACE(IBMDStreamingDevice, IUnknown, 0x40) {
  STDMETHOD(GetModelName)(BSTR* name) = 0;
  STDMETHOD(GetDisplayName)(BSTR* name) = 0;
};

// Called on the driver's threads.
DECKLINK_INTERFACE(IBMDStreamingDeviceNotificationCallback, IUnknown, 0xF9531D64, 0x3305, 0x4B29,
                   0xA3, 0x87, 0x7F, 0x74, 0xBB, 0x0D, 0x0E, 0x84) {
  STDMETHOD(StreamingDeviceArrived)(IBMDStreamingDevice* device) = 0;
  STDMETHOD(StreamingDeviceRemoved)(IBMDStreamingDevice* device) = 0;
  STDMETHOD(StreamingDeviceModeChanged)(IBMDStreamingDevice* device,
                                        zd::streaming::DeviceMode mode) = 0;
};

DECKLINK_INTERFACE(IBMDStreamingDiscovery, IUnknown, 0x2C837444, 0xF989, 0x4D87, 0x90, 0x1A, 0x47,
                   0xC8, 0xA3, 0x6D, 0x09, 0x6D) {
  // The attached devices arrive at once, in the same order for every discovery object.
  STDMETHOD(InstallDeviceNotifications)(IBMDStreamingDeviceNotificationCallback* callback) = 0;
  // The driver may take leave of each device with a removal, also after this has returned.
  STDMETHOD(UninstallDeviceNotifications)() = 0;
};

struct IBMDStreamingMutableVideoEncodingMode;

DECKLINK_INTERFACE(IBMDStreamingVideoEncodingMode, IUnknown, 0x1AB8035B, 0xCD13, 0x458D, 0xB6, 0xDF,
                   0x5E, 0x8F, 0x7C, 0x21, 0x41, 0xD9) {
  STDMETHOD_(uint32_t, GetPresetID)() = 0;
  STDMETHOD(GetInt)(zd::streaming::EncoderSetting setting, int64_t* value) = 0;
  STDMETHOD(CreateMutableVideoEncodingMode)(IBMDStreamingMutableVideoEncodingMode** copy) = 0;
};

// Also answers IBMDStreamingVideoEncodingMode.
DECKLINK_OWN_INTERFACE(IBMDStreamingMutableVideoEncodingMode, IUnknown, 0x41) {
  STDMETHOD(SetFlag)(zd::streaming::EncoderSetting setting, BOOL value) = 0;
  STDMETHOD(SetInt)(zd::streaming::EncoderSetting setting, int64_t value) = 0;
};

DECKLINK_OWN_INTERFACE(IBMDStreamingVideoEncodingModePresetIterator, IUnknown, 0x42) {
  // Anything but S_OK ends the list.
  STDMETHOD(Next)(IBMDStreamingVideoEncodingMode** preset) = 0;
};

// One NAL unit without its start code.
DECKLINK_OWN_INTERFACE(IBMDStreamingH264NALPacket, IUnknown, 0x43) {
  STDMETHOD_(int32_t, GetPayloadSize)() = 0;
  STDMETHOD(GetBytes)(void** bytes) = 0;
  STDMETHOD(GetDisplayTime)(int64_t timeScale, int64_t* time) = 0;
};

// One AAC frame with its ADTS header.
DECKLINK_OWN_INTERFACE(IBMDStreamingAudioPacket, IUnknown, 0x44) {
  STDMETHOD_(int32_t, GetPayloadSize)() = 0;
  STDMETHOD(GetBytes)(void** bytes) = 0;
  STDMETHOD(GetPlayTime)(int64_t timeScale, int64_t* time) = 0;
};

DECKLINK_OWN_INTERFACE(IBMDStreamingMPEG2TSPacket, IUnknown, 0x45) {
  STDMETHOD_(int32_t, GetPayloadSize)() = 0;
  STDMETHOD(GetBytes)(void** bytes) = 0;
};

// Called on the driver's threads. A packet's bytes are valid during the call.
DECKLINK_INTERFACE(IBMDStreamingH264InputCallback, IUnknown, 0x823C475F, 0x55AE, 0x46F9, 0x89, 0x0C,
                   0x53, 0x7C, 0xC5, 0xCE, 0xDC, 0xCA) {
  STDMETHOD(H264NALPacketArrived)(IBMDStreamingH264NALPacket* packet) = 0;
  STDMETHOD(H264AudioPacketArrived)(IBMDStreamingAudioPacket* packet) = 0;
  STDMETHOD(MPEG2TSPacketArrived)(IBMDStreamingMPEG2TSPacket* packet) = 0;
  STDMETHOD(H264VideoInputConnectorScanningChanged)() = 0;
  STDMETHOD(H264VideoInputConnectorChanged)() = 0;
  STDMETHOD(H264VideoInputModeChanged)() = 0;
};

DECKLINK_INTERFACE(IBMDStreamingDeviceInput, IUnknown, 0x24B6B6EC, 0x1727, 0x44BB, 0x98, 0x18, 0x34,
                   0xFF, 0x08, 0x6A, 0xCF, 0x98) {
  // DisplayMode::Unknown without a signal.
  STDMETHOD(GetCurrentDetectedVideoInputMode)(zd::decklink::DisplayMode* mode) = 0;
  STDMETHOD(GetVideoEncodingMode)(IBMDStreamingVideoEncodingMode** mode) = 0;
  STDMETHOD(GetVideoEncodingModePresetIterator)(
      zd::decklink::DisplayMode input, IBMDStreamingVideoEncodingModePresetIterator** presets) = 0;
  STDMETHOD(SetVideoEncodingMode)(IBMDStreamingVideoEncodingMode* mode) = 0;
  STDMETHOD(StartCapture)() = 0;
  // Waits for a packet callback that is under way.
  STDMETHOD(StopCapture)() = 0;
  // The driver asks the object for IBMDStreamingH264InputCallback and keeps it until given null.
  STDMETHOD(SetCallback)(IUnknown* callback) = 0;
};
