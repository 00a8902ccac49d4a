/*
 * Drives a sink filter through its pins and checks what it passes on to a receiver. Many tests
 * connect idle output pins, push samples by hand and compare the receiver's journal of calls; a
 * push that is expected to block runs on another thread. The last tests build a real graph in
 * which a file source and a splitter feed the sink, and one compares the delivered bytes with
 * reference files. Before its samples, an input sends the receiver a frame without data that
 * announces the format.
 */
#include "directshow/sink/allocator.h"
#include "directshow/sink/sink_filter.h"
#include "directshow/toolkit/pins.h"
#include "foundation/text.h"
#include "interfaces/core_objects.h"
#include "tests/directshow/sink/sink_fixture.h"

#include <future>

namespace zd::test {
namespace {

using SinkFilter = SinkFixture;

TEST_F(SinkFilter, TakesPackedPicturesAndWhatItsSettingsAllow) {
  struct Case {
    FourCC code;
    int32_t width;
    const wchar_t* mjpg;
    const wchar_t* only;
    bool accepted;
  };
  // YUY2 pixels share colour in pairs, so an odd width is refused, while RGB24 takes 15. NV12
  // stays refused even with MJPG allowed. When input-fcc names UYVY it shuts out YUY2, and its
  // letters may be in lower case.
  for (const Case& c : {Case{kYUY2, 1918, L"false", L"", true},
                        {kV210, 48, L"false", L"", true},
                        {kRGB24, 15, L"false", L"", true},
                        {kYUY2, 15, L"false", L"", false},
                        {kNV12, 16, L"true", L"", false},
                        {kRGB565, 16, L"false", L"", false},
                        {kMJPG, 16, L"false", L"", false},
                        {kMJPG, 16, L"true", L"", true},
                        {kYUY2, 16, L"false", L"UYVY", false},
                        {kUYVY, 16, L"false", L"uyvy", true}}) {
    Set(L"accept.mjpg", c.mjpg);
    Set(L"input-fcc", c.only);
    EXPECT_HR(Connect(L"Video", VideoType(c.code, c.width)),
              c.accepted ? S_OK : VFW_E_TYPE_NOT_ACCEPTED)
        << std::hex << c.code;
  }
  EXPECT_HR(Connect(L"Video", AudioType()), VFW_E_TYPE_NOT_ACCEPTED);
}

// An output pin that, when asked, holds up the first connection to it in its checks.
class HeldPin : public IdlePin {
 public:
  Event asked{Event::Kind::ManualReset};
  Event release{Event::Kind::ManualReset};

  using IdlePin::IdlePin;

  STDMETHODIMP QueryDirection(PIN_DIRECTION* direction) override {
    asked.Set();
    release.Wait();
    return IdlePin::QueryDirection(direction);
  }
};

using HeldFilter = IdleFilter<HeldPin>;

TEST_F(SinkFilter, JoinsOnlyOneOfTwoPinsThatConnectAtOnce) {
  const auto first = MakeObject<HeldFilter>(), second = MakeObject<HeldFilter>();
  // Let go in advance: this pin never holds the sink up, so a wait of its connection is due to the
  // first.
  second->Pin().release.Set();
  const auto video = Pin(L"Video");
  const MediaType type = VideoType(kYUY2);
  const auto connect = [&](HeldFilter& from) {
    return std::async(std::launch::async,
                      [&] { return video->ReceiveConnection(&from.Pin(), &type); });
  };
  auto held = connect(*first);
  ASSERT_TRUE(first->Pin().asked.Wait(5000));
  // While the first is in its checks, the second may not pass them.
  auto other = connect(*second);
  EXPECT_EQ(other.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
  first->Pin().release.Set();
  EXPECT_OK(held.get());
  EXPECT_HR(other.get(), VFW_E_ALREADY_CONNECTED);

  ComPtr<IPin> peer;
  ASSERT_OK(video->ConnectedTo(peer.Put()));
  EXPECT_EQ(peer.Get(), static_cast<IPin*>(&first->Pin()));
}

TEST_F(SinkFilter, RefusesAudioThatIsMalformedOrUnlikeTheOtherPins) {
  MediaType noBlock = AudioType();
  reinterpret_cast<WAVEFORMATEX*>(noBlock.pbFormat)->nBlockAlign = 0;
  // The wave format counts whatever the subtype says.
  MediaType otherSubtype = noBlock;
  otherSubtype.subtype = MEDIASUBTYPE_MPEG1AudioPayload;
  MediaType cut = AudioType();
  cut.cbFormat = 4;
  ASSERT_OK(Connect(L"Audio 1", AudioType()));
  // The first three are malformed: a block size of zero, the same under another subtype, and a
  // format of 4 bytes, too short for a wave format. The last two are well formed but differ in
  // rate or sample size from what Audio 1 joined with.
  for (const MediaType& type :
       {noBlock, otherSubtype, cut, AudioType(44100), AudioType(48000, 24)}) {
    EXPECT_HR(Connect(L"Audio 2", type), VFW_E_TYPE_NOT_ACCEPTED);
  }
  EXPECT_OK(Connect(L"Audio 2", AudioType()));
}

TEST_F(SinkFilter, OffersOneFreeAudioPinUpToSixteen) {
  const auto audioPins = [&] { return FindPins(sink_.Get()).size() - 1; };
  for (unsigned i = 1; i <= 16; ++i) {
    EXPECT_EQ(audioPins(), i);
    ASSERT_OK(Connect(Format(L"Audio %u", i), AudioType()));
  }
  EXPECT_EQ(audioPins(), 16U);

  // This reference lets the test call the pin after the filter has dropped it. While pin 16 is
  // connected the list cannot shrink, though 2 to 15 are free; once it goes, Audio 1 and one free
  // pin remain.
  const auto last = Pin(L"Audio 16");
  for (unsigned i = 2; i <= 15; ++i) Pin(Format(L"Audio %u", i))->Disconnect();
  EXPECT_EQ(audioPins(), 16U);
  last->Disconnect();
  EXPECT_EQ(audioPins(), 2U);
  const MediaType type = AudioType();
  EXPECT_HR(last->QueryAccept(&type), S_FALSE);
}

TEST_F(SinkFilter, AnnouncesFlushesAndEndsItsStreams) {
  ASSERT_OK(Connect(L"Video", VideoType(kYUY2)));
  ASSERT_OK(Connect(L"Audio 1", AudioType(48000, kFloatBits)));
  EXPECT_HR(Push(L"Video", {Counting(128)}), VFW_E_WRONG_STATE);
  ASSERT_OK(sink_->Run(0));
  EXPECT_HR(Push(L"Audio 2", {Counting(128)}), VFW_E_NOT_CONNECTED);
  // The setting starts as auto; once running it tells what was found: true here, false when a file
  // feeds the sink.
  EXPECT_EQ(Get(L"live_input"), L"true");

  ASSERT_OK(Pin(L"Video")->BeginFlush());
  EXPECT_HR(Push(L"Video", {Counting(128)}), S_FALSE);
  EXPECT_HR(Pin(L"Video")->EndOfStream(), E_UNEXPECTED);
  ASSERT_OK(Pin(L"Video")->EndFlush());
  ASSERT_OK(sink_->Stop());
  sink_.As<IMSinkDS>()->SetReceiver(nullptr, nullptr, FALSE);

  // No pushed sample got through, so both Receive calls only announce formats. The free pin Audio
  // 2 is ended along with the connected ones.
  EXPECT_EQ(receiver_->Entries(),
            (Calls{L"Receive(Video)", L"Receive(Audio 1)", L"FlushInput(Video, 1)",
                   L"FlushInput(Video, 0)", L"EndOfInput(Video, 0)", L"EndOfInput(Audio 1, 0)",
                   L"EndOfInput(Audio 2, 0)", L"FlushInput(, 0)", L"EndOfInput(, 0)"}));
  const auto announced = receiver_->frames.Entries();
  EXPECT_EQ(FrameGetAVProps(announced.at(0).Get()).video.width, 16);
  EXPECT_EQ(FrameGetAVProps(announced.at(1).Get()).audio, (AudioProps{2, 48000, kFloatBits}));

  // Without a receiver it still runs.
  ASSERT_OK(sink_->Run(0));
  EXPECT_OK(Push(L"Audio 1", {Counting(128)}));
}

TEST_F(SinkFilter, HoldsASampleWhilePausedUntilRunFlushOrStop) {
  ASSERT_OK(Connect(L"Audio 1", AudioType()));
  // Each action must free the pushing thread, and with S_OK: even for a stop or a flush, the held
  // push does not fail.
  const std::function<HRESULT()> releases[] = {[&] { return sink_->Run(0); },
                                               [&] { return sink_->Stop(); },
                                               [&] { return Pin(L"Audio 1")->BeginFlush(); }};
  for (const auto& release : releases) {
    ASSERT_OK(sink_->Pause());
    const size_t before = receiver_->Count();
    auto pushed = std::async(std::launch::async, [&] { return Push(L"Audio 1", {Counting(64)}); });
    ASSERT_TRUE(receiver_->WaitFor(before + 2));
    EXPECT_EQ(receiver_->Entries().back(), L"EndOfInput(, 0)");
    EXPECT_EQ(pushed.wait_for(std::chrono::milliseconds(30)), std::future_status::timeout);
    ASSERT_OK(release());
    EXPECT_OK(pushed.get());
  }
  // The second sample came after a pause and the third after a stop.
  for (const auto& frame : Frames()) EXPECT_TRUE(frame.times.flags & kStreamBreak);
}

class SlowReceiver : public ReceiverRecorder {
 public:
  Event mayReturn{Event::Kind::ManualReset};

  // The call is recorded before the wait, so the test can see it arrive. A frame without sound
  // returns at once; the second call seen is thus the sample itself, held inside the receiver.
  STDMETHODIMP Receive(BSTR input, IUnknown* source, IUnknown* frame) override {
    ReceiverRecorder::Receive(input, source, frame);
    if (!FrameAudio(frame).empty()) mayReturn.Wait();
    return S_OK;
  }
};

TEST_F(SinkFilter, WaitsForTheCallsOfAReceiverThatItReplaces) {
  const auto slow = MakeObject<SlowReceiver>();
  sink_.As<IMSinkDS>()->SetReceiver(slow.Get(), slow.Get(), FALSE);
  ASSERT_OK(Connect(L"Audio 1", AudioType()));
  ASSERT_OK(sink_->Run(0));
  auto pushed = std::async(std::launch::async, [&] { return Push(L"Audio 1", {Counting(64)}); });
  ASSERT_TRUE(slow->WaitFor(2));

  // Replacing the receiver must wait, or the caller could destroy it while a push is still inside
  // it.
  auto cut = std::async(std::launch::async,
                        [&] { return sink_.As<IMSinkDS>()->SetReceiver(nullptr, nullptr, FALSE); });
  EXPECT_EQ(cut.wait_for(std::chrono::milliseconds(30)), std::future_status::timeout);
  slow->mayReturn.Set();
  EXPECT_OK(cut.get());
  EXPECT_OK(pushed.get());
}

class MortalReceiver : public ReceiverRecorder {
 public:
  explicit MortalReceiver(std::atomic<bool>& gone) : gone_(gone) {}
  ~MortalReceiver() { gone_ = true; }

 private:
  std::atomic<bool>& gone_;
};

TEST_F(SinkFilter, KeepsAReceiverAndItsSourceThatTheCallerLetGoOfUntilReplaced) {
  std::atomic<bool> receiverGone = false, sourceGone = false;
  auto receiver = MakeObject<MortalReceiver>(receiverGone);
  auto source = MakeObject<MortalReceiver>(sourceGone);
  // This plain pointer takes no reference and is good only while the sink keeps the receiver
  // alive.
  MortalReceiver* const calls = receiver.Get();
  ASSERT_OK(sink_.As<IMSinkDS>()->SetReceiver(receiver.Get(), source.Get(), FALSE));
  receiver.Reset();
  source.Reset();
  ASSERT_FALSE(receiverGone);
  ASSERT_FALSE(sourceGone);

  ASSERT_OK(Connect(L"Audio 1", AudioType()));
  ASSERT_OK(sink_->Run(0));
  EXPECT_OK(Push(L"Audio 1", {Counting(64)}));
  EXPECT_EQ(calls->Entries(), (Calls{L"Receive(Audio 1)", L"Receive(Audio 1)"}));
  ASSERT_OK(sink_.As<IMSinkDS>()->SetReceiver(nullptr, nullptr, FALSE));
  EXPECT_TRUE(receiverGone);
  EXPECT_TRUE(sourceGone);
}

TEST_F(SinkFilter, ShortensAudioBuffersToTheLongestDurationAllowed) {
  struct Case {
    const wchar_t* milliseconds;
    std::pair<LONG, LONG> offered;
    std::pair<LONG, LONG> kept;
  };
  ASSERT_OK(Connect(L"Audio 1", AudioType()));
  const auto input = Pin(L"Audio 1").As<IMemInputPin>();
  // A second of this sound is 192000 bytes, so 40 ms is 7680 and 100 ms is 19200; the number of
  // buffers goes up as they shrink. A buffer of 1000 bytes is already below 15 ms, or 2880 bytes,
  // and keeps its size, but the count rises from 2 to 32. The 10240 bytes pass unchanged, and 0
  // sets no limit.
  for (const Case& c : {Case{L"40", {4, 192000}, {32, 7680}},
                        {L"100", {4, 192000}, {8, 19200}},
                        {L"15", {4, 10240}, {4, 10240}},
                        {L"15", {2, 1000}, {32, 1000}},
                        {L"0", {4, 192000}, {4, 192000}}}) {
    Set(L"audio.max-duration", c.milliseconds);
    ComPtr<IMemAllocator> allocator;
    ASSERT_OK(input->GetAllocator(allocator.Put()));
    // The test plays the upstream pin: it sets its own sizes and tells the sink of the allocator.
    // They are read again at the end, as the sink may have changed them.
    ALLOCATOR_PROPERTIES size{c.offered.first, c.offered.second};
    ASSERT_OK(allocator->SetProperties(&size, &size));
    ASSERT_OK(input->NotifyAllocator(allocator.Get(), FALSE));
    allocator->GetProperties(&size);
    EXPECT_EQ(std::pair(size.cBuffers, size.cbBuffer), c.kept);
  }
}

TEST_F(SinkFilter, StartsFromItsSavedSettings) {
  EXPECT_EQ(Get(L"audio.correct-time"), L"true");
  core_.SeedSettings(L"Software\\Tarvelle\\Brevant\\CarrivexDS\\MSink", L"audio.correct-time='no'");
  // A new sink is made after the seeding so that it loads the saved value, which comes back as
  // written. The setting live_input was not saved and keeps its default.
  ASSERT_OK(CCoMSink::Create(sink_.Put()));
  EXPECT_EQ(Get(L"audio.correct-time"), L"no");
  EXPECT_EQ(Get(L"live_input"), L"auto");
}

TEST_F(SinkFilter, CannotSeekWithoutAPinThatCan) {
  const auto seeking = sink_.As<IMediaSeeking>();
  LONGLONG time = 0;
  EXPECT_HR(seeking->SetPositions(&time, AM_SEEKING_AbsolutePositioning, nullptr, 0),
            VFW_E_NOT_CONNECTED);
  EXPECT_OK(seeking->IsUsingTimeFormat(&TIME_FORMAT_MEDIA_TIME));
  ASSERT_OK(Connect(L"Video", VideoType(kYUY2)));
  EXPECT_HR(seeking->GetDuration(&time), E_NOTIMPL);
}

// The system's file source and splitter, in the system's graph, feed the sink.
class FileGraph : public SinkFixture {
 protected:
  void SetUp() override {
    ComPtr<IBaseFilter> file;
    ComPtr<IBaseFilter> splitter;
    ASSERT_OK(CoCreate(CLSID_FilterGraph, graph_));
    ASSERT_OK(graph_->AddSourceFilter(MediaPath("clip.avi").c_str(), L"File", file.Put()));
    ASSERT_OK(CoCreate(CLSID_AviSplitter, splitter));
    ASSERT_OK(graph_->AddFilter(splitter.Get(), L"Splitter"));
    // ConnectDirect joins the two pins as they are, without adding filters between them. The
    // splitter's outputs are looked up afterwards, since it creates them once its input is
    // connected.
    ASSERT_OK(graph_->ConnectDirect(FindPins(file.Get()).at(0).Get(),
                                    FindPins(splitter.Get(), kFreeInputs).at(0).Get(), nullptr));
    video_ = FindFreeOutput(splitter.Get(), MEDIATYPE_Video);
    audio_ = FindFreeOutput(splitter.Get(), MEDIATYPE_Audio);
    Set(L"video.correct-time", L"false");
  }

  // Stops the streaming threads before the members they use are destroyed.
  void TearDown() override { graph_.As<IMediaControl>()->Stop(); }

  // An ASSERT leaves just the function it stands in, so callers wrap this in
  // ASSERT_NO_FATAL_FAILURE to stop as well.
  void JoinSink() {
    ASSERT_OK(graph_->AddFilter(sink_.Get(), L"Sink"));
    ASSERT_OK(graph_->ConnectDirect(video_.Get(), Pin(L"Video").Get(), nullptr));
    ASSERT_OK(graph_->ConnectDirect(audio_.Get(), Pin(L"Audio 1").Get(), nullptr));
  }

  void PlayToTheEnd() {
    long code = 0;
    // Run may return S_FALSE while filters are still changing state, so any success will do.
    ASSERT_TRUE(SUCCEEDED(graph_.As<IMediaControl>()->Run()));
    ASSERT_OK(
        graph_.As<IMediaEvent>(IID_IMediaEvent)->WaitForCompletion(kPatienceMilliseconds, &code));
    EXPECT_EQ(code, EC_COMPLETE);
  }

  ComPtr<IGraphBuilder> graph_;
  ComPtr<IPin> video_;
  ComPtr<IPin> audio_;
};

TEST_F(FileGraph, DeliversThePicturesAndSamplesOfAnAviFile) {
  ASSERT_NO_FATAL_FAILURE(JoinSink());
  LONGLONG duration = 0;
  EXPECT_OK(sink_.As<IMediaSeeking>()->GetDuration(&duration));
  EXPECT_EQ(duration, 10 * kFrame);
  ASSERT_NO_FATAL_FAILURE(PlayToTheEnd());
  ASSERT_TRUE(WaitUntil([&] {
    const Calls calls = receiver_->Entries();
    return std::ranges::count(calls, L"EndOfInput(Video, 0)") != 0 &&
           std::ranges::count(calls, L"EndOfInput(Audio 1, 0)") != 0;
  }));
  EXPECT_EQ(Get(L"live_input"), L"false");

  Bytes pictures;
  Bytes sound;
  for (const FrameSnapshot& frame : Frames()) {
    if (!frame.picture.empty()) {
      const VideoProps& video = frame.props.video;
      EXPECT_EQ(std::tie(video.fourcc, video.width, video.height, video.rowBytes, video.rate),
                std::tuple(kUYVY, 64, 48, 128, 25));
      // The bytes gathered so far give the index: after two pictures 12288 / 6144 = 2, so the
      // third starts at 80 ms.
      EXPECT_EQ(frame.times.start, std::ssize(pictures) / (128 * 48) * kFrame);
    } else {
      EXPECT_EQ(frame.props.audio, (AudioProps{2, 48000, 16}));
      // Likewise, 19200 bytes of sound are 4800 samples, or 100 ms. The multiplication comes first
      // so that the division does not lose parts of a second.
      EXPECT_EQ(frame.times.start, std::ssize(sound) / 4 * kTicksPerSecond / 48000);
    }
    pictures.insert(pictures.end(), frame.picture.begin(), frame.picture.end());
    sound.insert(sound.end(), frame.sound.begin(), frame.sound.end());
  }
  EXPECT_EQ(pictures.size(), 10U * 128 * 48);
  EXPECT_TRUE(pictures == MediaFile("clip.uyvy"));
  EXPECT_TRUE(sound == MediaFile("clip.pcm"));
}

TEST_F(FileGraph, SeeksUpstreamAndLeavesTheAudioAloneOnRequest) {
  ASSERT_NO_FATAL_FAILURE(JoinSink());
  const auto seeking = sink_.As<IMediaSeeking>();
  const auto seek = [&](LONGLONG position) {
    EXPECT_OK(seeking->SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr, 0));
    LONGLONG video = 0, audio = 0, stop = 0;
    video_.As<IMediaSeeking>()->GetPositions(&video, &stop);
    audio_.As<IMediaSeeking>()->GetPositions(&audio, &stop);
    return std::pair(video, audio);
  };
  EXPECT_EQ(seek(5 * kFrame), std::pair(5 * kFrame, 5 * kFrame));
  // From here a seek moves the video output alone, so audio stays at frame 5 from the seek before.
  // A rate change still goes to both outputs.
  Set(L"seek-audio", L"false");
  EXPECT_EQ(seek(2 * kFrame), std::pair(2 * kFrame, 5 * kFrame));

  ASSERT_OK(seeking->SetRate(2));
  for (const auto& pin : {video_, audio_}) {
    double rate = 0;
    pin.As<IMediaSeeking>()->GetRate(&rate);
    EXPECT_EQ(rate, 2);
  }
  EXPECT_OK(seeking->SetTimeFormat(&TIME_FORMAT_MEDIA_TIME));
  EXPECT_TRUE(FAILED(seeking->SetTimeFormat(&TIME_FORMAT_FIELD)));
}

// Only a receiver that has been opened takes the end of a stream, and so lets the graph complete.
TEST_F(FileGraph, PlaysIntoTheCoresReceiverWhenItHasNone) {
  // With no receiver given and TRUE, the sink uses the core's own. The fixture's receiver is then
  // out of the path, so Frames() stays empty.
  sink_.As<IMSinkDS>()->SetReceiver(nullptr, nullptr, TRUE);
  ASSERT_NO_FATAL_FAILURE(JoinSink());
  ASSERT_NO_FATAL_FAILURE(PlayToTheEnd());
  ASSERT_OK(graph_.As<IMediaControl>()->Stop());
  EXPECT_OK(graph_->RemoveFilter(sink_.Get()));
  EXPECT_TRUE(Frames().empty());
}

}  // namespace
}  // namespace zd::test
