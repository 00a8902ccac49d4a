#include "tests/soak/cycles.h"

#include "platform/com/apartment.h"
#include "tests/soak/station.h"
#include "tests/support/client.h"

namespace zd::soak {
namespace {

constexpr int64_t kPutTimeout = 1000 * kTicksPerMillisecond;

// As a client does: it chooses the device, and reads or puts a frame. A DeckLink source that
// captures is held by its card until it is closed, so every cycle closes the object before it lets
// go of it.
HRESULT Start(const SoakClass& type, int32_t device, const test::Client& client) {
  RETURN_IF_FAILED(client.SetDevice(device));
  if (type.role == Role::Renderer) {
    return client.Put(RendererFrame(type.formats[0], 0), nullptr, kPutTimeout);
  }
  ReaderId reader = kNoReader;
  return client.As<IZDSource_I>()->ClientOpenReader(&reader);
}

constexpr int64_t kFirstFrameTimeout = 5000 * kTicksPerMillisecond;
constexpr int kFirstFrames = 3;

}  // namespace

void TouchEveryDevice(const SoakClass& type, Post& post) {
  const ComApartment apartment;
  int32_t devices = 0;
  test::Client(type.id).As<IZDDevice>()->GetDeviceCount(DeviceType::Video, &devices);
  for (int32_t device = 0; device < devices; ++device) {
    post.Enter("creating the object for every device");
    const test::Client client(type.id);
    // Also what the system makes once for a setting, such as a table of running objects.
    post.Enter("setting every property for every device");
    for (const Toggle& toggle : type.toggles) client.Set(toggle.key, toggle.values[0]);
    post.Enter("choosing every device once");
    if (FAILED(client.SetDevice(device))) continue;
    post.Enter("running every device once");
    for (int i = 0; i < kFirstFrames; ++i) {
      if (type.role == Role::Renderer) {
        client.Put(RendererFrame(type.formats[0], i), nullptr, kPutTimeout);
      } else {
        ComPtr<IMFrame_I> frame;
        client.TryRead(kNoReader, frame, kFirstFrameTimeout);
      }
    }
    post.Enter("closing and releasing every device once");
    client.As<IZDDevice>()->CloseDevice();
  }
  post.Leave();
}

CycleFailures RunCycles(const SoakClass& type, int32_t device, int cycles, Post& post) {
  const ComApartment apartment;
  const ULONGLONG start = GetTickCount64();
  CycleFailures failures;
  for (int i = 0; i < cycles; ++i) {
    try {
      post.Enter("creating the object");
      test::Client client(type.id);
      post.Enter("starting the object");
      if (const HRESULT result = Start(type, device, client); FAILED(result)) {
        ++failures.count;
        failures.last = result;
      }
      post.Enter("closing and releasing the object");
      client.As<IZDDevice>()->CloseDevice();
    } catch (const ComError& error) {
      ++failures.count;
      failures.last = error.Result();
    }
  }
  post.Leave();
  failures.milliseconds = GetTickCount64() - start;
  return failures;
}

}  // namespace zd::soak
