/*
 * Tests crops and single fields taken from a frame with `GetVideoBufferObject`. Packed pictures
 * are expected to share the parent's block at an offset, while planar ones, v210 and rows that
 * would overrun the block are copied or repacked. `CountingFrame` gives pictures whose bytes count
 * up from 0, so an expected byte value also tells which source position it came from. The last
 * test covers requests that must be refused.
 */
#include "foundation/video_props.h"
#include "tests/sdkcore/core_fixture.h"

namespace zd::test {
namespace {

using Views = CoreTest;

ComPtr<IPublicFrame> ViewOf(IPublicFrame* frame, FrameView view, const RECT& rectangle = {}) {
  ComPtr<IPublicFrame> part;
  ThrowIfFailed(frame->GetVideoBufferObject(view, &rectangle, part.Put()));
  return part;
}

// Distance of the picture's first byte from the start of its block: 0 for a picture that begins
// its block, more for a view further inside.
int64_t OffsetInBlock(IPublicFrame* frame) {
  return reinterpret_cast<int64_t>(FramePicture(frame).data()) -
         FrameGetNamedValue(frame, kValuePictureBase).value();
}

TEST_F(Views, SharePackedPicturesAndOutliveTheirParent) {
  core_.PoolPictures();
  using enum FrameView;
  const struct {
    FourCC fourcc;
    int32_t height;
    Scan scan;
    FrameView view;
    RECT rectangle;
    int64_t offset;
    int32_t rowBytes;
  } cases[] = {
      {kUYVY, 6, Scan::Auto, Crop, {2, 1, 8, 6}, 32 + 4, 32},
      {kUYVY, 6, Scan::Auto, Crop, {3, 0, 7, 2}, 4, 32},  // Starts with a whole pair of pixels.
      {kRGB32, -6, Scan::Auto, Crop, {3, 1, 7, 4}, 32 + 12, 32},
      {kRGB32, 6, Scan::Auto, Crop, {3, 1, 7, 4}, 64 + 12, 32},
      {kUYVY, 6, Scan::TopFirst, FirstField, {}, 0, 64},
      {kUYVY, 6, Scan::TopFirst, SecondField, {}, 32, 64},
      {kUYVY, 6, Scan::BottomFirst, SecondField, {}, 0, 64},
      {kRGB32, 6, Scan::TopFirst, FirstField, {}, 32, 64},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    // The parent is a temporary released at the end of this statement, which leaves the view as
    // the only holder of the block.
    const auto view =
        ViewOf(CountingFrame({0, c.fourcc, 8, c.height, 32, c.scan}).Get(), c.view, c.rectangle);
    // Would take the parent's block if that had gone back to the pool.
    std::ranges::fill(FramePicture(CountingFrame({0, c.fourcc, 8, 6, 32}).Get()), 0xFF);

    const VideoProps video = FrameGetAVProps(view.Get()).video;
    const int32_t rows = c.view == Crop ? c.rectangle.bottom - c.rectangle.top : 3;
    EXPECT_EQ(video.width, c.view == Crop ? c.rectangle.right - c.rectangle.left : 8);
    EXPECT_EQ(video.height, c.height < 0 ? -rows : rows);
    EXPECT_EQ(video.rowBytes, c.rowBytes);
    EXPECT_EQ(OffsetInBlock(view.Get()), c.offset);
    EXPECT_EQ(FramePicture(view.Get()).size(), PictureBytes(video));
    // The byte's value equals its offset in the counting pattern; 0xFF here would mean that the
    // block was reused under the view.
    EXPECT_EQ(FramePicture(view.Get())[0], c.offset);
  }
}

TEST_F(Views, KeepThePixelShapeFieldOrderAndSoundOfAStandardFormat) {
  const auto frame = CountingFrame({eMVF_PAL, kUYVY, 720, 576});
  const Bytes sound = {1, 2, 3, 4};
  frame->WriteAudio(sound.size(), sound.data());

  // Starting at row 1 swaps which field comes first, hence `BottomFirst`. Halving both sides keeps
  // 4:3, and the row length stays the parent's 1440 bytes.
  const auto view = ViewOf(frame.Get(), FrameView::Crop, {0, 1, 360, 289});
  EXPECT_EQ(FrameGetAVProps(view.Get()).video,
            (VideoProps{eMVF_Custom, kUYVY, 360, 288, 1440, Scan::BottomFirst, 4, 3, 0, 25}));
  EXPECT_EQ(ToBytes(FrameAudio(view.Get())), sound);

  const auto half = ViewOf(frame.Get(), FrameView::Crop, {0, 0, 360, 576});
  // Half the width at full height halves the shape from 4:3 to 2:3.
  EXPECT_DOUBLE_EQ(PropsAspectRatio(FrameGetAVProps(half.Get()).video), 2.0 / 3);

  ComPtr<IPublicFrame> copy;
  ASSERT_OK(view->CloneFrame(copy.Put(), CopyKind::Writable, 0));
  EXPECT_EQ(OffsetInBlock(copy.Get()), 0);
  EXPECT_EQ(ToBytes(FramePicture(copy.Get())), ToBytes(FramePicture(view.Get())));
}

TEST_F(Views, CopyWhatCannotBeShared) {
  core_.GuardPictures();
  const auto part = [](FourCC fourcc, FrameView view, const RECT& rectangle = {2, 2, 4, 4}) {
    const auto frame = CountingFrame({0, fourcc, 4, 4});
    return ToBytes(FramePicture(ViewOf(frame.Get(), view, rectangle).Get()));
  };
  // In the 4 by 4 I420 picture luma takes bytes 0 to 15, then two 2 by 2 chroma planes start at 16
  // and 20. The crop's single chroma sample is the last of each plane, 19 and 23.
  EXPECT_EQ(part(kI420, FrameView::Crop), (Bytes{10, 11, 14, 15, 19, 23}));
  EXPECT_EQ(part(kNV12, FrameView::Crop), (Bytes{10, 11, 14, 15, 22, 23}));
  EXPECT_EQ(part(kY422, FrameView::Crop), (Bytes{10, 11, 14, 15, 21, 23, 29, 31}));
  EXPECT_EQ(part(kI420, FrameView::SecondField),
            (Bytes{4, 5, 6, 7, 12, 13, 14, 15, 18, 19, 22, 23}));
  // A full last row would reach beyond the block.
  EXPECT_EQ(part(kRGB32, FrameView::Crop, {3, 0, 4, 1}), (Bytes{60, 61, 62, 63}));
}

TEST_F(Views, RepackV210FromAnyPairOfPixels) {
  core_.GuardPictures();
  const auto frame = CountingFrame({0, kV210, 48, 1});
  const auto words = [](IUnknown* of) {
    return std::span(reinterpret_cast<uint32_t*>(FramePicture(of).data()), 32);
  };
  for (uint32_t sample = 0; uint32_t& word : words(frame.Get())) {
    word = sample | (sample + 1) << 10 | (sample + 2) << 20;
    sample += 3;
  }
  // Pixel 44 starts at sample 88, inside a group of 6 pixels that share four words, so the samples
  // must be shifted into new words. Four pixels carry samples 88 to 95, which fill two words and
  // two thirds of the next; the rest must be 0.
  const auto view = ViewOf(frame.Get(), FrameView::Crop, {44, 0, 48, 1});
  EXPECT_EQ(words(view.Get())[0], 88U | 89 << 10 | 90 << 20);
  EXPECT_EQ(words(view.Get())[2], 94U | 95 << 10);
  EXPECT_EQ(words(view.Get())[3], 0U);
}

TEST_F(Views, RefuseEmptyAndOutsideRectanglesAndLyingProps) {
  const auto frame = CountingFrame({0, kUYVY, 8, 6});
  ComPtr<IPublicFrame> view;
  const auto crop = [&](const RECT* rectangle) {
    return frame->GetVideoBufferObject(FrameView::Crop, rectangle, view.Put());
  };
  // The last rectangle makes bottom minus top overflow 32 bits, so the bounds have to be checked
  // without relying on that difference.
  for (const RECT& rectangle : {RECT{2, 2, 2, 4}, RECT{4, 4, 2, 2}, RECT{-2, 0, 4, 4},
                                RECT{0, 0, 10, 6}, RECT{0, 0, 8, 7}, RECT{0, LONG_MIN, 8, 6}}) {
    EXPECT_HR(crop(&rectangle), E_INVALIDARG);
  }
  EXPECT_HR(crop(nullptr), E_INVALIDARG);
  EXPECT_HR(frame->GetVideoBufferObject(FrameView{3}, nullptr, view.Put()), E_INVALIDARG);

  const RECT corner = {0, 0, 2, 2};
  // The corner itself would fit, so the refusal must come from the props: 7 rows need 112 bytes
  // where the frame has 96, 800 pixels do not fit in 16 bytes, a row length is negative, and MJPG
  // has no rows of pixels to cut.
  for (const VideoProps& video : {VideoProps{0, kUYVY, 8, 7},
                                  {0, kUYVY, 800, 6, 16},
                                  {0, kUYVY, 8, 6, -16},
                                  {0, kMJPG, 8, 6, 16}}) {
    const AVProps props{.video = video};
    frame->SetAVProps(&props);
    EXPECT_HR(crop(&corner), E_INVALIDARG);
  }
}

}  // namespace
}  // namespace zd::test
