// The built module's DeckLink renderer on simulated cards, and numbered frames to play on it. Needs
// no test framework, so the benchmark and the fuzzer use it too.
#pragma once

#include "simulators/common/test_picture.h"
#include "simulators/decklink/control/control.h"
#include "tests/support/client.h"
#include "tests/support/sdk_core.h"
#include "tests/support/test_frame.h"

namespace zd::test {

using Frame = ComPtr<IMFrame_I>;
using Settings = std::vector<std::pair<std::wstring, std::wstring>>;

inline constexpr AudioProps kStereo = {.channels = 2, .rate = 48000, .bits = 16};

// The test picture and the test tone, with a timecode that counts from 10:00:00:00.
class Clip {
 public:
  explicit Clip(uint32_t format, FourCC fourcc = 0, const AudioProps& audio = kStereo)
      : Clip(VideoPropsFromFormat(format, fourcc), audio) {}
  explicit Clip(const VideoProps& video, const AudioProps& audio = kStereo);

  Frame operator()(int64_t number, uint64_t flags = 0) const;
  // Makes one of the clip's frames that with another number, for long runs.
  void Renumber(const Frame& frame, int64_t number, uint64_t flags = 0) const;

  int64_t FirstSample(int64_t number) const;

 private:
  VideoProps video_;
  AudioProps audio_;
  sim::TestPicture picture_;
};

enum class Engine { Direct, Scheduled };

// No frame is early or late on the first card until a test changes its pace. A put plays its frame
// on the caller's thread, unless the settings give "file.buffers" again.
class Rig {
 public:
  explicit Rig(const Settings& settings = {}, const std::vector<sim::CardProfile>& cards = {{}});
  explicit Rig(Engine engine, const Settings& settings = {},
               const std::vector<sim::CardProfile>& cards = {{}});

  sim::CardControl& Card(size_t index = 0) const { return driver->Card(index); }
  sim::OutputControl& Output() const { return Card().Output(); }
  std::vector<sim::Arguments> Calls(std::string_view name) const {
    return Card().Log().Calls(name);
  }

  // Throws unless every put answers S_OK.
  void Put(const Clip& clip, int64_t first, int64_t count, uint64_t flags = 0) const;
  // Ends the slot of the last frame, and answers the latest slots that had a new picture.
  std::vector<sim::PlayedFrame> Shown() const;
  // Puts the frame and answers it as it was played, with its picture.
  sim::PlayedFrame Play(const Frame& frame, const wchar_t* hints = nullptr) const;
  HRESULT Close() const { return renderer.As<IZDDevice>()->CloseDevice(); }

  // 0 when absent.
  double Stat(std::wstring_view name) const;
  [[nodiscard]] bool WaitForFrames(int count) const;

  SdkCore core;
  ComPtr<IDeckLinkSimulator> driver;
  Client renderer;
};

std::vector<uint32_t> PictureNumbers(const std::vector<sim::PlayedFrame>& slots);
// Of the slots' first two channels together; nothing when that is no unbroken run of the tone.
std::optional<int64_t> FirstToneSample(const std::vector<sim::PlayedFrame>& slots);

}  // namespace zd::test
