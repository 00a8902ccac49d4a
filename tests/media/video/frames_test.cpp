// The transforms and the converter that work on the SDK core's frames.
#include "media/video/frame_converter.h"
#include "proptree/node.h"
#include "tests/media/video/canvas.h"
#include "tests/support/results.h"
#include "tests/support/sdk_core.h"

namespace zd::test {
namespace {

const Bytes kAudio = {1, 2, 3, 4};
constexpr int64_t kStart = 1234;

// The result points into the frame's own memory, so it may be used only while a reference to the
// frame is held. In a chain such as PixelsOf(PictureOf(Apply(source))) the temporary frame lasts
// until the whole expression is done.
Picture PictureOf(const FramePtr& frame) {
  Image image;
  ThrowIfFailed(AttachFrame(*frame, image));
  return image.picture;
}

VideoProps PropsOf(const FramePtr& frame) { return AVPropsOf(*frame).video; }

// Checks after every test that no frame has leaked. TearDown runs once the test's local frames are
// gone but before the fixture's members are destroyed, so a frame kept in a member would count as
// a leak.
class Frames : public testing::Test {
 protected:
  Frames() { core_.GuardPictures(); }
  void TearDown() override { EXPECT_EQ(core_.LiveFrames(), 0); }

  // Its picture bytes count up from 0, row by row from the top.
  static FramePtr MakeFrame(const VideoProps& video) {
    ComPtr<IFrameBuffer> frame;
    ThrowIfFailed(CreateFrameBuffer(PictureBytes(video), frame));
    // The audio, the opaque value 42 and the start time are marks that later tests look for in a
    // result, to see what a new frame takes over.
    const AVProps props = {.video = video, .audio = {2, 48000, 16}, .opaque = {42}};
    const FrameTimes times = {.start = kStart};
    frame->SetAVProps(&props);
    frame->SetTimes(&times);
    frame->WriteAudio(kAudio.size(), kAudio.data());

    // Only the first plane is numbered, and only its first 16 rows; the count wraps to 0 after
    // 255. Tests that need chroma planes paint them themselves.
    const PlaneView plane = PictureOf(frame).planes[0];
    uint8_t next = 0;
    for (int y = 0; y < std::min(plane.size.height, 16); ++y) {
      std::generate_n(plane.rows.Row(y), plane.RowBytes(), [&] { return next++; });
    }
    return frame;
  }

  SdkCore core_;
  // Starts empty and is read by both Apply and Convert. Values stay set until they are replaced or
  // removed, so the order of the steps within a test matters.
  const XMLNodePtr options_ = CreateNode(L"props");
};

class FrameTransform : public Frames {
 protected:
  // Expects success even where no step could be done; the result is then the given frame itself.
  FramePtr Apply(const FramePtr& frame, const VideoProps* target = nullptr) {
    FramePtr result;
    EXPECT_OK(
        transformer_.ApplyFrameTransform(frame.Get(), nullptr, options_.Get(), result, target));
    return result;
  }

  FrameTransformer transformer_;
};

TEST_F(FrameTransform, MirrorsACopyAndKeepsEachPixelsColour) {
  // The bytes count from 0, so each value tells where it came from. In UYVY the pairs change
  // places and so do the two lumas within a pair, while U and V stay in their slots: 0 to 7
  // becomes 4 7 6 5, 0 3 2 1. With fields, the turned rows 3 2 1 0 also move up by one, which
  // keeps each row in its own field, and the last is repeated.
  const struct {
    VideoProps props;
    const wchar_t* mirror;
    Bytes pixels;
  } cases[] = {
      {Custom(kUYVY, 4, 1), L"horz", {4, 7, 6, 5, 0, 3, 2, 1}},
      {Custom(kYUY2, 4, 1), L"horz", {6, 5, 4, 7, 2, 1, 0, 3}},
      {Custom(kYVYU, 2, 2), L"both", {6, 5, 4, 7, 2, 1, 0, 3}},
      {Custom(kRGB24, 2, 1), L"horz", {3, 4, 5, 0, 1, 2}},
      {Custom(kRGB565, 2, 1), L"horz", {2, 3, 0, 1}},
      {Custom(kRGB8, 2, 2), L"both", {3, 2, 1, 0}},
      {Custom(kRGB8, 1, 4, Scan::TopFirst), L"vert", {2, 1, 0, 0}},
  };
  for (const auto& [props, mirror, pixels] : cases) {
    options_->Set(kMirror, mirror);
    const FramePtr source = MakeFrame(props);
    EXPECT_EQ(PixelsOf(PictureOf(Apply(source))), pixels) << NameOf(props.fourcc);
    // The source still starts with 0, so the mirroring was done on a copy.
    EXPECT_EQ(PixelsOf(PictureOf(source))[0], 0);
  }

  options_->Set(kMirror, L"vert");
  const FramePtr v210 = MakeFrame(Custom(kV210, 8, 2));
  EXPECT_EQ(PixelsOf(PictureOf(Apply(v210)).Rows(0, 1)), PixelsOf(PictureOf(v210).Rows(1, 2)));
}

TEST_F(FrameTransform, CropsThenMirrorsThenRotates) {
  // Takes one column off the left and one row off the bottom. The blue bytes left are 4 8 12 and
  // 20 24 28; mirrored they are 12 8 4 and 28 24 20, and a left turn makes the last column, 4 20,
  // the top row. Another order of steps would give other numbers.
  options_->Set(kCrop, L"1 0 0 1");
  options_->Set(kMirror, L"horz");
  // MakeFrame numbers the rows from the top of the picture, so a bottom-up frame must give the
  // same result.
  for (const int rows : {3, -3}) {
    const auto blues = [&](const wchar_t* turn) {
      options_->Set(kRotate, turn);
      const FramePtr result = Apply(MakeFrame(Custom(kARGB32, 4, rows)));
      EXPECT_EQ(PictureOf(result).size, (imaging::Size{2, 3}));
      EXPECT_EQ(FrameGetTimes(result.Get()).start, kStart);
      EXPECT_TRUE(std::ranges::equal(FrameAudio(result.Get()), kAudio));
      Bytes pixels = PixelsOf(PictureOf(result));
      EXPECT_EQ(pixels[3], pixels[0] + 3) << "alpha";
      // Blue is the first byte of each four, and the numbering starts at 0, so only blue values
      // are multiples of 4.
      std::erase_if(pixels, [](uint8_t byte) { return byte % 4 != 0; });
      return pixels;
    };
    EXPECT_EQ(blues(L"left"), (Bytes{4, 20, 8, 24, 12, 28}));
    EXPECT_EQ(blues(L"right"), (Bytes{28, 12, 24, 8, 20, 4}));
  }
}

TEST_F(FrameTransform, FitsARotatedPictureIntoTheTarget) {
  options_->Set(kRotate, L"left");
  for (const uint32_t format : {eMVF_HD1080_25p, eMVF_HD1080_50i}) {
    const VideoProps props = VideoPropsFromFormat(format, kUYVY);
    const FramePtr source = MakeFrame(props);
    // A left turn brings the top row to the left edge, so the upper half with 200 ends up on the
    // left and the 50 on the right.
    PaintLuma(PictureOf(source), [](int, int y) { return y < 540 ? 200 : 50; });

    const FramePtr result = Apply(source, &props);
    const Picture picture = PictureOf(result);
    // On its side the picture is 1080 by 1920; at 1080 rows it is 608 columns wide, which leaves
    // 656 on either side.
    EXPECT_TRUE(Repeats(picture.Crop({0, 0, 656, 1080}), {128, 16}));
    EXPECT_TRUE(Repeats(picture.Crop({1264, 0, 1920, 1080}), {128, 16}));
    // The turned picture's first two columns and top row are expected at luma 0, below the 16 of
    // the bars, so the checks of the halves begin after them. They also skip four columns on each
    // side of the middle, where the halves blend.
    EXPECT_TRUE(Repeats(picture.Crop({656, 0, 658, 1080}), {128, 0}));
    EXPECT_TRUE(Repeats(picture.Crop({656, 0, 1264, 1}), {128, 0}));
    EXPECT_TRUE(Repeats(picture.Crop({658, 1, 956, 1080}), {128, 200}));
    EXPECT_TRUE(Repeats(picture.Crop({964, 1, 1264, 1080}), {128, 50}));
  }
}

// As a renderer does it: turned without a target, then converted to the output's format.
TEST_F(FrameTransform, AStandardFormatOnItsSideIsNeitherCutNorTakenForStereo) {
  options_->Set(kRotate, L"left");
  // The turned picture takes the inverse aspect. For 4:3 that is 9/16 of 720 columns, or 405,
  // which leaves bars of 157.5, rounded to 158.
  for (const auto& [format, bar] : {std::pair{eMVF_HD1080_25p, 656}, {eMVF_NTSC, 158}}) {
    const Canvas output(VideoPropsFromFormat(format, kUYVY));
    const auto [width, rows] = output.picture.size;
    const FramePtr source = MakeFrame(output.props);
    PaintLuma(PictureOf(source), [&](int, int y) { return y < rows / 2 ? 200 : 50; });

    const FramePtr turned = Apply(source);
    // The description comes from the turned frame, as the conversion must work from what the
    // transform wrote there.
    ASSERT_OK(ConverterContext().Convert(FramePicture(turned.Get()).data(), output.Data(),
                                         PropsOf(turned), output.props, {}));
    const auto columns = [&](int left, int right) {
      // Starts at row 2 to leave out the picture's upper edge; the checks below also keep four
      // columns away from each seam.
      return output.picture.Crop({left, 2, right, rows});
    };
    EXPECT_TRUE(LumaWithin(columns(0, bar), 16, 16));
    EXPECT_TRUE(LumaWithin(columns(bar + 4, width / 2 - 4), 200, 200));
    EXPECT_TRUE(LumaWithin(columns(width / 2 + 4, width - bar), 50, 50));
    EXPECT_TRUE(LumaWithin(columns(width - bar, width), 16, 16));
  }
}

TEST_F(FrameTransform, AStepThatCannotBeDoneKeepsTheFrame) {
  // Clears the options left by the call before, then compares pointers: the very same frame must
  // come back, not a copy of it.
  const auto keeps = [&](FourCC fourcc, const TextSetting& option, const wchar_t* text) {
    options_->RemoveAllAttributes();
    options_->Set(option, text);
    const FramePtr frame = MakeFrame(Custom(fourcc, 12, 8));
    return Apply(frame) == frame;
  };
  EXPECT_TRUE(keeps(kUYVY, kCrop, L"0"));
  // Six from each side of 12 by 8 leaves no pixels.
  EXPECT_TRUE(keeps(kUYVY, kCrop, L"6"));
  // The lowest int can't be negated, so margins like this must be refused before any arithmetic on
  // them overflows.
  EXPECT_TRUE(keeps(kUYVY, kCrop, L"-2 -2147483648"));
  // Only mirroring across fails for v210; turning its rows over works, as
  // MirrorsACopyAndKeepsEachPixelsColour shows.
  EXPECT_TRUE(keeps(kV210, kMirror, L"horz"));
  EXPECT_TRUE(keeps(kI420, kMirror, L"vert"));
  EXPECT_TRUE(keeps(kV210, kRotate, L"left"));
  EXPECT_TRUE(keeps(kI420, kRotate, L"left"));

  // Mirroring works on a copy, so when the core can't make one the step is dropped and the frame
  // stays.
  core_.Fail(CoreCall::Copy);
  EXPECT_TRUE(keeps(kUYVY, kMirror, L"horz"));

  FramePtr result;
  EXPECT_HR(transformer_.ApplyFrameTransform(nullptr, nullptr, nullptr, result), E_INVALIDARG);
  // An object that is no frame gets a code other than the one for null.
  EXPECT_HR(transformer_.ApplyFrameTransform(AsUnknown(options_.Get()), nullptr, nullptr, result),
            E_NOINTERFACE);
}

class FrameConverter : public Frames {
 protected:
  // Throws on failure, so tests that expect an error call the converter directly.
  FramePtr Convert(const FramePtr& frame, const VideoProps& target,
                   FieldSelector field = FieldSelector::Frame, IUnknown* second = nullptr) {
    FramePtr result;
    ThrowIfFailed(
        converter_.Convert(frame.Get(), {&target, options_.Get(), second, field}, result));
    return result;
  }

  MConverterRC2 converter_;
};

TEST_F(FrameConverter, RelabelsAPictureThatNeedsNoConversion) {
  VideoProps props = Custom(kUYVY, 2, 2);
  // Two UYVY pixels need 4 bytes, so half of each row is padding. The result must keep this row
  // size, since it shares the source's memory.
  props.rowBytes = 8;
  VideoProps target = Custom(kHDYC, 2, 2);
  target.rate = 50;
  const FramePtr source = MakeFrame(props);

  const FramePtr result = Convert(source, target);
  // The same address means that no pixels were copied: only the description is new, with the
  // target's format and rate.
  EXPECT_EQ(PictureOf(result).planes[0].rows.data, PictureOf(source).planes[0].rows.data);
  EXPECT_EQ(PropsOf(result).fourcc, kHDYC);
  EXPECT_EQ(PropsOf(result).rate, 50);
  EXPECT_EQ(PropsOf(result).rowBytes, 8);

  // Mirroring, with or without a target, must leave the shared picture alone.
  options_->Set(kMirror, L"vert");
  FramePtr untargeted;
  ASSERT_OK(converter_.Convert(source.Get(), {.options = options_.Get()}, untargeted));
  EXPECT_EQ(PixelsOf(PictureOf(untargeted)), (Bytes{4, 5, 6, 7, 0, 1, 2, 3}));
  EXPECT_EQ(PixelsOf(PictureOf(Convert(source, target))), (Bytes{4, 5, 6, 7, 0, 1, 2, 3}));
  EXPECT_EQ(PixelsOf(PictureOf(source)), (Bytes{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(FrameConverter, TakesTheFieldsThatTheTargetAndTheSelectorAskFor) {
  using enum FieldSelector;
  using enum Scan;
  // The upper field is painted 200 and the lower 50. The source's earlier field goes to the field
  // that the target shows first, so from top to bottom first the values swap to 50 and 200. A
  // progressive target, or a selector of Second, fills all rows from one field: from bottom first,
  // Second is the upper one with 200.
  const struct {
    Scan from, to;
    FieldSelector field;
    int upper, lower;
  } cases[] = {{TopFirst, TopFirst, Frame, 200, 50},      {TopFirst, BottomFirst, Frame, 50, 200},
               {BottomFirst, TopFirst, Frame, 50, 200},   {TopFirst, Progressive, Frame, 200, 200},
               {BottomFirst, Progressive, Frame, 50, 50}, {TopFirst, Progressive, Second, 50, 50},
               {BottomFirst, TopFirst, Second, 200, 200}};
  for (const FourCC fourcc : {kUYVY, kI420}) {
    for (const int quality : {2, 12}) {
      options_->Set(kScalingQuality, quality);
      for (const auto& [from, to, field, upper, lower] : cases) {
        VideoProps props = Custom(fourcc, 32, 24, from);
        VideoProps target = Custom(fourcc, 48, 36, to);
        // Custom stretches the picture; these cases are to go through the automatic mode instead.
        props.aspectMode = target.aspectMode = AspectMode::Auto;
        const FramePtr source = MakeFrame(props);
        PaintFields(PictureOf(source), 200, 50);

        const FramePtr result = Convert(source, target, field);
        // Leaves out two rows at each edge. Starting at an even row keeps the fields where they
        // are.
        const Picture inner = PictureOf(result).Rows(2, 34);
        SCOPED_TRACE(testing::Message() << int(from) << int(to) << int(field) << ' ' << quality);
        EXPECT_TRUE(LumaWithin(inner.Field(0), upper - 1, upper));
        EXPECT_TRUE(LumaWithin(inner.Field(1), lower - 1, lower));
      }
    }
  }
}

TEST_F(FrameConverter, FieldsWithAnOddNumberOfRowsFillAllChromaRows) {
  // The target's ten rows give fields of five, and its five chroma rows split into three and two.
  // With everything at 128, a row that was skipped stands out.
  const FramePtr source = MakeFrame(Custom(kUYVY, 16, 12, Scan::TopFirst));
  PaintPattern(PictureOf(source), {128});
  EXPECT_TRUE(Repeats(PictureOf(Convert(source, Custom(kNV12, 8, 10, Scan::TopFirst))), {128}));
}

TEST_F(FrameConverter, ANewFrameHasTheTargetsPropsAndBlackBlankingLines) {
  VideoProps props = VideoPropsFromFormat(eMVF_HD720_50p);
  // 750 rows are 30 blanking lines above a picture of 720, and 1125 are 45 above 1080.
  props.height = 750;
  VideoProps target = VideoPropsFromFormat(eMVF_HD1080_50p);
  target.height = 1125;
  const FramePtr source = MakeFrame(props);
  // The blanking lines are painted 235, so scaling them into the picture or copying them would be
  // seen.
  PaintLuma(PictureOf(source), [](int, int y) { return y < 30 ? 235 : 90; });

  const FramePtr result = Convert(source, target);
  EXPECT_TRUE(Repeats(PictureOf(result).Rows(0, 45), {128, 16}));
  EXPECT_TRUE(Repeats(PictureOf(result).Rows(45, 1125), {128, 90}));
  // The description is the target's and the audio is dropped, while the opaque data and the times
  // come from the source.
  EXPECT_EQ(PropsOf(result), target);
  EXPECT_EQ(AVPropsOf(*result).audio, AudioProps{});
  EXPECT_EQ(AVPropsOf(*result).opaque[0], 42);
  EXPECT_EQ(FrameGetTimes(result.Get()).start, kStart);
}

TEST_F(FrameConverter, CentresNearlyEqualWidthsUnlessTheSourceIsACutOut) {
  const VideoProps target = VideoPropsFromFormat(eMVF_HD720_50p, kUYVY);
  VideoProps props = Custom(kUYVY, 1200, 680);
  props.aspectMode = AspectMode::Auto;
  const FramePtr source = MakeFrame(props);
  PaintFields(PictureOf(source), 90, 90);

  // 1200 by 680 keeps its size in 1280 by 720, with margins of 40 and 20.
  const FramePtr centred = Convert(source, target);
  EXPECT_TRUE(LumaWithin(PictureOf(centred).Rows(0, 20), 16, 16));
  EXPECT_TRUE(LumaWithin(PictureOf(centred).Crop({40, 20, 1240, 700}), 90, 90));

  // Once four rows are cut off the top, the picture counts as a part of a larger one and is scaled
  // until it fills the target.
  options_->Set(kCrop, L"0 4 0 0");
  EXPECT_TRUE(LumaWithin(PictureOf(Convert(source, target)), 90, 90));
}

TEST_F(FrameConverter, WeavesTwoFramesInTheTargetsFieldOrder) {
  const FramePtr first = MakeFrame(Custom(kUYVY, 2, 4));
  const FramePtr second = MakeFrame(Custom(kUYVY, 2, 4));
  PaintLuma(PictureOf(first), [](int, int y) { return 10 + y; });
  PaintLuma(PictureOf(second), [](int, int y) { return 20 + y; });
  // Each frame gives the rows of one field, at the heights they already have. With the top field
  // first, the first frame gives rows 0 and 2 as 10 and 12, and the second gives rows 1 and 3 as
  // 21 and 23.
  const auto woven = [&](Scan scan) {
    const VideoProps target = Custom(kUYVY, 2, 4, scan);
    return LumaColumn(PictureOf(Convert(first, target, FieldSelector::Frame, second.Get())), 0);
  };
  EXPECT_EQ(woven(Scan::TopFirst), (std::vector{10, 21, 12, 23}));
  EXPECT_EQ(woven(Scan::BottomFirst), (std::vector{20, 11, 22, 13}));
}

TEST_F(FrameConverter, WeavingACutWithAnOddNumberOfRowsLeavesNoRowUnpainted) {
  // Cutting one of eight rows leaves seven, so the fields have four and three. The same frame
  // serves as both inputs of the weave.
  options_->Set(kCrop, L"0 0 0 1");
  const FramePtr source = MakeFrame(Custom(kUYVY, 4, 8, Scan::TopFirst));
  PaintPattern(PictureOf(source), {128});
  const FramePtr result = Convert(source, Custom(kUYVY, 4, 14), FieldSelector::Frame, source.Get());
  EXPECT_TRUE(Repeats(PictureOf(result), {128}));
}

TEST_F(FrameConverter, APlanarCutOfOddSizeKeepsItsColour) {
  constexpr FillColour kRed = 0x0000FF;
  for (const FourCC fourcc : {kI420, kYV12, kNV12}) {
    for (const Scan scan : {Scan::Progressive, Scan::TopFirst}) {
      const FramePtr source = MakeFrame(Custom(fourcc, 16, 12, scan));
      FillColor(PictureOf(source), kRed);
      // Each crop takes a single row or column, which cuts through chroma samples shared by two.
      // The edge must still come out in full colour.
      for (const wchar_t* crop : {L"0 0 0 1", L"0 0 1 0"}) {
        options_->Set(kCrop, crop);
        EXPECT_TRUE(
            Repeats(PictureOf(Convert(source, Custom(kUYVY, 8, 8, scan))), {90, 82, 240, 82}))
            << NameOf(fourcc) << ' ' << int(scan) << ' ' << crop;
      }
    }
  }
}

TEST_F(FrameConverter, AFailureLeavesNoFrameBehind) {
  const FramePtr source = MakeFrame(Custom(kUYVY, 12, 8, Scan::TopFirst));
  FramePtr result;
  const auto convert = [&](const VideoProps& target) {
    // Keeps the result code and shares one result pointer between the calls, so that it can be
    // checked after both failures.
    return converter_.Convert(source.Get(), {&target}, result);
  };
  EXPECT_HR(convert(Custom(kV210, 24, 16, Scan::TopFirst)), kErrorNoConverter);
  core_.Fail(CoreCall::CreateFrame);
  EXPECT_TRUE(FAILED(convert(Custom(kUYVY, 24, 16))));
  EXPECT_FALSE(result);
  // Only the source is still alive, so a target frame made before a failure has been released.
  EXPECT_EQ(core_.LiveFrames(), 1);
  EXPECT_HR(converter_.Convert(nullptr, {}, result), E_POINTER);
}

}  // namespace
}  // namespace zd::test
