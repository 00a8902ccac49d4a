/*
 * Checks frame copies that change the pixel format from ten to eight bits. FrameOfRows builds a
 * source with a known pattern in each row, Convert clones it through the service, and the tests
 * compare the first and last pixel pairs of the copy or expect a refusal.
 */
#include "tests/sdkcore/core_fixture.h"

namespace zd::test {
namespace {

class ConvertingCopies : public CoreTest {
 protected:
  // Every stored row repeats its own pattern.
  static ComPtr<IFrameBuffer> FrameOfRows(const VideoProps& video, const std::vector<Bytes>& rows) {
    auto frame = CountingFrame(video);
    const std::span<uint8_t> picture = FramePicture(frame.Get());
    // The rows share the picture evenly, so rows must not be empty, and neither may a pattern.
    const size_t rowBytes = PictureBytes(video) / rows.size();
    for (size_t i = 0; i < rowBytes * rows.size(); ++i) {
      const Bytes& pattern = rows[i / rowBytes];
      picture[i] = pattern[i % rowBytes % pattern.size()];
    }
    return frame;
  }

  HRESULT Convert(const ComPtr<IFrameBuffer>& frame, FourCC fourcc, ComPtr<IFrameBuffer>& copy) {
    ComPtr<IUnknown> made;
    RETURN_IF_FAILED(service_->CloneFrame(frame.Get(), made.Put(), CopyKind::Writable, fourcc));
    return made->QueryInterface(IID_PPV_ARGS(copy.Put()));
  }
};

TEST_F(ConvertingCopies, TurnTenBitPicturesIntoTopDownEightBitOnes) {
  // The first word, 0x3C03F198, holds 408, 252 and 960 from its low bits up; divided by 4 they
  // give the expected 102, 63 and 240.
  const Bytes redV210 = {0x98, 0xF1, 0x03, 0x3C, 0xFC, 0x60, 0xC6, 0x0F,
                         0xC0, 0xF3, 0x83, 0x19, 0xFC, 0x00, 0xCF, 0x0F};
  const Bytes red = {0x3A, 0xC1, 0x00, 0x40};    // 940, 64, 64
  const Bytes black = {0x04, 0x01, 0x00, 0x40};  // 64, 64, 64
  const struct {
    VideoProps from;
    std::vector<Bytes> rows;
    FourCC to;
    // Positive height stores R210 bottom row first, so the last case has black on top. The same
    // red gives other numbers for UYVY than for HDYC, which uses the HD colour matrix.
    Bytes topPair, bottomPair;
  } cases[] = {
      {{0, kV210, 8, 2, 256}, {redV210, {0}}, kHDYC, {102, 63, 240, 63}, {0, 0, 0, 0}},
      {{0, kR210, 8, -2}, {red, black}, kHDYC, {102, 63, 240, 63}, {128, 16, 128, 16}},
      {{0, kR210, 8, 2}, {red, black}, kUYVY, {128, 16, 128, 16}, {90, 82, 240, 82}},
  };
  for (const auto& c : cases) {
    ComPtr<IFrameBuffer> copy;
    ASSERT_OK(Convert(FrameOfRows(c.from, c.rows), c.to, copy));
    AVProps props;
    copy->GetAVProps(&props);
    EXPECT_EQ(props.video, (VideoProps{0, c.to, 8, 2, 16}));
    EXPECT_EQ(ToBytes(FramePicture(copy.Get()).first(4)), c.topPair);
    // Rows are 8 * 2 = 16 bytes, so 28 is the last pair of the second row.
    EXPECT_EQ(ToBytes(FramePicture(copy.Get()).subspan(28, 4)), c.bottomPair);
  }
}

TEST_F(ConvertingCopies, RefusePairsWithoutAConverter) {
  ComPtr<IFrameBuffer> copy;
  EXPECT_HR(Convert(CountingFrame({0, kRGB32, 6, 2}), kV210, copy), E_NOTIMPL);
  EXPECT_HR(Convert(CountingFrame({0, kI420, 6, 2}), kUYVY, copy), E_NOTIMPL);
}

}  // namespace
}  // namespace zd::test
