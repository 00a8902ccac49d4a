/*
 * Checks what capture makes of the ancillary lines beside a picture: caption side data, packet
 * descriptions as text properties, raw line records and a dump file. A test sets the properties,
 * starts capture and gives the simulated card lines through a script that fills in each arrival;
 * the next frame read then shows the result. Several tests change a property or make a driver call
 * fail between two frames, so what they expect depends on the order of those steps.
 */
#include "foundation/text.h"
#include "media/ancillary/line21_picture.h"
#include "tests/decklink/capture/capture_fixture.h"

#include <filesystem>

namespace zd::test {
namespace {

using enum DisplayMode;

class CapturedVanc : public CaptureTest {
 protected:
  // The lambda copies the lines, since it runs for later arrivals, when the caller's temporary is
  // gone.
  void Send(const sim::VancLines& lines) const {
    Input().SetScript([=](sim::Arrival& next) { next.vanc = lines; });
  }
};

// The call's result is dropped, so a property that was never set reads as empty text.
std::wstring PropertyText(const ComPtr<IMFrame_I>& frame, const wchar_t* name) {
  Bstr text;
  frame->GetPropertyText(Bstr(name).Get(), text.Put());
  return std::wstring(text.View());
}

// Bytes or a value.
bool HasSideData(const ComPtr<IMFrame_I>& frame, const wchar_t* name) {
  int32_t size = 0;
  const void* bytes = nullptr;
  return frame->GetSideData(Bstr(name).Get(), &size, &bytes) == S_OK;
}

TEST_F(CapturedVanc, CaptionsComeFromTenBitLinesBesideAnEightBitPicture) {
  // The caption packet holds C1 C2 while the 0x61/0x02 packet below holds 94 2C, so the CEA-608
  // result shows which of the two it came from.
  const Bytes cdp = sim::CaptionCdp(30000.0 / 1001, 7, {0xC1, 0xC2, 0x80, 0x80});
  // The CEA-708 side data is expected to be the packet's payload behind this four-byte tag.
  Bytes c708 = {'c', 'c', 'd', 'p'};
  std::ranges::copy(cdp, std::back_inserter(c708));

  source.Set(L"vanc.capture_cc", L"true");
  Start(Hd1080i5994);
  Send({{9, sim::VancLine(1920, {sim::AncillaryPacket(0x61, 0x02, Bytes{0x8C, 0x94, 0x2C}),
                                 sim::AncillaryPacket(0x61, 0x01, cdp)})}});
  const auto frame = NextFrame();
  EXPECT_EQ(Enables().back(), Enabled(Hd1080i5994, PixelFormat::Yuv10));
  EXPECT_EQ(FrameGetAVProps(frame.Get()).video.fourcc, kHDYC);
  // 94 2C are the payload bytes after the leading 8C; 80 80 fills the place of the second pair,
  // which no packet supplied.
  EXPECT_EQ(SideData(frame, kSideDataCea608), (Bytes{0x94, 0x2C, 0x80, 0x80}));
  EXPECT_EQ(SideData(frame, kSideDataCea708), c708);
  // Only caption capture is on, so the packets get no text description.
  EXPECT_EQ(PropertyText(frame, L"ANC.Line.9"), L"");

  // When the driver refuses the ancillary data the frame must still arrive, only without captions.
  Log().Fail("Frame.GetAncillaryData");
  EXPECT_TRUE(SideData(NextFrame(), kSideDataCea708).empty());
}

TEST_F(CapturedVanc, SomeModelsGiveCaptionsWithoutRunningInTenBits) {
  Install({{.modelName = L"Simulated Duo 2"}});
  source.Set(L"vanc.capture_cc", L"true");
  Start();
  Input().SetScript([](sim::Arrival& next) { next.vancFormat = PixelFormat::Yuv10; });
  EXPECT_FALSE(SideData(NextFrame(), kSideDataCea708).empty());
  // The mode was enabled without Yuv10, unlike in the test above, yet the captions came.
  EXPECT_EQ(Enables().back(), Enabled(Hd1080i50));
}

TEST_F(CapturedVanc, Line21StandsInForMissingPackets) {
  constexpr Cea608Pairs kPairs = {{0xC1, 0xC2}, {0x15, 0x2C}};
  source.Set(L"vanc.capture_cc", L"true");
  Start(Ntsc);
  Input().SetScript([&](sim::Arrival& next) {
    // Only the first arrival loses its packets. The waveform is painted into every picture, so the
    // second frame shows that packets, when present, win over it.
    if (next.number == 0) next.vanc.clear();
    next.paint = [&](const VideoProps& video, std::span<uint8_t> picture) {
      WriteLine21Captions(picture, video, kPairs);
    };
  });
  const Bytes waveform = {0xC1, 0xC2, 0x15, 0x2C};
  EXPECT_EQ(SideData(NextFrame(), kSideDataCea608), waveform);
  EXPECT_NE(SideData(NextFrame(), kSideDataCea608), waveform);
}

TEST_F(CapturedVanc, PacketsAreDescribedByTheirPlaceAmongTheChosenLines) {
  source.SetDevice(0, DeviceType::Video, L"vanc.capture_anc=true vanc.lines=1 vanc.lines_cc=9,10");
  Start(Hd720p50);
  const sim::Words plain = sim::AncillaryPacket(0x41, 0x07, Bytes{0xAB, 0xCD});
  // An identifier of 0x80 or above marks a packet with a block number in place of a secondary
  // identifier, hence DBN rather than SDID in the text.
  const sim::Words numbered = sim::AncillaryPacket(0xC1, 0x01, Bytes{0x0F});
  Send({{9, sim::VancLine(1280, {plain, numbered})},
        {10, sim::VancLine(1280, {plain})},
        {11, sim::VancLine(1280, {plain})}});

  const auto frame = NextFrame();
  const std::wstring packet = L"<packet DID='0x00000041' SDID='0x00000007'>ABCD</packet>";
  // Two packets are wrapped in an element named after the line; a single packet, as on the next
  // line, stands alone.
  EXPECT_EQ(PropertyText(frame, L"ANC.Line.1"),
            L"<ANC.Line.1>\r\n\t" + packet +
                L"\r\n\t<packet DID='0x000000C1' DBN='0x00000001'>0F</packet>\r\n</ANC.Line.1>");
  EXPECT_EQ(PropertyText(frame, L"ANC.Line.2"), packet);
  EXPECT_EQ(PropertyText(frame, L"ANC.Line.3"), L"");
}

// A relay would otherwise send the lost picture's captions twice, and timing would read its moment.
TEST_F(CapturedVanc, ARepeatedPictureCarriesNoneOfTheLostFramesSideData) {
  const Bytes cdp = sim::CaptionCdp(25, 3, {0xC1, 0xC2, 0x80, 0x80});
  const sim::VancLines captioned = {
      {9, sim::VancLine(1920, {sim::AncillaryPacket(0x61, 0x02, Bytes{0x8C, 0x94, 0x2C}),
                               sim::AncillaryPacket(0x61, 0x01, cdp)})},
      {10, sim::VancLine(1920, {sim::AncillaryPacket(0x41, 0x07, Bytes{0xAB})})}};
  // Both modes give 25 frames a second, so the figures at the end of the loop fit either.
  for (const DisplayMode mode : {Hd1080p25, Hd1080i50}) {
    SCOPED_TRACE(static_cast<uint32_t>(mode));
    Install({sim::CardProfile{}});
    for (const wchar_t* name :
         {L"bmd.correct_dropped", L"vanc.capture", L"vanc.capture_cc", L"vanc.capture_anc"}) {
      source.Set(name, L"true");
    }
    source.Set(L"vanc.lines", L"9, 10");
    Start(mode);
    Input().SetScript([=](sim::Arrival& next) {
      // Arrival 1 brings sound but no picture, and with bmd.correct_dropped picture 0 is shown
      // again in its place.
      next.video = next.number != 1;
      if (next.video) next.vanc = captioned;
    });
    const auto captured = NextFrame();
    Input().Step();  // The lone sound waits for a partner until the next picture comes.
    const auto repeat = NextFrame();

    // The captured frame must have every item, or its absence from the repeat would prove nothing.
    for (const wchar_t* name :
         {kSideDataVanc, kSideDataCea608, kSideDataCea708, kValueCaptureTime, kValueHardwareTime}) {
      EXPECT_TRUE(HasSideData(captured, name)) << name;
      EXPECT_FALSE(HasSideData(repeat, name)) << name;
    }
    EXPECT_NE(PropertyText(captured, L"ANC.Line.2"), L"");
    EXPECT_EQ(PropertyText(repeat, L"ANC.Line.2"), L"");

    const FrameSnapshot shown = Snapshot(repeat);
    // The picture is the old one, but time and sound move on: the frame starts 400'000 units in
    // and plays samples 1920 to 3839, as 48'000 a second make 1920 a frame.
    EXPECT_EQ(PictureNumber(shown), 0u);
    EXPECT_EQ(shown.times.start, 400'000);
    EXPECT_TRUE(shown.sound == sim::MakeTone(kStereo, 1920, 1920));
  }
}

TEST_F(CapturedVanc, RawLinesComeAsTheCardDeliversThemAndANullLineAsZeros) {
  source.SetDevice(0, DeviceType::Video, L"vanc.capture=true vanc.lines='9, 10'");
  Start(Pal);
  const Bytes line = sim::VancLine(720, {sim::AncillaryPacket(0x41, 0x07, Bytes{1, 2, 3})});
  Send({{9, line}, {10, {}}});

  // Each record starts with the line number and the row size, both 16 bits with the low byte
  // first. 0x0780 is 1920, the ten-bit row of 720 pixels: 15 groups of 48 at 128 bytes each.
  Bytes records = {9, 0, 0x80, 0x07};
  std::ranges::copy(line, std::back_inserter(records));
  std::ranges::copy(Bytes{10, 0, 0x80, 0x07}, std::back_inserter(records));
  // The added bytes are zeros, standing for the line that came as null.
  records.resize(records.size() + line.size());
  EXPECT_TRUE(SideData(NextFrame(), kSideDataVanc) == records);

  source.Set(L"vanc.lines", L"none");
  EXPECT_TRUE(SideData(NextFrame(), kSideDataVanc).empty());
}

// The simulator's lines end against an inaccessible page.
TEST_F(CapturedVanc, LinesAreReadWithTheirOwnRowSize) {
  // 1280 pixels take 2560 bytes in eight-bit YUV. The ten-bit row rounds them up to 27 groups of
  // 48 at 128 bytes, 3456, and that is what counts beside an RGB picture.
  const std::pair<bool, size_t> cases[] = {{false, 1280 * 2}, {true, 3456}};
  for (const auto& [rgb, rowBytes] : cases) {
    Install({sim::CardProfile{}});
    Start();
    Input().SetSignal({.mode = Hd720p50, .rgb = rgb});
    Next();
    // Set only once frames flow: caption capture asked for before the start would have the card
    // run in ten bits, as the first test shows, and the 2560-byte case would be lost.
    source.SetDevice(0, DeviceType::Video, L"vanc.capture=true vanc.capture_cc=true vanc.lines=9-");
    EXPECT_EQ(SideData(NextFrame(), kSideDataVanc).size(), 4 + rowBytes);
  }
}

TEST_F(CapturedVanc, APathAsLineListDumpsEveryFrameUntilTheClose) {
  // A number in the path would select that line; this one is no line's, and 9 is.
  const auto path = std::filesystem::temp_directory_path() /
                    Format(L"vanc-dump_9_%u.bin", 100'000 + GetCurrentProcessId());
  // 3856 bytes for each frame, so three frames make 11'568.
  constexpr size_t kRecord = 16 + 2 * 1920;
  source.Set(L"vanc.capture_cc", L"true");
  source.Set(L"vanc.lines_cc", path.wstring());
  Start();
  Input().Step(3);
  Close();
  EXPECT_EQ(std::filesystem::file_size(path), 3 * kRecord);

  // A second run starts the file afresh: one record is left, not four.
  Start();
  Input().Step();
  Close();
  EXPECT_EQ(std::filesystem::file_size(path), kRecord);
  // Deleting fails while a handle without delete sharing is open, so success shows that the close
  // let go of the file.
  EXPECT_TRUE(DeleteFileW(path.c_str())) << "it is closed";
}

}  // namespace
}  // namespace zd::test
