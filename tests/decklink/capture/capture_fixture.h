// The DeckLink live source of the built module, on stepped simulated cards.
#pragma once

#include "platform/decklink/input.h"
#include "simulators/common/test_picture.h"
#include "simulators/common/test_tone.h"
#include "simulators/decklink/control/control.h"
#include "tests/support/client.h"
#include "tests/support/results.h"
#include "tests/support/sdk_core.h"
#include "tests/support/test_frame.h"

#include <algorithm>

namespace zd::test {

using decklink::DisplayMode;
using decklink::PixelFormat;
using Bytes = std::vector<uint8_t>;
using Calls = std::vector<sim::Arguments>;

inline constexpr AudioProps kStereo = {2, 48000, 16};
// Every flag of the state is set here, and none in kIdle, so one comparison checks the whole
// input.
inline constexpr sim::InputState kRunning = {true, true, true, true, true};
inline constexpr sim::InputState kIdle = {};

// The arguments of EnableVideoInput.
inline sim::Arguments Enabled(DisplayMode mode, PixelFormat pixels = PixelFormat::Yuv8,
                              uint32_t flags = decklink::kInputDetectFormat) {
  return sim::ArgumentList(mode, pixels, flags);
}

// The number is read from the pixels, by the properties that the frame itself reports, so wrong
// properties can spoil it too.
inline std::optional<uint32_t> PictureNumber(const FrameSnapshot& frame) {
  return sim::ReadPictureNumber(frame.props.video, frame.picture);
}

inline std::optional<int64_t> ToneNumber(const FrameSnapshot& frame) {
  return sim::ReadToneNumber(frame.props.audio, frame.sound);
}

// Copied, so that the bytes can be kept after the frame is released.
inline Bytes SideData(const ComPtr<IMFrame_I>& frame, const wchar_t* name) {
  const auto bytes = FrameGetSideData(frame.Get(), name);
  return {bytes.begin(), bytes.end()};
}

class CaptureTest : public testing::Test {
 protected:
  // A test that needs other cards calls Install() again, which replaces this one.
  CaptureTest() { Install({sim::CardProfile{}}); }
  ~CaptureTest() override { CloseSource(); }

  // Replaces the cards and the source.
  void Install(const std::vector<sim::CardProfile>& cards) {
    // The old source is closed before its cards are replaced, and the new one is created only when
    // the new cards are there. The reader is not renewed, so Start() has to follow before frames
    // can be read.
    CloseSource();
    driver->Install(cards, sim::Pace::Stepped);
    Recreate();
  }
  void Recreate() {
    CloseSource();
    source = Client(CLSID_ZDLiveBMD);
  }
  void CloseSource() const {
    // There is no source yet when the constructor first comes here.
    if (source.Object()) Close();
  }

  void Start(DisplayMode signal = DisplayMode::Hd1080i50) {
    // The signal is set before the reader opens, so that the source meets it from the start. No
    // frame comes until the card is stepped.
    Input().SetSignal({.mode = signal});
    reader = source.OpenReader();
  }
  HRESULT StartObject() const { return source.As<IMObject_I>()->StartObject(nullptr); }
  HRESULT Close() const { return source.As<IZDDevice>()->CloseDevice(); }
  HRESULT ChooseInput(uint32_t format, FourCC fourcc = 0) const {
    return source.SetVideoFormat(FormatListType::Input, {.format = format, .fourcc = fourcc});
  }

  sim::CardControl& Card(size_t index = 0) const { return driver->Card(index); }
  sim::InputControl& Input(size_t index = 0) const { return Card(index).Input(); }
  sim::CallLog& Log(size_t index = 0) const { return Card(index).Log(); }
  // One list of arguments for each call, to be compared with Enabled().
  Calls Enables(size_t card = 0) const { return Log(card).Calls("Input.EnableVideoInput"); }

  // The oldest frame that waits for the reader; empty when there is none.
  ComPtr<IMFrame_I> Take() const {
    ComPtr<IMFrame_I> frame;
    // The result is dropped, so a failed read looks the same as an empty queue.
    source.TryRead(reader, frame);
    return frame;
  }
  // The same after one tick of the card. It throws when there is none.
  ComPtr<IMFrame_I> NextFrame(size_t card = 0) const {
    // The index chooses the card that ticks, while the reader stays the same. If frames are
    // already waiting, the oldest of them is returned, not the one from this tick.
    Input(card).Step();
    ComPtr<IMFrame_I> frame = Take();
    if (!frame) throw std::runtime_error("the tick gave no frame");
    return frame;
  }
  FrameSnapshot Next(size_t card = 0) const { return Snapshot(NextFrame(card)); }

  // Declared first, so that it is there before the source and is destroyed after it.
  SdkCore core;
  const ComPtr<IDeckLinkSimulator> driver = sim::DeckLinkDriver();
  Client source{nullptr};
  ReaderId reader = kNoReader;
};

}  // namespace zd::test
