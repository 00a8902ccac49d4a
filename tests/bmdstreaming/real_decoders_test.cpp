// The simulator's clip through the system's own decoders.
#include "tests/bmdstreaming/support/rig.h"
#include "tests/support/results.h"

#include <cmath>
#include <complex>
#include <cstring>
#include <fstream>
#include <numbers>

namespace zd::test {
namespace {

constexpr size_t kWidth = 720;
constexpr size_t kHeight = 576;
constexpr size_t kLuma = kWidth * kHeight;

// Against ffmpeg's 4:2:0 picture: all luma, and the chroma averaged over the two rows that share
// it.
double Psnr(const Bytes& yuy2, int64_t picture) {
  Bytes planes(kLuma * 3 / 2);
  std::ifstream file(DECODED_CLIP, std::ios::binary);
  file.seekg(picture % sim::kClipPictures * std::ssize(planes));
  EXPECT_TRUE(file.read(reinterpret_cast<char*>(planes.data()), std::ssize(planes)));

  const uint8_t* const got = yuy2.data();
  const uint8_t* expected = planes.data();
  double error = 0;
  const auto compare = [&](double value) {
    const double difference = value - *expected++;
    error += difference * difference;
  };
  for (size_t i = 0; i < kLuma; ++i) compare(got[2 * i]);
  for (const size_t component : {1, 3}) {
    for (size_t i = 0; i < kLuma / 4; ++i) {
      const uint8_t* upper = got + i / (kWidth / 2) * 4 * kWidth + i % (kWidth / 2) * 4 + component;
      compare((upper[0] + upper[2 * kWidth]) / 2.0);
    }
  }
  return 10 * std::log10(255.0 * 255.0 * std::ssize(planes) / error);
}

// The share of the frame's energy that the tone has in the channel where it is loudest.
double ToneShare(const FrameSnapshot& frame) {
  std::vector<int16_t> samples(frame.sound.size() / sizeof(int16_t));
  std::memcpy(samples.data(), frame.sound.data(), frame.sound.size());
  const size_t channels = frame.props.audio.channels;
  const size_t count = samples.size() / channels;
  double best = 0;
  for (size_t channel = 0; channel < channels; ++channel) {
    std::complex<double> tone;
    double energy = static_cast<double>(count) * 100;  // So that near silence has no share.
    for (size_t i = 0; i < count; ++i) {
      const double sample = samples[i * channels + channel];
      tone += sample * std::polar(1.0, 2 * std::numbers::pi * sim::kClipToneHertz * i / 48000);
      energy += sample * sample;
    }
    best = std::max(best, 2 * std::norm(tone) / count / energy);
  }
  return best;
}

struct RealDecoders : testing::Test {
  // Decoders hold pictures back, so the clip moves on until a frame comes.
  FrameSnapshot NextFrame() {
    ComPtr<IMFrame_I> frame;
    EXPECT_TRUE(WaitUntil([&] {
      if (source.TryRead(reader, frame, sent < wanted ? 0 : 10 * kFrameDuration) == S_OK)
        return true;
      device.Step(1);
      ++sent;
      return false;
    }));
    ++wanted;
    return Snapshot(frame);
  }

  void ExpectClip(int frames, int32_t channels) {
    int64_t previous = 0;
    for (int i = 0; i < frames; ++i) {
      const FrameSnapshot frame = NextFrame();
      const int64_t picture = frame.times.start / kFrameDuration;
      SCOPED_TRACE(picture);
      ASSERT_EQ(frame.props.video, VideoPropsFromFormat(eMVF_PAL, kYUY2));
      ASSERT_EQ(frame.props.audio, (AudioProps{channels, 48000, 16}));
      ASSERT_EQ(frame.sound.size(), kSamplesPerFrame * channels * sizeof(int16_t));
      EXPECT_TRUE(i == 0 || picture == previous + 1);
      EXPECT_GT(Psnr(frame.picture, picture), 40);
      // The first AAC frame fades in.
      EXPECT_GT(ToneShare(frame), picture % sim::kClipPictures ? 0.95 : 0.5);
      previous = picture;
    }
  }

  const Client source = SourceWith({{}});
  const ReaderId reader = CreatePatientReader(source);
  sim::StreamingDeviceControl& device = sim::StreamingDriver()->Device(0);
  int sent = 0;
  int wanted = 30;  // How far the clip runs ahead without waiting.
};

TEST_F(RealDecoders, GiveThePicturesOfFfmpegAndTheTone) {
  StartCapturing(source, device);
  ExpectClip(sim::kClipPictures + 4, 2);
}

TEST_F(RealDecoders, GiveSixChannels) {
  source.Set(L"audio_channels", L"6");
  StartCapturing(source, device);
  ExpectClip(3, 6);
}

TEST_F(RealDecoders, RecoverFromCorruptAndCutPackets) {
  StartCapturing(source, device);
  ExpectClip(2, 2);
  const int damaged = sent;
  Bytes noise = Ramp(12345, 300);
  noise.front() = 0x65;
  EXPECT_OK(device.Send(sim::PacketKind::NalUnit, noise, damaged * kFrameDuration));
  EXPECT_OK(device.Send(sim::PacketKind::NalUnit, Bytes{0x67}, damaged * kFrameDuration));
  EXPECT_OK(device.Send(sim::PacketKind::Audio, Bytes{0xFF, 0xF1, 0x4C}, damaged * kFrameDuration));

  // A picture may be wrong until the next key frame.
  const int keyFrame = (damaged / sim::kClipKeyFrameInterval + 1) * sim::kClipKeyFrameInterval;
  while (NextFrame().times.start < keyFrame * kFrameDuration) continue;
  ExpectClip(3, 2);
}

}  // namespace
}  // namespace zd::test
