// What the renderer plays on one card, the live source captures from another over a cable.
#include "simulators/common/test_tone.h"
#include "tests/decklink/playout/playout_test.h"

namespace zd::test {
namespace {

using Bytes = std::vector<uint8_t>;

// Field 1's two caption bytes, then field 2's. Each has odd parity: 0xC1 has three bits set and
// 0x80 has one.
constexpr std::array<uint8_t, 4> kPairs = {0xC1, 0xC2, 0x80, 0x80};
// Not the text that was set: the ids come back as eight hex digits, 0x41 as 0x00000041, so a
// comparison with the sent property would fail.
constexpr std::wstring_view kPacket = L"<packet DID='0x00000041' SDID='0x00000007'>ABCD</packet>";

Bytes SideData(const Frame& frame, const wchar_t* name) {
  const auto bytes = FrameGetSideData(frame.Get(), name);
  return {bytes.begin(), bytes.end()};
}

std::wstring PropertyText(const Frame& frame, const wchar_t* name) {
  Bstr text;
  frame->GetPropertyText(Bstr(name).Get(), text.Put());
  return std::wstring(text.View());
}

// The clip's frame with captions in all three forms a client may give, and a packet on line 10.
Frame Captioned(const Clip& clip, int64_t number) {
  const Frame frame = clip(number);
  Bytes c708 = {'c', 'c', 'd', 'p'};
  // The packet follows the four-byte tag and is built with the frame's number, so captions that
  // moved to a neighbouring frame would not compare equal.
  std::ranges::copy(sim::CaptionCdp(25, static_cast<uint16_t>(number), kPairs),
                    std::back_inserter(c708));
  ThrowIfFailed(frame->SetSideData(Bstr(kSideDataCea608).Get(), kPairs.size(), kPairs.data()));
  ThrowIfFailed(frame->SetSideData(Bstr(kSideDataCea708).Get(), c708.size(), c708.data()));
  ThrowIfFailed(frame->SetPropertyText(
      Bstr(L"ANC.Line.10").Get(), Bstr(L"<packet DID='0x41' SDID='0x07'>ABCD</packet>").Get()));
  return frame;
}

TEST_P(BothEngines, SendEverythingAcrossTheCableAsItWasGiven) {
  constexpr int kFrames = 12;
  const Rig rig(GetParam(), {{L"output.10bit", L"true"}}, {{}, {}});
  // Card 0 plays into card 1, which is why the source below takes device 1.
  rig.driver->Connect(0, 1);
  const Client source(CLSID_ZDLiveBMD);
  ASSERT_OK(source.SetDevice(1, DeviceType::Video,
                             L"vanc.capture_cc=true vanc.capture_anc=true vanc.lines_cc=9,10"));
  const ReaderId reader = source.OpenReader();
  const Clip clip(eMVF_HD1080_50i);

  std::vector<Frame> sent;
  std::vector<Frame> captured;
  const auto takeWhatArrived = [&] {
    // Ends at a failed read or at one that succeeds without a frame.
    for (Frame frame; SUCCEEDED(source.TryRead(reader, frame)) && frame; frame.Reset()) {
      captured.push_back(frame);
    }
  };
  for (int i = 0; i < kFrames; ++i) {
    sent.push_back(Captioned(clip, i));
    ASSERT_OK(rig.renderer.Put(sent.back()));
    takeWhatArrived();
  }
  // The card moves on demand, so the last frame's slot has to be ended here before its capture is
  // looked for.
  rig.Output().Step();
  takeWhatArrived();

  // The input may need a frame or two to find the signal's format.
  ASSERT_GE(captured.size(), kFrames - 3u);
  // Frames may be missing at the start but not later: each number must follow the one before, and
  // the check after the loop wants frame 11 last.
  std::optional<uint32_t> previous;
  for (const Frame& frame : captured) {
    const FrameSnapshot got = Snapshot(frame);
    // The picture itself tells which sent frame this is; the bounds check must come before the
    // number serves as an index into sent.
    const auto number = sim::ReadPictureNumber(got.props.video, got.picture);
    ASSERT_TRUE(number);
    ASSERT_LT(*number, sent.size());
    SCOPED_TRACE(*number);
    if (previous) {
      EXPECT_EQ(*number, *previous + 1);
    }
    previous = number;

    const Frame& original = sent[*number];
    EXPECT_EQ(got.picture, Snapshot(original).picture);
    const FrameTimecode& timecode = got.times.timecode;
    const FrameTimecode& given = FrameGetTimes(original.Get()).timecode;
    EXPECT_EQ(std::tie(timecode.hours, timecode.minutes, timecode.seconds, timecode.frames),
              std::tie(given.hours, given.minutes, given.seconds, given.frames));
    // At 25 frames a second a frame has 48000 / 25 = 1920 samples, so frame 3 must begin with
    // sample 5760.
    EXPECT_EQ(sim::ReadToneNumber(got.props.audio, got.sound, kStereo.channels),
              clip.FirstSample(*number));
    EXPECT_EQ(SideData(frame, kSideDataCea608), SideData(original, kSideDataCea608));
    EXPECT_EQ(SideData(frame, kSideDataCea708), SideData(original, kSideDataCea708));
    EXPECT_EQ(PropertyText(frame, L"ANC.Line.2"), kPacket);
  }
  EXPECT_EQ(previous, kFrames - 1u);
}

}  // namespace
}  // namespace zd::test
