/*
 * Pushes samples into the pins of a sink and checks what reaches the receiver: copied pictures,
 * their times, delayed sound and decoded MJPEG. The SamplePath tests connect pins, run the sink
 * and let FrameOf push one sample and return the newest frame, or nothing for a dropped sample.
 * Pictures and sound meet in the audio clock: sound that arrives pairs its own time with the
 * clock's, and pictures can be timed from that. AudioClockMap is also tested alone, with plain
 * numbers.
 */
#include "directshow/sink/audio_clock_map.h"
#include "framework/object_props.h"
#include "interfaces/core_objects.h"
#include "tests/directshow/sink/sink_fixture.h"

#include <algorithm>
#include <future>

namespace zd::test {
namespace {

using SamplePath = SinkFixture;
using Span = std::pair<int64_t, int64_t>;

constexpr size_t kPicture = 16 * 2 * 4;
constexpr size_t kFrameOfAudio = 1920 * 4;
constexpr Span kDropped{-1, -1};

Span SpanOf(const std::optional<FrameSnapshot>& frame) {
  return frame ? Span(frame->times.start, frame->times.stop) : kDropped;
}

TEST_F(SamplePath, CopiesWholePicturesAndDropsAllOthers) {
  core_.GuardPictures();
  ASSERT_OK(Connect(L"Video", VideoType(kRGB32)));
  ASSERT_OK(sink_->Run(0));
  EXPECT_FALSE(FrameOf(L"Video", {.bytes = Counting(256), .length = 255}));
  // A length of 0 makes the size of the buffer count: 255 bytes are too few for 16 by 4 pixels of
  // 4 bytes, while the 256 further down are enough.
  EXPECT_FALSE(FrameOf(L"Video", {.bytes = Counting(255), .length = 0}));
  // FrameOf also expects Push to succeed, so a frame that can't be created costs the picture but
  // isn't reported to the sender.
  core_.Fail(CoreCall::CreateFrameBuffer, {.times = 1});
  EXPECT_FALSE(FrameOf(L"Video", {Counting(256)}));

  Bytes opaque = Counting(256);
  for (size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
  const auto first = FrameOf(L"Video", {.bytes = Counting(256), .length = 0}).value();
  EXPECT_EQ(first.picture, opaque);
  EXPECT_EQ(first.props.video.rowBytes, 64);
  // The stream break goes with the first picture that gets through; the three dropped ones did not
  // use it up.
  EXPECT_EQ(first.times.flags, kStreamBreak | kLiveFrame);
  EXPECT_EQ(first.times.timecode.flags, kTimecodeAbsent);
  EXPECT_EQ(FrameOf(L"Video", {Counting(256)}).value().times.flags, kLiveFrame);

  // Rows that end between two blocks of the copy.
  Bytes odd = Counting(60);
  for (size_t i = 3; i < odd.size(); i += 4) odd[i] = 255;
  const SampleRecipe oddSample{.bytes = Counting(60), .type = VideoType(kRGB32, 5, 3)};
  EXPECT_EQ(FrameOf(L"Video", oddSample).value().picture, odd);
}

TEST_F(SamplePath, FollowsATypeOnASampleAndTakesAMissingRateFromIt) {
  ASSERT_OK(Connect(L"Video", VideoType(kYUY2)));
  ASSERT_OK(sink_->Run(0));
  EXPECT_HR(Push(L"Video", {.bytes = Counting(256), .type = VideoType(kNV12)}),
            VFW_E_INVALIDMEDIATYPE);

  // The type has no frame duration, so the rate comes from the sample: 10,000,000 / 200,010 is
  // about 49.9975, which becomes 50. The next sample has no times and gets 29.97 instead.
  const auto frame = FrameOf(L"Video", {Counting(256), 0, 200010, {}, VideoType(kUYVY, 32, 4, 0)});
  const VideoProps video = frame.value().props.video;
  EXPECT_EQ(std::tie(video.fourcc, video.width, video.rate), std::tuple(kUYVY, 32, 50));
  EXPECT_NEAR(FrameOf(L"Video", {Counting(256)}).value().props.video.rate, 29.97, 0.001);
}

TEST_F(SamplePath, PutsSampleTimesOnTheSegmentsTimeline) {
  struct Case {
    int64_t segment;
    std::optional<int64_t> start;
    std::optional<int64_t> stop;
    Span video;
    Span audio;
  };
  Set(L"video.correct-time", L"false");
  Set(L"audio.correct-time", L"false");
  ASSERT_OK(Connect(L"Video", VideoType(kYUY2)));
  ASSERT_OK(Connect(L"Audio 1", AudioType()));
  ASSERT_OK(sink_->Run(0));
  // Times before 0 are cut off or dropped before the segment's start is added: -90 to -50 ms is
  // dropped even in a segment at 1 s, where the sum would be positive. Without a stop, a picture
  // lasts one tick and sound lasts as long as its data.
  for (const Case& c : {Case{0, -10 * kMs, 30 * kMs, {0, 30 * kMs}, {0, 30 * kMs}},
                        {0, -20 * kMs, -10 * kMs, kDropped, kDropped},
                        {kTicksPerSecond, -90 * kMs, -50 * kMs, kDropped, kDropped},
                        {500, 100, 200, {600, 700}, {600, 700}},
                        {0, 100, {}, {100, 101}, {100, 100 + kFrame}},
                        {0, {}, {}, {0, 1}, {0, kFrame}}}) {
    for (const auto* pin : {L"Video", L"Audio 1"}) Pin(pin)->NewSegment(c.segment, 0, 1);
    EXPECT_EQ(SpanOf(FrameOf(L"Video", {Counting(kPicture), c.start, c.stop})), c.video);
    EXPECT_EQ(SpanOf(FrameOf(L"Audio 1", {Counting(kFrameOfAudio), c.start, c.stop})), c.audio);
  }
  // Unlike a picture, sound with a length of 0 is dropped rather than sized by its buffer.
  EXPECT_FALSE(FrameOf(L"Audio 1", {.bytes = Counting(4), .length = 0}));
  Set(L"video.ignore-time", L"true");
  EXPECT_EQ(SpanOf(FrameOf(L"Video", {Counting(kPicture), 100, 200})), Span(0, 0));
}

TEST_F(SamplePath, TimesEachAudioPinByItsOwnSampleCount) {
  ASSERT_OK(Connect(L"Audio 1", AudioType()));
  ASSERT_OK(Connect(L"Audio 2", AudioType()));
  ASSERT_OK(sink_->Run(0));
  const auto push = [&](const wchar_t* pin, int64_t start) {
    return SpanOf(FrameOf(pin, {Counting(kFrameOfAudio), start, start + 7}));
  };
  for (int64_t i = 1; i < 4; ++i) {
    for (const auto* pin : {L"Audio 1", L"Audio 2"}) {
      // Samples are stamped 1, 4 and 9 frames but come out at 1, 2 and 3: the first start counts,
      // and after it the amount of sound, until a new segment or a new run begins.
      EXPECT_EQ(push(pin, i * i * kFrame), Span(i * kFrame, (i + 1) * kFrame));
    }
  }
  Pin(L"Audio 1")->NewSegment(0, 0, 1);
  EXPECT_EQ(push(L"Audio 1", 50 * kFrame), Span(50 * kFrame, 51 * kFrame));
  EXPECT_EQ(push(L"Audio 1", 0), Span(51 * kFrame, 52 * kFrame));

  sink_->Stop();
  sink_->Run(0);
  EXPECT_EQ(push(L"Audio 2", 0), Span(0, kFrame));
}

TEST_F(SamplePath, DelaysAudioAndCatchesUpWhenTheDelayIsLowered) {
  ASSERT_OK(Connect(L"Audio 1", AudioType()));
  ASSERT_OK(sink_->Run(0));
  size_t sent = 0;
  const auto next = [&] {
    sent += kFrameOfAudio;
    return FrameOf(L"Audio 1", {Counting(kFrameOfAudio, sent - kFrameOfAudio)}).value().sound;
  };

  Set(L"audio.delay", L"0.1");
  // 0.1 s is two and a half samples of 40 ms, hence two silent frames and a third that is half
  // silence.
  EXPECT_EQ(next(), Bytes(kFrameOfAudio));
  EXPECT_EQ(next(), Bytes(kFrameOfAudio));
  Bytes half = Counting(kFrameOfAudio / 2);
  half.insert(half.begin(), kFrameOfAudio / 2, 0);
  EXPECT_EQ(next(), half);
  EXPECT_EQ(next(), Counting(kFrameOfAudio, kFrameOfAudio / 2));

  Set(L"audio.delay", L"0.01");
  // Worked out before next() adds to sent. A delay of 10 ms is a quarter of a sample, so the frame
  // starts with the last quarter of the sample before and skips the sound still waiting ahead of
  // it.
  const Bytes caughtUp = Counting(kFrameOfAudio, sent - kFrameOfAudio / 4);
  EXPECT_EQ(next(), caughtUp);
}

TEST_F(SamplePath, TimesPicturesByTheAudioClock) {
  constexpr int64_t kStart = 1'000'000 * kTicksPerSecond;
  Set(L"audio.max-duration", L"15");
  ASSERT_OK(Connect(L"Video", VideoType(kYUY2)));
  ASSERT_OK(Connect(L"Audio 1", AudioType()));
  const auto pictureAt = [&](int64_t now) {
    clock_->now = kStart + now;
    return FrameOf(L"Video", {Counting(kPicture), 0, kFrame});
  };
  ASSERT_OK(sink_->Run(kStart));
  // While sound is expected but has not come, a picture has no audio time to go by and is dropped.
  EXPECT_FALSE(pictureAt(0));

  // The audio's time is 60 ms ahead of the clock's.
  clock_->now = kStart + 80 * kMs;
  ASSERT_OK(Push(L"Audio 1", {Counting(kFrameOfAudio), 100 * kMs, 140 * kMs}));
  const auto first = pictureAt(100 * kMs);
  // The stop is the clock's 100 ms plus 60; the sample's own 0 to 40 ms are not used.
  EXPECT_EQ(SpanOf(first), Span(105 * kMs, 160 * kMs));
  EXPECT_TRUE(first.value().times.flags & kStreamBreak);
  // 143 ms maps to 203. The picture starts where the last one stopped, and its stop lies between
  // that 203 and the 200 that a 40 ms picture would give.
  EXPECT_EQ(SpanOf(pictureAt(143 * kMs)), Span(160 * kMs, 202 * kMs));

  sink_->Stop();
  Set(L"audio.disabled", L"true");
  ASSERT_OK(sink_->Run(kStart));
  EXPECT_FALSE(FrameOf(L"Audio 1", {Counting(kFrameOfAudio)}));
  EXPECT_TRUE(pictureAt(0));
}

TEST_F(SamplePath, IsNotMisledByAudioThatComesBeforeTheFirstRun) {
  constexpr int64_t kStart = 1'000'000 * kTicksPerSecond;
  ASSERT_OK(Connect(L"Video", VideoType(kYUY2)));
  ASSERT_OK(Connect(L"Audio 1", AudioType()));
  clock_->now = kStart;
  ASSERT_OK(sink_->Pause());
  // Pushed from another thread because a sink may hold Receive back while paused; the result is
  // collected after Run.
  auto early =
      std::async(std::launch::async, [&] { return Push(L"Audio 1", {Counting(kFrameOfAudio)}); });
  ASSERT_TRUE(receiver_->frames.WaitFor(3));
  ASSERT_OK(sink_->Run(kStart));
  ASSERT_OK(early.get());

  clock_->now = kStart + kFrame;
  // The early sound reached 40 ms when the clock stood at the start, so at 40 ms the picture stops
  // at 80.
  EXPECT_EQ(SpanOf(FrameOf(L"Video", {Counting(kPicture), 0, kFrame})).second, 2 * kFrame);
}

TEST(AudioClockMap, FollowsADriftingClockOnceItHasSeenEnough) {
  AudioClockMap map;
  EXPECT_EQ(map.MapClock(77), 77);
  for (int64_t i = 0; i < 9; ++i) map.AddPoint(1000 * i, 500 + 1010 * i);
  // Nine points give just an offset, the 500 of the first point. The tenth brings in the slope:
  // 500 + 1.01 * 10,000 = 10,600.
  EXPECT_EQ(map.MapClock(10'000), 10'500);
  map.AddPoint(9000, 500 + 9090);
  EXPECT_EQ(map.MapClock(10'000), 10'600);
  // Points that go back in either time are refused.
  EXPECT_FALSE(map.AddPoint(8999, 99'999));
  EXPECT_FALSE(map.AddPoint(99'999, 0));

  // A clock that stands still does no lasting harm, and old points are forgotten.
  map.Clear();
  for (int64_t i = 0; i < 20; ++i) map.AddPoint(0, i);
  for (int64_t i = 1; i <= 250; ++i) map.AddPoint(1000 * i, 2000 * i);
  EXPECT_EQ(map.MapClock(300'000), 600'000);
}

// The standard tables are in one segment.
Bytes WithoutHuffmanTables(Bytes jpeg) {
  const auto tables = std::ranges::search(jpeg, Bytes{0xFF, 0xC4}).begin();
  // The two length bytes, high byte first, count themselves but not the marker, hence the 2 on
  // top. The JPEG has to contain such a segment.
  jpeg.erase(tables, tables + 2 + (tables[2] << 8 | tables[3]));
  EXPECT_TRUE(std::ranges::search(jpeg, Bytes{0xFF, 0xC4}).empty());
  return jpeg;
}

int LargestDifference(const Bytes& a, const Bytes& b) {
  // 256 is more than two bytes can differ by, so empty or unequal sizes exceed the tolerance.
  int largest = a.size() == b.size() && !a.empty() ? 0 : 256;
  for (size_t i = 0; largest < 256 && i < a.size(); ++i) {
    largest = std::max(largest, std::abs(a[i] - b[i]));
  }
  return largest;
}

TEST_F(SamplePath, DecodesMjpegWithAndWithoutHuffmanTables) {
  constexpr int kTolerance = 4;
  Set(L"accept.mjpg", L"true");
  Set(L"video.correct-time", L"false");
  ASSERT_OK(Connect(L"Video", VideoType(kMJPG, 64, 48)));
  ASSERT_OK(sink_->Run(0));
  const Bytes jpeg = MediaFile("picture.jpg");
  EXPECT_FALSE(FrameOf(L"Video", {Counting(64 * 48 * 4)}));
  EXPECT_FALSE(FrameOf(L"Video", {.bytes = jpeg, .length = 0}));
  EXPECT_FALSE(FrameOf(L"Video", {.bytes = jpeg, .length = 100}));
  // A picture that breaks off is dropped or shown in part, as the system's decoder sees fit.
  EXPECT_OK(Push(L"Video", {.bytes = jpeg, .length = static_cast<LONG>(jpeg.size() - 200)}));

  for (const Bytes& bytes : {jpeg, WithoutHuffmanTables(jpeg)}) {
    const auto frame = FrameOf(L"Video", {bytes, kFrame, 2 * kFrame}).value();
    const VideoProps& video = frame.props.video;
    EXPECT_EQ(std::tie(video.fourcc, video.width, video.height, video.rowBytes, video.rate),
              std::tuple(kYUY2, 64, 48, 128, 25));
    EXPECT_EQ(SpanOf(frame), Span(kFrame, 2 * kFrame));
    EXPECT_TRUE(frame.times.flags & kLiveFrame);
    EXPECT_LE(LargestDifference(frame.picture, MediaFile("coded_range.yuy2")), kTolerance);
  }

  // Unless told otherwise, as the sink does, the decoder gives studio range.
  const auto packet =
      core_.NamedObject(receiver_->frames.Entries().back().Get(), L"video.encoded_packet");
  ComPtr<IMjpegDecoder> decoder;
  ComPtr<IUnknown> decoded;
  ASSERT_OK(CoCreate(CLSID_MjpegDecoder, decoder));
  // The frame carries its encoded packet along, here the one without tables, with times that the
  // decoded frame takes over.
  ASSERT_OK(decoder->DecodePacket(packet.As<IZDPacket>().Get(), -1, 0, decoded.Put(), nullptr));
  const FrameSnapshot studio = Snapshot(decoded.As<IMFrame_I>());
  EXPECT_EQ(SpanOf(studio), Span(kFrame, 2 * kFrame));
  EXPECT_LE(LargestDifference(studio.picture, MediaFile("studio_range.yuy2")), kTolerance);
}

}  // namespace
}  // namespace zd::test
