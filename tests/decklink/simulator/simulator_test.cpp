// The simulated card, driven through the card API as the module drives it.
#include "decklink/common/format_maps.h"
#include "platform/com/bstr.h"
#include "platform/com/object.h"
#include "platform/decklink/input.h"
#include "platform/decklink/loader.h"
#include "platform/decklink/output.h"
#include "simulators/common/test_picture.h"
#include "simulators/common/test_tone.h"
#include "simulators/decklink/control/control.h"
#include "tests/support/results.h"
#include "tests/support/wait.h"

#include <algorithm>

namespace zd::sim {
namespace {

using namespace decklink;

// Two channels of 16 bits make 4 bytes a sample, the factor by which the recorder turns sample
// counts into bytes.
constexpr AudioProps kStereo{2, kAudioRate, 16};
// UYVY takes two bytes a pixel, hence 1440 bytes for a row of 720.
constexpr VideoProps kNtsc{.fourcc = kUYVY, .width = 720, .height = 486, .rowBytes = 1440};

// Steps the iterator index + 1 times and asks the last card for the interface. Past the last card,
// or where the card lacks the interface, the result is empty, which the tests use as an answer.
template <class Interface>
ComPtr<Interface> CardAt(int index) {
  ComPtr<IDeckLinkIterator> iterator;
  ThrowIfFailed(CreateDeckLinkIterator(iterator.Put()));
  ComPtr<IDeckLink> card;
  for (int i = 0; i <= index; ++i) iterator->Next(card.Put());
  return card.As<Interface>();
}

struct Captured {
  bool noSignal = false;
  std::optional<uint32_t> picture;
  std::optional<int64_t> firstSample;
  int samples = 0;
  CardTimecode timecode;
  std::vector<uint8_t> line9;
};

// Follows the signal's format, as a live source does.
class Recorder : public ComObjectRoot, public IDeckLinkInputCallback {
 public:
  using Interfaces = InterfaceMap<IDeckLinkInputCallback>;

  // The pixel format is fixed for the recorder's life; a change of signal alters only the mode.
  Recorder(int card, PixelFormat pixels) : input_(CardAt<IDeckLinkInput>(card)), pixels_(pixels) {}

  // The callback is set before the streams start, so that no early frame is missed. The change of
  // format calls this again with the new mode.
  void Start(DisplayMode mode = DisplayMode::Ntsc) {
    EXPECT_OK(input_->SetCallback(this));
    EXPECT_OK(input_->EnableVideoInput(mode, pixels_, kInputDetectFormat));
    EXPECT_OK(input_->EnableAudioInput(kAudioRate, 16, 2));
    EXPECT_OK(input_->StartStreams());
  }
  // Undoes Start from the streams backwards. The callback is cleared last, as the recorder holds
  // the input and the input must not keep pointing to the recorder.
  void Stop() {
    EXPECT_OK(input_->StopStreams());
    input_->DisableVideoInput();
    input_->DisableAudioInput();
    input_->SetCallback(nullptr);
  }

  // Restarts the input from within the driver's call in the mode that was detected, so the frames
  // after it arrive in the signal's own format.
  HRESULT VideoInputFormatChanged(uint32_t, IDeckLinkDisplayMode* mode, uint32_t) override {
    Stop();
    Start(mode->GetDisplayMode());
    return S_OK;
  }

  HRESULT VideoInputFrameArrived(IDeckLinkVideoInputFrame* video,
                                 IDeckLinkAudioInputPacket* audio) override {
    // Any flag on the frame is taken as a lack of signal. The reference holds until the next
    // arrival, which may move the vector's elements.
    Captured& got = captured.emplace_back(Captured{.noSignal = video->GetFlags() != 0});
    got.samples = audio->GetSampleFrameCount();
    void* bytes = nullptr;
    audio->GetBytes(&bytes);
    got.firstSample = ReadToneNumber(kStereo, Bytes(bytes, got.samples * 4));
    if (!got.noSignal) Read(*video, got);
    // Counted last, so that a thread that sees the number knows the record behind it is complete.
    ++arrivals;
    return S_OK;
  }

  std::vector<Captured> captured;
  std::atomic<int> arrivals = 0;

 private:
  static std::span<const uint8_t> Bytes(void* first, size_t size) {
    return {static_cast<uint8_t*>(first), size};
  }

  void Read(IDeckLinkVideoFrame& video, Captured& got) const {
    const VideoProps props{.fourcc = FourccFromPixelFormat(pixels_, video.GetWidth()),
                           .width = video.GetWidth(),
                           .height = video.GetHeight(),
                           .rowBytes = video.GetRowBytes()};
    void* bytes = nullptr;
    video.GetBytes(&bytes);
    // The size_t factor makes the whole product 64 bits wide on a 64-bit build instead of
    // computing it in int.
    got.picture = ReadPictureNumber(props, Bytes(bytes, size_t{1} * props.rowBytes * props.height));

    ComPtr<IDeckLinkTimecode> timecode;
    if (video.GetTimecode(TimecodeFormat::Rp188Any, timecode.Put()) == S_OK) {
      // Binds to the fields of the record itself, so GetComponents writes straight into it. Where
      // there is no timecode the record keeps its zeros.
      auto& [hours, minutes, seconds, frames, flags] = got.timecode;
      timecode->GetComponents(&hours, &minutes, &seconds, &frames);
      flags = timecode->GetFlags();
    }
    ComPtr<IDeckLinkVideoFrameAncillary> ancillary;
    ASSERT_OK(video.GetAncillaryData(ancillary.Put()));
    ASSERT_OK(ancillary->GetLineBuffer(9, &bytes));
    const auto line = Bytes(bytes, props.rowBytes);
    // The line is copied, because the buffer belongs to the driver's frame and the record is read
    // long after this call.
    got.line9.assign(line.begin(), line.end());
  }

  const ComPtr<IDeckLinkInput> input_;
  const PixelFormat pixels_;
};

class Completions : public ComObjectRoot, public IDeckLinkVideoOutputCallback {
 public:
  using Interfaces = InterfaceMap<IDeckLinkVideoOutputCallback>;

  // The frame is ignored, so a test must tell the results apart by their order.
  HRESULT ScheduledFrameCompleted(IDeckLinkVideoFrame*, Completion result) override {
    results.push_back(result);
    return S_OK;
  }
  HRESULT ScheduledPlaybackHasStopped() override { return S_OK; }

  std::vector<Completion> results;
};

// An allocator with a single buffer. While that is out a second request fails, so a test can see
// from the outside when a frame is let go.
class OneBuffer : public ComObjectRoot, public IDeckLinkMemoryAllocator {
 public:
  using Interfaces = InterfaceMap<IDeckLinkMemoryAllocator>;

  HRESULT AllocateBuffer(uint32_t size, void** buffer) override {
    // Stands before the note, so a refused request leaves no trace in the calls.
    RETURN_HR_IF(E_OUTOFMEMORY, !bytes_.empty());
    bytes_.resize(size);
    *buffer = bytes_.data();
    return Note("allocate ");
  }
  HRESULT ReleaseBuffer(void* buffer) override {
    // The one buffer that can come back is the one handed out.
    EXPECT_EQ(buffer, bytes_.data());
    bytes_.clear();
    return Note("release ");
  }
  HRESULT Commit() override { return Note("commit "); }
  HRESULT Decommit() override { return Note("decommit"); }

  // The calls in order as one text, which the tests compare as a whole. Every word but the last
  // expected carries its own space.
  std::string calls;

 private:
  HRESULT Note(const char* call) {
    calls += call;
    return S_OK;
  }

  std::vector<uint8_t> bytes_;
};

// Draws the numbered test picture into a new frame of the output. It throws where the output
// cannot supply a buffer, and a test below counts on that.
ComPtr<IDeckLinkMutableVideoFrame> NtscFrame(IDeckLinkOutput& output, uint32_t number) {
  ComPtr<IDeckLinkMutableVideoFrame> frame;
  ThrowIfFailed(output.CreateVideoFrame(720, 486, 1440, PixelFormat::Yuv8, 0, frame.Put()));
  void* bytes = nullptr;
  frame->GetBytes(&bytes);
  // Built on the first call and shared by the later ones, since just the number differs from frame
  // to frame.
  static const TestPicture picture(kNtsc);
  picture.Draw(number, {static_cast<uint8_t*>(bytes), picture.Bytes()});
  return frame;
}

TEST(UnscriptedDriver, SendsTheTestSignalOnTwoCardsInRealTime) {
  // The third card is asked for to show that there are only two.
  EXPECT_FALSE(CardAt<IDeckLink>(2));
  const auto recorder = MakeObject<Recorder>(1, PixelFormat::Yuv8);
  recorder->Start();
  ASSERT_TRUE(test::WaitUntil([&] { return recorder->arrivals >= 3; }));
  // The driver's thread appends to the records in real time, so it must be stopped before they are
  // read.
  recorder->Stop();

  const Captured& third = recorder->captured[2];
  EXPECT_EQ(third.picture, 2u);
  // Two frames came before the third, at 1920 samples each; picture and timecode likewise count
  // from 0.
  EXPECT_EQ(third.firstSample, 2 * 1920);
  EXPECT_EQ(third.timecode, (CardTimecode{10, 0, 0, 2}));
  std::vector<int> luma;
  // In 8-bit UYVY the luma sits in the odd bytes, so the eight steps from 1 to 15 pick eight
  // values.
  for (int i = 1; i < 16; i += 2) luma.push_back(third.line9[i]);
  EXPECT_EQ(luma, (std::vector{0x00, 0xFF, 0xFF, 0x61, 0x01, 85, 0x96, 0x69}));
}

class SteppedCards : public testing::Test {
 protected:
  // Two cards of the default profile whose clocks move only when a test calls Step, which makes
  // the number of frames exact.
  SteppedCards() { driver_->Install({{}, {}}, Pace::Stepped); }

  ComPtr<IDeckLinkOutput> EnabledOutput() {
    auto output = CardAt<IDeckLinkOutput>(0);
    EXPECT_OK(output->EnableVideoOutput(DisplayMode::Ntsc, kOutputVanc));
    EXPECT_OK(output->EnableAudioOutput(kAudioRate, 32, 8, AudioStream::Continuous));
    return output;
  }

  // Matches the audio that EnabledOutput sets up: eight channels of 32 bits, so 32 bytes a sample.
  static constexpr AudioProps kOutputAudio{8, kAudioRate, 32};
  const ComPtr<IDeckLinkSimulator> driver_ = DeckLinkDriver();
};

TEST_F(SteppedCards, InputFollowsTheSignalAndLeavesNothingBehind) {
  CardControl& card = driver_->Card(0);
  {
    const auto recorder = MakeObject<Recorder>(0, PixelFormat::Yuv10);
    recorder->Start();
    card.Input().SetSignal({.mode = DisplayMode::Ntsc, .wholePicture = false});
    // ASSERT, since the loop further down reads 1801 records.
    ASSERT_EQ(card.Input().Step(1801), 1801);
    // Without a mode the next step delivers one frame without a signal, record 1801. The new mode
    // then makes the recorder restart before record 1802.
    card.Input().SetSignal({.mode = DisplayMode::Unknown});
    card.Input().Step();
    card.Input().SetSignal({.mode = DisplayMode::Hd720p50});
    card.Input().Step();
    recorder->Stop();

    int64_t sample = 0;
    // The increment adds the samples of the frame just checked before it moves on, so inside the
    // loop the sum is where the current frame must begin.
    for (uint32_t i = 0; i <= 1800; sample += recorder->captured[i++].samples) {
      ASSERT_EQ(recorder->captured[i].picture, i);
      ASSERT_EQ(recorder->captured[i].firstSample, sample);
    }
    // NTSC has 1601.6 samples a frame, and 1801 frames make 2,884,481.6, rounded to the nearest. A
    // frame with a wrong count would shift each later start.
    EXPECT_EQ(sample, 2884482);
    // Drop-frame timecode leaves out frames 00 and 01 of this minute, so frame 1800 reads
    // 10:01:00:02 where plain counting would give 10:01:00:00.
    EXPECT_EQ(recorder->captured[1800].timecode, (CardTimecode{10, 1, 0, 2, kCardDropFrame}));
    EXPECT_TRUE(recorder->captured[1801].noSignal);
    EXPECT_EQ(recorder->captured[1802].picture, 1802u);
    // The last call names the new mode with the recorder's own pixel format, so the restart came
    // through its callback.
    EXPECT_EQ(card.Log().Calls("Input.EnableVideoInput").back(),
              ArgumentList(DisplayMode::Hd720p50, PixelFormat::Yuv10, kInputDetectFormat));
  }
  // Checked after the block, when the recorder and the input it holds are gone.
  EXPECT_EQ(card.Input().State(), InputState{});
  EXPECT_EQ(card.References(), 0);
  EXPECT_EQ(card.LiveObjects(), 0);
}

TEST_F(SteppedCards, EachFrameHoldsABufferOfTheClientsAllocator) {
  const auto capturing = MakeObject<OneBuffer>();
  ASSERT_OK(CardAt<IDeckLinkInput>(0)->SetVideoInputFrameMemoryAllocator(capturing.Get()));
  const auto recorder = MakeObject<Recorder>(0, PixelFormat::Yuv8);
  recorder->Start(DisplayMode::Hd1080i50);
  driver_->Card(0).Input().Step(2);
  recorder->Stop();
  // The second frame could be captured only because the first had given its buffer back. Starting
  // commits and stopping decommits.
  EXPECT_EQ(capturing->calls, "commit allocate release allocate release decommit");

  const auto playing = MakeObject<OneBuffer>();
  ASSERT_OK(CardAt<IDeckLinkOutput>(0)->SetVideoOutputFrameMemoryAllocator(playing.Get()));
  const auto output = EnabledOutput();
  ASSERT_OK(output->DisplayVideoFrameSync(NtscFrame(*output, 0).Get()));
  // The second step shows the same picture again, so the card still holds the frame and its
  // buffer, and a new frame cannot be made.
  driver_->Card(0).Output().Step(2);
  EXPECT_THROW(NtscFrame(*output, 1), ComError);
  ASSERT_OK(output->DisableVideoOutput());
  // The buffer comes back when the output is disabled, and only then is the allocator decommitted.
  // The refused request is not noted.
  EXPECT_EQ(playing->calls, "commit allocate release decommit");
}

TEST_F(SteppedCards, DeckObeysOnceItIsOpen) {
  const auto deck = CardAt<IDeckLinkDeckControl>(0);
  DeckError error = DeckError::None;
  // Before Open the deck refuses to play and also names the reason in the error argument.
  EXPECT_HR(deck->Play(&error), E_FAIL);
  EXPECT_EQ(error, DeckError::Mode);
  ASSERT_OK(deck->Open(25, 1, FALSE, &error));
  // The timecode is packed with two hexadecimal digits to a field: 0x10, 0x20, 0x30 and 0x04 read
  // as 10:20:30:04.
  ASSERT_OK(deck->GoToTimecode(0x10203004, &error));
  Bstr text;
  ASSERT_OK(deck->GetTimecodeString(text.Put(), &error));
  EXPECT_EQ(text.View(), L"10:20:30:04");
}

TEST_F(SteppedCards, RefusesWhatACardWould) {
  // Without full duplex the card either captures or plays, which the refusal of the input after
  // the output is enabled depends on.
  driver_->Card(0).Change([](CardProfile& profile) {
    profile.attributes[Attribute::FullDuplex] = false;
    profile.missingInterfaces = {__uuidof(IDeckLinkKeyer)};
  });
  EXPECT_FALSE(CardAt<IDeckLinkKeyer>(0));
  const auto input = CardAt<IDeckLinkInput>(0);
  // Asked of the input, so both interfaces belong to one card and its limits apply across them.
  const auto output = input.As<IDeckLinkOutput>();
  EXPECT_HR(input->StartStreams(), E_ACCESSDENIED);
  EXPECT_HR(input->EnableVideoInput(DisplayMode::None, PixelFormat::Yuv8, 0), E_INVALIDARG);
  EXPECT_HR(input->EnableAudioInput(kAudioRate, 24, 2), E_INVALIDARG);
  EXPECT_OK(output->EnableVideoOutput(DisplayMode::Pal, 0));
  // An output that is already enabled must be disabled before it can be enabled again, even in the
  // same mode.
  EXPECT_HR(output->EnableVideoOutput(DisplayMode::Pal, 0), E_ACCESSDENIED);
  EXPECT_HR(input->EnableVideoInput(DisplayMode::Pal, PixelFormat::Yuv8, 0), E_ACCESSDENIED);
  // The frame has the 486 lines of NTSC and does not fit the PAL output.
  EXPECT_HR(output->DisplayVideoFrameSync(NtscFrame(*output, 0).Get()), E_INVALIDARG);
}

TEST_F(SteppedCards, CableCarriesPictureSoundTimecodeAndVanc) {
  driver_->Connect(0, 1);
  driver_->Card(0).Output().SetPace(OutputPace::OnDemand);
  const auto recorder = MakeObject<Recorder>(1, PixelFormat::Yuv10);
  // Started in PAL on purpose: the NTSC signal on the cable must switch the recorder over without
  // costing it any of the 12 frames.
  recorder->Start(DisplayMode::Pal);
  const auto output = EnabledOutput();

  const auto line = VancLine(720, {AncillaryPacket(0x41, 0x07, std::vector<uint8_t>{0xAB, 0xCD})});
  for (int64_t i = 0; i < 12; ++i) {
    const auto frame = NtscFrame(*output, i);
    frame->SetTimecodeFromComponents(TimecodeFormat::Rp188Vitc1, 1, 2, 3, i, 0);
    ComPtr<IDeckLinkVideoFrameAncillary> ancillary;
    void* bytes = nullptr;
    ASSERT_OK(output->CreateAncillaryData(PixelFormat::Yuv10, ancillary.Put()));
    ASSERT_OK(ancillary->GetLineBuffer(9, &bytes));
    std::ranges::copy(line, static_cast<uint8_t*>(bytes));
    ASSERT_OK(frame->SetAncillaryData(ancillary.Get()));
    ASSERT_OK(output->DisplayVideoFrameSync(frame.Get()));

    // Rounded down, where the card rounds to the nearest.
    const int64_t first = i * 8008 / 5;
    // The difference of two rounded starts, so the pieces join without a gap: 1601, 1602, 1601,
    // 1602 and 1602 samples make exactly 8008 over five frames.
    uint32_t count = (i + 1) * 8008 / 5 - first;
    ASSERT_OK(
        output->WriteAudioSamplesSync(MakeTone(kOutputAudio, first, count).data(), count, &count));
  }
  ASSERT_OK(output->DisableVideoOutput());
  recorder->Stop();

  ASSERT_EQ(recorder->captured.size(), 12u);
  int64_t sample = 0;
  // The counter is a uint8_t so that it can stand in the braces of the timecode, where a wider
  // variable would be a narrowing error.
  for (uint8_t i = 0; i < 12; sample += recorder->captured[i++].samples) {
    const Captured& got = recorder->captured[i];
    EXPECT_EQ(got.picture, i);
    EXPECT_EQ(got.firstSample, sample);
    EXPECT_EQ(got.timecode, (CardTimecode{1, 2, 3, i}));
    Words words = VancWords(720, got.line9);
    // Cuts off the rest of the line and keeps the packet: three words of header, two identifiers,
    // the count, two data words and the checksum.
    words.resize(9);
    // Bit 8 makes the number of ones even and bit 9 is its inverse: 0x41 has two ones and becomes
    // 0x241, 0x07 has three and becomes 0x107. The checksum adds the low nine bits from 0x041 on,
    // 0x5C2 in sum, of which 0x1C2 remain.
    EXPECT_EQ(words, (Words{0, 0x3FF, 0x3FF, 0x241, 0x107, 0x102, 0x1AB, 0x1CD, 0x1C2}));
  }
  EXPECT_EQ(driver_->Card(0).LiveObjects(), 0);
}

TEST_F(SteppedCards, ScheduledOutputReportsWhatBecameOfEachFrame) {
  OutputControl& control = driver_->Card(0).Output();
  const auto output = EnabledOutput();
  const auto completions = MakeObject<Completions>();
  output->SetScheduledFrameCompletionCallback(completions.Get());
  // Frame n is due at n * 1001 in units of 1/30,000 of a second, so the number is also the slot it
  // belongs to.
  const auto schedule = [&](int64_t number) {
    EXPECT_OK(
        output->ScheduleVideoFrame(NtscFrame(*output, number).Get(), number * 1001, 1001, 30000));
  };

  // Steps before playback starts play nothing: the count of slots below is 4 and not 9.
  control.Step(5);
  schedule(0);
  uint32_t written = 0;
  // The tone is placed at sample 100, so the first slot opens with 100 silent samples.
  output->ScheduleAudioSamples(MakeTone(kOutputAudio, 0, 2000).data(), 2000, 100, kAudioRate,
                               &written);
  ASSERT_OK(output->StartScheduledPlayback(0, kTicksPerSecond, 1));
  control.Step(3);
  // Three slots have passed, so frames 1 and 2 are both overdue. The next step drops the older and
  // shows the newer late; frame 9 lies ahead and is flushed by the stop.
  for (const int number : {1, 2, 9}) schedule(number);
  control.Step();
  ASSERT_OK(output->StopScheduledPlayback(0, nullptr, 0));

  using enum Completion;
  EXPECT_EQ(completions->results, (std::vector{Shown, Dropped, Late, Flushed}));
  const auto played = control.Played();
  ASSERT_EQ(played.size(), 4u);
  EXPECT_EQ(played[0].silentSamples, 100);
  // The first slot holds 1602 samples, 100 silent and 1502 of the tone, so the second begins at
  // 1502. The 3200 bytes are 100 samples, well within the 498 that are left.
  EXPECT_EQ(ReadToneNumber(kOutputAudio, std::span(played[1].sound).first(3200)), 1502);
  // By the third slot the 2000 samples are used up and no new picture is due, so picture 0 is
  // repeated in silence.
  EXPECT_TRUE(played[2].repeated && played[2].sound.empty());
  EXPECT_EQ(played[2].pictureNumber, 0u);
  EXPECT_EQ(played[3].pictureNumber, 2u);
}

TEST_F(SteppedCards, RealTimeOutputPlaysByItsOwnClock) {
  OutputControl& control = driver_->Card(0).Output();
  control.SetPace(OutputPace::RealTime);
  const auto output = EnabledOutput();
  ASSERT_OK(output->DisplayVideoFrameSync(NtscFrame(*output, 7).Get()));
  ASSERT_TRUE(test::WaitUntil([&] { return control.Played().size() >= 2; }));
  // The test has let go of its frame; the one object left is the frame that the card keeps on
  // showing.
  EXPECT_EQ(driver_->Card(0).LiveObjects(), 1);
  ASSERT_OK(output->DisableVideoOutput());

  // What was played can still be read after the output is disabled, when nothing is added any
  // more.
  const auto played = control.Played();
  EXPECT_TRUE(!played[0].repeated && played[1].repeated);
  EXPECT_EQ(played[1].pictureNumber, 7u);
}

}  // namespace
}  // namespace zd::sim
