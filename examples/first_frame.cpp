// The smallest client: reads one frame from the first DeckLink card and says what it holds.
#include "interfaces/class_ids.h"
#include "interfaces/device.h"
#include "interfaces/source.h"

#include <wrl/client.h>

#include <cstdio>

using Microsoft::WRL::ComPtr;

#define RETURN_IF_FAILED(call) \
  if (const HRESULT result = (call); FAILED(result)) return result

HRESULT ReadFirstFrame() {
  ComPtr<IZDDevice> device;
  RETURN_IF_FAILED(
      CoCreateInstance(CLSID_ZDLiveBMD, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&device)));
  RETURN_IF_FAILED(device->SetDevice(zd::DeviceType::Video, 0, nullptr));
  ComPtr<IZDSource_I> source;
  RETURN_IF_FAILED(device.As(&source));

  // The first read starts the card; give it ten seconds to lock to its signal.
  ComPtr<IMFrame_I> frame;
  RETURN_IF_FAILED(source->ClientGetFrame(&frame, 10 * zd::kTicksPerSecond, nullptr));
  zd::AVProps props;
  uint32_t samples = 0;
  RETURN_IF_FAILED(frame->GetAVProps(&props, &samples));
  std::printf("%d x %d at %.2f frames a second, %u audio samples\n", props.video.width,
              props.video.height, props.video.rate, samples);
  return device->CloseDevice();
}

int wmain() {
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  const HRESULT result = ReadFirstFrame();
  CoUninitialize();
  if (FAILED(result)) std::fprintf(stderr, "failed with 0x%08lX\n", result);
  return FAILED(result) ? 1 : 0;
}
