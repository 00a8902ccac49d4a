/*
 * Checks the SDK frame: its picture, audio, times and named data, how the kinds of copy share or
 * duplicate them, and what it refuses. FullFrame fills a frame with one item of each sort and
 * ExpectCarried looks for them in a copy. Further tests cover frames owned by another process,
 * frames built from raw bytes and copying while a second thread writes.
 */
#include "platform/com/object.h"
#include "tests/sdkcore/core_fixture.h"
#include "tests/support/guarded_buffer.h"

#include <thread>

namespace zd::test {
namespace {

constexpr VideoProps kVideo = {.fourcc = kUYVY, .width = 8, .height = 4, .rowBytes = 16};
// One sample takes 2 * 2 = 4 bytes, so the 8 bytes of kSound are 2 samples.
constexpr AudioProps kStereo = {.channels = 2, .rate = 48000, .bits = 16};
constexpr FrameTimes kTimes = {.start = 10, .stop = 20, .flags = kLiveFrame};
const Bytes kSound = {1, 2, 3, 4, 5, 6, 7, 8};
const Bytes kCaptions = {0xFC, 0x94, 0x2C};

// A frame of another core: it answers the SDK's interfaces and none of ours.
class Stranger : public ComObjectRoot, public IUnknown {
 public:
  using Interfaces = InterfaceMap<IUnknown>;

  explicit Stranger(IUnknown* frame = nullptr) : frame_(frame) {}

  // Hands out the wrapped frame's IMFrame_I; without a frame it has nothing to offer.
  HRESULT QueryOtherInterface(REFIID id, void** out) {
    return frame_ && id == IID_IMFrame_I ? frame_->QueryInterface(id, out) : E_NOINTERFACE;
  }

 private:
  ComPtr<IUnknown> frame_;
};

std::wstring TextOf(IMFrame_I* frame, const wchar_t* name) {
  Bstr text;
  frame->GetPropertyText(Bstr(name).Get(), text.Put());
  return text ? text.Get() : L"(none)";
}

class Frames : public CoreTest {
 protected:
  ComPtr<IMFrame_I> FullFrame() {
    auto frame = CountingFrame(kVideo).As<IMFrame_I>();
    AVProps props{.video = kVideo, .signalLocked = 1};
    // A byte deep inside the opaque part, to show that the props are carried whole and not just
    // their known fields.
    props.opaque[2000] = 77;
    frame->SetAVProps(&props, 0);
    frame->SetTimes(&kTimes);
    frame->SetAudio(&kStereo, kSound.size(), kSound.data());
    frame->SetPropertyText(Bstr(L"ANC.Line.9").Get(), Bstr(L"<packet/>").Get());
    FrameSetSideData(frame.Get(), kSideDataCea608, kCaptions);
    // Zero is a real value here and must come back as such.
    FrameSetNamedValue(frame.Get(), kValueHardwareTime, 0);
    FrameQueryByName(frame.Get(), L"packet", attached_.Get());
    return frame;
  }

  // Leaves audio out, because one kind of copy drops it; callers check that themselves.
  static void ExpectCarried(IMFrame_I* copy, IMFrame_I* source) {
    const AVProps props = FrameGetAVProps(copy);
    EXPECT_EQ(props.video, kVideo);
    EXPECT_EQ(props.opaque[2000], 77);
    EXPECT_EQ(props.signalLocked, 1);
    EXPECT_EQ(FrameGetTimes(copy), kTimes);
    EXPECT_EQ(ToBytes(FramePicture(copy)), ToBytes(FramePicture(source)));
    EXPECT_EQ(ToBytes(FrameGetSideData(copy, kSideDataCea608)), kCaptions);
    EXPECT_EQ(FrameGetNamedValue(copy, kValueHardwareTime), 0);
    EXPECT_EQ(TextOf(copy, L"ANC.Line.9"), L"<packet/>");
  }

  ComPtr<IUnknown> attached_ = MakeObject<Stranger>();
};

TEST_F(Frames, DescribeTheSameContentThroughEveryInterface) {
  const auto frame = FullFrame();
  const auto buffer = frame.As<IFrameBuffer>();
  // Both interfaces must lead to one COM identity.
  EXPECT_TRUE(IsEqualObject(frame.Get(), buffer.As<IPublicFrame>().Get()));

  FrameBufferInfo info;
  ASSERT_OK(frame->GetBufferInfo(&info));
  EXPECT_EQ(info.times, kTimes);
  EXPECT_EQ(info.props.audio, kStereo);
  EXPECT_EQ(info.videoBytes, 64U);
  EXPECT_EQ(info.audioBytes, 8U);
  EXPECT_EQ(info.audioSamples, 2U);
  EXPECT_EQ(FrameGetNamedValue(frame.Get(), kValuePictureBase),
            reinterpret_cast<int64_t>(info.video));

  const AVProps none;
  // Clearing the props must not touch the content: sizes and pointers below stay the same.
  ASSERT_OK(buffer->SetAVProps(&none));
  FrameBufferInfo after;
  ASSERT_OK(buffer->GetContent(nullptr, nullptr, &after.videoBytes, &after.video, &after.audioBytes,
                               &after.audio));
  EXPECT_EQ(std::tie(after.videoBytes, after.video, after.audioBytes, after.audio),
            std::tie(info.videoBytes, info.video, info.audioBytes, info.audio));
}

TEST_F(Frames, AudioIsReplacedSilencedAndRemoved) {
  const auto frame = FullFrame();
  const std::span<uint8_t> tail = FrameAudio(frame.Get()).last(4);
  // The source lies inside the audio being replaced, so it must be copied before the old bytes go.
  // The format stays as it was.
  ASSERT_OK(frame.As<IFrameBuffer>()->WriteAudio(tail.size(), tail.data()));
  EXPECT_EQ(ToBytes(FrameAudio(frame.Get())), (Bytes{5, 6, 7, 8}));
  EXPECT_EQ(FrameGetAVProps(frame.Get()).audio, kStereo);

  // A size without data gives silence: 12 zero bytes.
  ASSERT_OK(frame->SetAudio(&kStereo, 12, nullptr));
  EXPECT_EQ(ToBytes(FrameAudio(frame.Get())), Bytes(12));

  // Removes the bytes and the format together.
  ASSERT_OK(frame->SetAudio(nullptr, 0, nullptr));
  EXPECT_EQ(FrameAudio(frame.Get()).data(), nullptr);
  EXPECT_EQ(FrameGetAVProps(frame.Get()).audio, AudioProps{});
}

TEST_F(Frames, AbsentNamesLeaveTheCallersDefault) {
  const auto frame = FullFrame();
  int32_t size = 5;
  // Points at something recognisable, to show that an absent name resets the size but leaves the
  // pointer alone.
  const void* value = &size;
  EXPECT_HR(frame->GetSideData(Bstr(kValueCaptureTime).Get(), &size, &value), S_FALSE);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(value, &size);
  EXPECT_EQ(TextOf(frame.Get(), L"ANC.Line.1"), L"(none)");
}

TEST_F(Frames, CopiesCarryEverythingAndShareAtMostThePicture) {
  const auto source = FullFrame();
  using enum CopyKind;
  for (const CopyKind kind : {Repeat, Relabel, Duplicate, Writable, ReaderCopy}) {
    SCOPED_TRACE(static_cast<int>(kind));
    // The counter runs on across the loop, so just the difference belongs to this kind.
    const int64_t copiesBefore = core_.Counts().pictureCopies;
    ComPtr<IMFrame_I> copy;
    ASSERT_OK(CreateSdkFrame(source.As<IPublicFrame>().Get(), copy, kind));
    ExpectCarried(copy.Get(), source.Get());
    EXPECT_EQ(core_.NamedObject(copy.Get(), L"packet"), attached_);
    // Duplicate carries no sound, and its audio format is cleared to match.
    EXPECT_EQ(ToBytes(FrameAudio(copy.Get())), kind == Duplicate ? Bytes() : kSound);
    EXPECT_EQ(FrameGetAVProps(copy.Get()).audio, kind == Duplicate ? AudioProps{} : kStereo);

    // These two point at the source's picture and cost no picture copy; the other three make
    // exactly one. Audio and side data get their own memory either way.
    const bool shares = kind == Relabel || kind == Duplicate;
    EXPECT_EQ(FramePicture(copy.Get()).data() == FramePicture(source.Get()).data(), shares);
    EXPECT_EQ(core_.Counts().pictureCopies - copiesBefore, shares ? 0 : 1);
    EXPECT_NE(FrameAudio(copy.Get()).data(), FrameAudio(source.Get()).data());
    EXPECT_NE(FrameGetSideData(copy.Get(), kSideDataCea608).data(),
              FrameGetSideData(source.Get(), kSideDataCea608).data());
  }
}

TEST_F(Frames, CopyForOutputMakesAForeignFrameLocal) {
  const auto source = FullFrame();
  core_.MakeForeign(source.Get());
  uint32_t owner = 0;
  ASSERT_OK(source->GetOwnerProcessId(&owner));
  EXPECT_NE(owner, GetCurrentProcessId());

  // The foreign frame comes once directly and once behind an object that merely answers for
  // IMFrame_I.
  const ComPtr<IUnknown> forms[] = {source, MakeObject<Stranger>(source.Get())};
  for (const ComPtr<IUnknown>& foreign : forms) {
    ComPtr<IUnknown> copy;
    ASSERT_OK(service_->CopyForOutput(foreign.Get(), copy.Put(), 0));
    const auto local = copy.As<IMFrame_I>();
    ExpectCarried(local.Get(), source.Get());
    EXPECT_EQ(ToBytes(FrameAudio(local.Get())), kSound);
    ASSERT_OK(local->GetOwnerProcessId(&owner));
    EXPECT_EQ(owner, GetCurrentProcessId());
  }
}

TEST_F(Frames, FromBytesCopiesAllPlanesAndSurvivesAShortSource) {
  const VideoProps planar = {.fourcc = kNV12, .width = 16, .height = 16};
  // NV12 takes 16 * 16 * 3 / 2 = 384 bytes, which is 16 * 24, so the buffer ends exactly with the
  // second plane.
  const GuardedBuffer bytes(16 * 24);
  ComPtr<IUnknown> frame;
  const auto create = [&](const VideoProps& props) {
    return service_->CreateFrameFromBytes(&props, bytes.Data(), nullptr, nullptr, frame.Put(),
                                          nullptr);
  };
  ASSERT_OK(create(planar));
  EXPECT_EQ(ToBytes(FramePicture(frame.Get())), ToBytes(bytes.Bytes()));
  EXPECT_EQ(FrameGetAVProps(frame.Get()).video, planar);

  // Two more rows need 16 * 27 = 432 bytes, more than the source has; the call must fail instead
  // of crashing.
  EXPECT_HR(create({.fourcc = kNV12, .width = 16, .height = 18}), E_POINTER);
  // The size of a compressed picture does not follow from its width and height.
  EXPECT_HR(create({.fourcc = kMJPG, .width = 16, .height = 16}), E_INVALIDARG);
  // A byte count this large must be refused, not wrapped to a small one.
  EXPECT_HR(create({.fourcc = kY444, .width = INT32_MAX, .height = INT32_MIN}), E_OUTOFMEMORY);
}

TEST_F(Frames, RefuseHostileArguments) {
  const auto frame = FullFrame();
  ComPtr<IUnknown> out;
  EXPECT_HR(service_->CreateFrame(16, nullptr), E_POINTER);
  EXPECT_HR(service_->CreateFrame(UINT32_MAX, out.Put()), E_OUTOFMEMORY);
  EXPECT_HR(service_->CloneFrame(nullptr, out.Put(), CopyKind::Repeat, 0), E_POINTER);
  // The attached object was made without a frame, so it has no frame interface to give.
  EXPECT_HR(service_->CloneFrame(attached_.Get(), out.Put(), CopyKind::Repeat, 0), E_NOINTERFACE);
  EXPECT_HR(frame->CopyFrame(out.Put(), static_cast<CopyKind>(7), 0), E_INVALIDARG);
  EXPECT_HR(frame->GetAVProps(nullptr, nullptr), E_POINTER);
  EXPECT_HR(frame->GetBufferInfo(nullptr), E_POINTER);
  EXPECT_HR(frame->SetTimes(nullptr), E_POINTER);
  EXPECT_HR(frame->SetSideData(nullptr, 0, nullptr), E_POINTER);
  EXPECT_HR(frame->SetSideData(Bstr(L"x").Get(), 4, nullptr), E_POINTER);
  // The real source has 8 bytes, so the size must be refused before anything is read.
  EXPECT_HR(frame->SetSideData(Bstr(L"x").Get(), UINT32_MAX, kSound.data()), E_OUTOFMEMORY);
  EXPECT_HR(frame->SetAudio(nullptr, UINT32_MAX, kSound.data()), E_OUTOFMEMORY);
  // The refused call above must leave the previous sound in place.
  EXPECT_EQ(ToBytes(FrameAudio(frame.Get())), kSound);

  // A converting copy needs props that describe the bytes.
  for (const VideoProps& video : {VideoProps{}, {.fourcc = kV210, .width = 48, .height = 1}}) {
    const AVProps props{.video = video};
    frame->SetAVProps(&props, 0);
    EXPECT_HR(service_->CloneFrame(frame.Get(), out.Put(), CopyKind::Writable, kUYVY),
              E_INVALIDARG);
  }
}

TEST_F(Frames, AreCopiedWholeWhileAnotherThreadChangesThem) {
  const auto frame = FullFrame();
  // The bytes of kSound differ from each other and would count as torn before the first write.
  frame->SetAudio(&kStereo, 0, nullptr);
  std::atomic<int> torn = 0;
  const auto copyRepeatedly = [&] {
    for (int i = 0; i < 2000; ++i) {
      ComPtr<IMFrame_I> copy;
      ThrowIfFailed(CreateSdkFrame(frame.Get(), copy, CopyKind::ReaderCopy));
      const Bytes audio = ToBytes(FrameAudio(copy.Get()));
      // The writer stores n bytes of value n, so a copy that mixes two writes shows a value that
      // does not match its length. The length stays below 256 and fits in a byte.
      torn += audio != Bytes(audio.size(), audio.size());
    }
  };
  {
    // The enclosing block joins the readers before torn is checked.
    const std::jthread readers[] = {std::jthread(copyRepeatedly), std::jthread(copyRepeatedly)};
    for (int i = 0; i < 4000; ++i) {
      const Bytes audio(i % 256, i % 256);
      frame->SetAudio(&kStereo, audio.size(), audio.data());
      FrameSetSideData(frame.Get(), kSideDataVanc, audio);
    }
  }
  EXPECT_EQ(torn, 0);
}

}  // namespace
}  // namespace zd::test
