/*
 * Checks how a packer joins picture and sound from named inputs into output frames, and how it
 * treats their times, flushes, ends and shutdown. A derived class stores a snapshot of each frame
 * put out, while the fixture builds input frames, sends them by name and reads the last snapshot
 * back. Several tests first announce their inputs with frames that hold properties but no data.
 * Calls expected to block run on a second thread, and the test then does what should release them.
 */
#include "directshow/packer/packer.h"

#include "simulators/common/test_tone.h"
#include "tests/support/recorders.h"
#include "tests/support/results.h"
#include "tests/support/sdk_core.h"
#include "tests/support/test_frame.h"

#include <vfwmsgs.h>

#include <future>

namespace zd::test {
namespace {

using Bytes = std::vector<uint8_t>;
using Calls = std::vector<std::wstring>;
using Span = std::pair<int64_t, int64_t>;

constexpr int64_t kMs = kTicksPerMillisecond;
// One picture at 25 a second lasts 40 ms, and 40 ms at 48000 Hz is 48 * 40 = 1920 samples per
// channel, so this and kFrameSamples must change together.
constexpr int64_t kFrame = 40 * kMs;
constexpr int kFrameSamples = 1920;
constexpr AudioProps kStereo{2, 48000, 16};
// Its rows have room for a second picture.
constexpr VideoProps kVideo{.fourcc = kYUY2, .width = 2, .height = 2, .rowBytes = 8, .rate = 25};

// Its output reports success for each frame, so an error from Receive does not come from there.
class RecordingPacker : public ComObjectRoot, public IMPackerImpl {
 public:
  using Interfaces = InterfaceMap<IMPacker_I, IMObject_I, IMReceiver_I>;
  using IMPackerImpl::EnablePassThrough;

  explicit RecordingPacker(XMLNodePtr settings) : IMPackerImpl(std::move(settings)) {}
  STDMETHODIMP GetInnerObject(BSTR, IUnknown**) override { return E_NOTIMPL; }

  Journal<FrameSnapshot> put;

 private:
  HRESULT PutPackedFrame(IUnknown* frame) override {
    put.Add(Snapshot(Query<IMFrame_I>(frame)));
    return S_OK;
  }
  IUnknown* ReaderSideObject() override { return Unknown(); }
};

template <class Future>
bool StaysBlocked(const Future& call) {
  return call.wait_for(std::chrono::milliseconds(30)) == std::future_status::timeout;
}

class Packer : public testing::Test {
 protected:
  Packer() { packer_->StartObject(nullptr); }

  // Returns the result of Receive; a failure to create the buffer throws instead.
  HRESULT Send(const wchar_t* input, const AVProps& props, const FrameTimes& times,
               const Bytes& picture, const Bytes& sound) {
    ComPtr<IFrameBuffer> frame;
    ThrowIfFailed(QuerySdkService()->CreateFrameBuffer(picture.size(), 0, 0, frame.Put()));
    std::ranges::copy(picture, FramePicture(frame.Get()).begin());
    frame->WriteAudio(sound.size(), sound.data());
    frame->SetAVProps(&props);
    frame->SetTimes(&times);
    return packer_->Receive(Bstr(input).Get(), nullptr, frame.Get());
  }
  HRESULT SendPicture(const FrameTimes& times, uint8_t value = 1, const wchar_t* input = L"Video",
                      const VideoProps& video = kVideo) {
    return Send(input, {.video = video}, times, Bytes(16, value), {});
  }
  // The tone runs on from frame to frame: a start of 80 ms is frame 2, so its sound begins at
  // sample 2 * 1920 = 3840.
  HRESULT SendSound(const FrameTimes& times, int samples = kFrameSamples) {
    return Send(L"Audio 1", {.audio = kStereo}, times, {},
                sim::MakeTone(kStereo, times.start / kFrame * kFrameSamples, samples));
  }
  void Announce() {
    ASSERT_OK(Send(L"Video", {.video = kVideo}, {}, {}, {}));
    ASSERT_OK(Send(L"Audio 1", {.audio = kStereo}, {}, {}, {}));
  }
  HRESULT End(const wchar_t* input, IUnknown* source) {
    return packer_->EndOfInput(Bstr(input).Get(), source, 0);
  }
  FrameSnapshot Last() const { return packer_->put.Entries().at(packer_->put.Count() - 1); }
  Span LastSpan() const { return {Last().times.start, Last().times.stop}; }

  // Members are destroyed in reverse order, so the core outlives the packer, and the settings
  // exist before the packer that takes them.
  SdkCore core_;
  const XMLNodePtr settings_ = CreateNode(L"settings");
  const ComPtr<ReceiverRecorder> client_ = MakeObject<ReceiverRecorder>();
  const ComPtr<RecordingPacker> packer_ = MakeObject<RecordingPacker>(settings_);
};

TEST_F(Packer, PassesALoneInputOnAndSkipsAudioItCannotStore) {
  const FrameTimes times = TimesOfFrame(77);
  ASSERT_OK(Send(L"Audio 1", {.audio = {2, 48000, 8}}, times, {}, Bytes(100)));
  ASSERT_OK(SendPicture(times));
  EXPECT_EQ(packer_->put.Count(), 1U);
  EXPECT_EQ(Last().times, times);
  EXPECT_EQ(Last().props.video, kVideo);
  EXPECT_HR(packer_->Receive(nullptr, nullptr, nullptr), E_INVALIDARG);

  ASSERT_OK(packer_->CloseObject());
  ObjectState state{};
  packer_->GetObjectState(&state, nullptr);
  EXPECT_EQ(state, ObjectState::Stopped);
  EXPECT_HR(SendPicture(times), VFW_E_NOT_RUNNING);
  EXPECT_HR(End(nullptr, nullptr), VFW_E_NOT_RUNNING);
}

TEST_F(Packer, DoesNotPackWhenToldNotTo) {
  packer_->SetPackerSource(FALSE, nullptr, nullptr, nullptr);
  Announce();
  ASSERT_OK(SendSound(TimesOfFrame(0)));
  EXPECT_EQ(Last().props.video, VideoProps{});
  ASSERT_OK(SendPicture(TimesOfFrame(0)));
  EXPECT_TRUE(Last().sound.empty());

  // Pass-through wins over the request to pack: the next sound goes out at once, though no picture
  // is sent for it.
  packer_->SetPackerSource(TRUE, nullptr, nullptr, nullptr);
  packer_->EnablePassThrough();
  ASSERT_OK(SendSound(TimesOfFrame(1)));
  EXPECT_EQ(packer_->put.Count(), 3U);
  EXPECT_EQ(Last().props.audio, kStereo);
}

TEST_F(Packer, GivesEachLivePictureItsSoundWhicheverStartsFirst) {
  const auto live = [](int64_t number) {
    return TimesOfFrame(number, 25, kLiveFrame | (number == 0 ? kStreamBreak : 0));
  };
  for (const bool videoFirst : {false, true}) {
    packer_->StartObject(nullptr);
    Announce();
    for (int64_t i = 0; i < 100; ++i) {
      // A live picture that comes before any sound gets S_FALSE and is not held. Its sound then
      // arrives without a picture, so the first frame checked is number 1, which must carry
      // samples from 1920 on and take over the start of the stream.
      const bool early = videoFirst && i == 0;
      if (early) {
        ASSERT_HR(SendPicture(live(i)), S_FALSE);
      }
      ASSERT_OK(SendSound(live(i)));
      if (early) continue;

      ASSERT_OK(SendPicture(live(i)));
      const FrameSnapshot frame = Last();
      ASSERT_EQ(frame.sound, sim::MakeTone(kStereo, i * kFrameSamples, kFrameSamples));
      ASSERT_EQ(frame.props.audio, (AudioProps{2, 48000, 16, 0x2}));
      ASSERT_EQ(frame.props.video, kVideo);
      ASSERT_EQ(StartsStream(frame.times), i == (videoFirst ? 1 : 0));
    }
    packer_->CloseObject();
    EXPECT_EQ(core_.LiveFrames(), 0);
  }
}

TEST_F(Packer, MakesTheMainInputsTimesFollowOn) {
  struct Case {
    Span sent;
    uint64_t flags;
    Span put;
  };
  Announce();
  // An input that has ended is silent, and never waited for.
  ASSERT_HR(End(L"Audio 1", nullptr), S_FALSE);
  // Each row follows on from the stop before it. The gap before 150 is closed by starting at 140.
  // The jump to 3190 is placed at 190 with its 40 ms kept, and the 1 ms frame after it gets a full
  // 40 ms. A live frame of 2000 ms keeps its stop but is cut to 1500 ms. Between network frames a
  // gap of 79 ms is closed, while one of 80 ms stays.
  for (const Case& c : {Case{{100, 140}, kStreamBreak, {100, 140}},
                        {{150, 190}, 0, {140, 190}},
                        {{3190, 3230}, 0, {190, 230}},
                        {{3230, 3231}, 0, {230, 270}},
                        {{1000, 3000}, kLiveFrame, {1500, 3000}},
                        {{3079, 3120}, kNetworkFrame, {3000, 3120}},
                        {{3200, 3240}, kNetworkFrame, {3200, 3240}}}) {
    ASSERT_OK(SendPicture({c.sent.first * kMs, c.sent.second * kMs, {}, c.flags}));
    EXPECT_EQ(LastSpan(), Span(c.put.first * kMs, c.put.second * kMs));
    // Silence fills the whole span: 48 samples a millisecond at 4 bytes each, so 50 ms needs 9600
    // bytes.
    EXPECT_EQ(std::ssize(Last().sound), (c.put.second - c.put.first) * 48 * 4);
  }
}

TEST_F(Packer, LetsNetworkAudioDriveTheOutputOnRequest) {
  settings_->Set(L"network.audio_master", true);
  Announce();
  ASSERT_OK(SendPicture(TimesOfFrame(0, 25, kNetworkFrame), 9));
  EXPECT_EQ(packer_->put.Count(), 0U);
  for (int64_t i = 0; i < 3; ++i) {
    // No stop is given, so it must come from the length of the sound: 1920 samples are 40 ms. The
    // one picture sent is used again for each sound.
    ASSERT_OK(SendSound({.start = i * kFrame, .flags = kNetworkFrame}));
    EXPECT_EQ(LastSpan(), Span(i * kFrame, (i + 1) * kFrame));
    EXPECT_EQ(Last().picture, Bytes(16, 9));
    EXPECT_EQ(Last().props.video, kVideo);
    EXPECT_EQ(sim::ReadToneNumber(kStereo, Last().sound), i * kFrameSamples);
  }
}

TEST_F(Packer, PutsASecondPictureBesideTheFirstAndReleasesItsThreadOnClose) {
  const auto sendSecond = [&] { return SendPicture(TimesOfFrame(0), 2, L"Right"); };
  Announce();
  ASSERT_OK(Send(L"Right", {.video = kVideo}, {}, {}, {}));
  EXPECT_HR(Send(L"Third", {.video = kVideo}, {}, {}, {}), E_UNEXPECTED);
  ASSERT_OK(SendSound(TimesOfFrame(0)));

  // Either picture may reach the packer first, and both orders must give one joined frame.
  auto second = std::async(std::launch::async, sendSecond);
  ASSERT_OK(SendPicture(TimesOfFrame(0)));
  EXPECT_OK(second.get());
  // In each row of 8 bytes the first picture's 2 pixels fill 4 and the second's fill the other 4,
  // so the width becomes 4.
  EXPECT_EQ(Last().picture, (Bytes{1, 1, 1, 1, 2, 2, 2, 2, 1, 1, 1, 1, 2, 2, 2, 2}));
  EXPECT_EQ(Last().props.video.width, 4);
  EXPECT_EQ(Last().props.video.formatFlags, kStereoSideBySide);

  second = std::async(std::launch::async, sendSecond);
  EXPECT_TRUE(StaysBlocked(second));
  ASSERT_OK(packer_->CloseObject());
  const HRESULT released = second.get();
  // A send that had not yet entered the packer when it closed gets VFW_E_NOT_RUNNING, so both
  // results are allowed.
  EXPECT_TRUE(released == S_FALSE || released == VFW_E_NOT_RUNNING);
  EXPECT_EQ(core_.LiveFrames(), 0);
}

TEST_F(Packer, TellsTheClientOfTheMainInputsFlushesAndEnd) {
  const auto flush = [&](const wchar_t* input, BOOL begin) {
    ASSERT_OK(packer_->FlushInput(Bstr(input).Get(), nullptr, begin));
  };
  packer_->SetObjectReceiver(client_.Get(), FALSE);
  Announce();
  flush(L"Audio 1", TRUE);
  flush(L"Audio 1", FALSE);
  flush(L"Video", TRUE);
  ASSERT_OK(SendSound(TimesOfFrame(0)));
  EXPECT_HR(SendPicture(TimesOfFrame(0)), S_FALSE);
  flush(L"Video", FALSE);
  EXPECT_OK(SendPicture(TimesOfFrame(0)));

  EXPECT_HR(End(L"Audio 1", client_.Get()), S_FALSE);
  EXPECT_OK(End(L"Video", client_.Get()));
  EXPECT_OK(End(L"Video", client_.Get()));
  packer_->CloseObject();
  // The flush of Audio 1 is not passed on: the single begin here is Video's. Ending Video twice
  // gives one EndOfInput(MPacker, 0).
  EXPECT_EQ(client_->Entries(), (Calls{L"FlushInput(, 0)", L"FlushInput(, 1)", L"FlushInput(, 0)",
                                       L"EndOfInput(MPacker, 0)", L"EndOfInput(, 0)"}));
}

TEST_F(Packer, HoldsAnEndUntilThereIsAReceiverAFlushOrAStop) {
  // The receiver comes last: it is what an end waits for, and it could still be set in a row after
  // it.
  const std::pair<std::function<void()>, HRESULT> cases[] = {
      {[&] { packer_->FlushInput(nullptr, nullptr, TRUE); }, E_ABORT},
      {[&] { packer_->SetPackerSource(TRUE, nullptr, client_.Get(), nullptr); }, 0x80040208},
      {[&] { packer_->CloseObject(); }, VFW_E_NOT_RUNNING},
      {[&] { packer_->SetObjectReceiver(client_.Get(), FALSE); }, S_OK}};
  for (const auto& [action, result] : cases) {
    // The first row begins a flush that it never ends, so closing and starting again must clear
    // that for the next end to block.
    packer_->CloseObject();
    packer_->StartObject(nullptr);
    auto end = std::async(std::launch::async, [&] { return End(L"Video", packer_->Unknown()); });
    EXPECT_TRUE(StaysBlocked(end));
    action();
    EXPECT_HR(end.get(), result);
  }
}

}  // namespace
}  // namespace zd::test
