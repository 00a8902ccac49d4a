// A second process that plays on the first channel of another process's simulated card, until it is
// told to close or is killed. Usage: aja_holder PROCESS PLAYING-EVENT CLOSE-EVENT
#include "platform/com/apartment.h"
#include "platform/com/handle.h"
#include "tests/aja/rig/rig.h"

int main(int argc, char** argv) {
  using namespace zd;
  if (argc != 4) return EXIT_FAILURE;
  const UniqueHandle playing(OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[2]));
  const UniqueHandle close(OpenEventA(SYNCHRONIZE, FALSE, argv[3]));

  const ComApartment apartment;
  const test::AjaRig rig(test::AjaCards(1), std::stoul(argv[1]));
  const test::Client renderer(CLSID_ZDRendererAJA);
  if (renderer.Put(test::MakeFrame({.video = {.format = eMVF_PAL}})) != S_OK) return EXIT_FAILURE;
  SetEvent(playing.Get());
  WaitForSingleObject(close.Get(), test::kPatienceMilliseconds);
  return renderer.As<IZDDevice>()->CloseDevice() == S_OK ? EXIT_SUCCESS : EXIT_FAILURE;
}
