/*
 * Resizes small made-up pictures and stored reference pictures and compares the bytes that come
 * out. Three of the tests go through one helper, which configures a fresh resizer, runs it once
 * and hands back the target, so they state only source, size and filter. The tests for bands and
 * for bad setups also drive a Resizer directly, because they depend on what it keeps between
 * calls: a run is accepted only after a setup that succeeded.
 */
#include "platform/imaging/resizer.h"

#include "tests/pictures/pictures.h"

#include <gtest/gtest.h>

#include <thread>

namespace zd::imaging {
namespace {

using enum Interpolation;
using test::Image;
using test::Repeating;

constexpr Interpolation kAll[] = {Nearest,    Linear,     Cubic, CubicSoft,
                                  CubicCrisp, CubicSharp, Area,  Lanczos};

// An Image counts bytes per row but a Size counts pixels, so the width is divided by the channel
// count on the way in and multiplied on the way out: 105 bytes at 3 channels are 35 pixels. The
// row length must be a multiple of the channel count, or the division drops the rest.
Image Resized(const Image& source, Size target, Interpolation method, int channels = 1) {
  Resizer resizer;
  const Size size = {source.rowBytes / channels, source.rows};
  EXPECT_EQ(resizer.Configure({size, target, channels, method}), Status::Ok);
  return test::RunGuarded(source, {target.width * channels, target.height},
                          [&](Plane s, Plane t) { return resizer.Run(s, t); });
}

TEST(Resizer, KeepsFlatPicturesExactAndEqualSizesUnchanged) {
  const std::pair<Size, Size> geometries[] = {{{1, 1}, {37, 3}},   {{37, 9}, {1, 1}},
                                              {{45, 7}, {67, 16}}, {{201, 30}, {33, 7}},
                                              {{40, 6}, {40, 9}},  {{64, 4}, {48, 4}}};
  for (const Interpolation method : kAll) {
    // The pixel's length sets the channel count to 1, 3 or 4. A flat picture stays exact only if
    // the weights for each target pixel add up to one, and the unequal values reveal channels that
    // leak into each other.
    for (const std::vector<uint8_t>& pixel :
         {std::vector<uint8_t>{255}, {0, 255, 77}, {1, 254, 128, 255}}) {
      const int channels = static_cast<int>(pixel.size());
      SCOPED_TRACE(testing::Message() << "code " << int(method) << ", channels " << channels);
      for (const auto& [from, to] : geometries) {
        EXPECT_EQ(
            Resized(Repeating(from.width * channels, from.height, pixel), to, method, channels),
            Repeating(to.width * channels, to.height, pixel));
      }
      const Image noise = test::Noise(35 * channels, 5);
      EXPECT_EQ(Resized(noise, {35, 5}, method, channels), noise);
    }
  }
}

TEST(Resizer, WeighsAsEachFilterIsDefined) {
  // The spike is enlarged from 5 to 10 samples, where values below 100 come from a filter's
  // negative lobes. Shrinking widens the filter: for Linear from 4 to 2 samples, the second output
  // lies at 2.5, the 80 at index 2 gets the weight 0.75 out of a sum of 2, and the result is 30.
  const std::vector<uint8_t> spike = {100, 100, 200, 100, 100};
  const struct {
    Interpolation method;
    std::vector<uint8_t> source, expected;
  } cases[] = {
      {Nearest, {10, 20, 30}, {10, 10, 20, 20, 30, 30}},
      {Nearest, {10, 20, 30, 40, 50, 60}, {20, 50}},
      {Linear, {0, 100}, {0, 25, 75, 100}},
      {Linear, {0, 0, 80, 0}, {10, 30}},
      {Area, {0, 90, 180}, {30, 150}},
      {Area, {0, 90}, {0, 45, 90}},
      {Cubic, spike, {100, 98, 93, 123, 187, 187, 123, 93, 98, 100}},
      {CubicSoft, spike, {100, 99, 98, 126, 178, 178, 126, 98, 99, 100}},
      {CubicCrisp, spike, {100, 97, 92, 124, 187, 187, 124, 92, 97, 100}},
      {CubicSharp, spike, {100, 96, 89, 126, 188, 188, 126, 89, 96, 100}},
      {Lanczos, spike, {103, 93, 87, 127, 189, 189, 127, 87, 93, 103}},
  };
  for (const auto& [method, source, expected] : cases) {
    const int from = static_cast<int>(source.size()), to = static_cast<int>(expected.size());
    // The same numbers run once as a row and once as a column, so both directions must weigh and
    // round alike.
    EXPECT_EQ(Resized({from, 1, source}, {to, 1}, method).bytes, expected) << int(method);
    EXPECT_EQ(Resized({1, from, source}, {1, to}, method).bytes, expected) << int(method);
  }
}

TEST(Resizer, AgreesWithFfmpeg) {
  const Image source = test::Reference("ripples.gray");
  const std::pair<Interpolation, std::string> filters[] = {
      {Linear, "bilinear"}, {Cubic, "bicubic"}, {Lanczos, "lanczos"}};
  for (const auto& [method, name] : filters) {
    for (const Size size : {Size{214, 120}, {480, 270}}) {
      const std::string file =
          name + "_" + std::to_string(size.width) + "x" + std::to_string(size.height) + ".gray";
      // A floor in decibels lets single pixels round differently. With the usual peak of 255, 50
      // dB is a root mean square error of about 0.8 levels.
      EXPECT_GE(test::Psnr(Resized(source, size, method), test::Reference(file, size.height)), 50)
          << file;
    }
  }
}

TEST(Resizer, GivesTheSamePictureInBandsOnSeveralThreads) {
  const Image source = test::Noise(4 * 300, 200);
  const Image whole = Resized(source, {171, 301}, Lanczos, 4);
  Resizer resizer;
  for (const int bands : {3, 7}) {
    ASSERT_EQ(resizer.Configure({{300, 200}, {171, 301}, 4, Lanczos, bands}), Status::Ok);
    Image target = {whole.rowBytes, whole.rows};
    std::vector<std::jthread> threads;
    for (int band = 0; band < bands; ++band) {
      // The threads share one configured resizer and one target, so a band may write only its own
      // rows. The band number is captured by value because the loop goes on changing it.
      threads.emplace_back([&, band] { resizer.RunBand(source.View(), target.View(), band); });
    }
    // Destroying a jthread joins it, so the target is complete before it is compared.
    threads.clear();
    EXPECT_EQ(target, whole);
  }
}

TEST(Resizer, RefusesToRunAfterABadSetup) {
  const Resizer::Setup good = {{4, 4}, {2, 2}};
  const std::pair<Resizer::Setup, Status> cases[] = {
      {{{0, 4}, {2, 2}}, Status::BadSize},
      {{{4, 4}, {2, -2}}, Status::BadSize},
      {{{4, 4}, {2, 2}, 5}, Status::BadSize},
      {{{4, 4}, {2, 2}, 1, Linear, 0}, Status::BadSize},
      {{{4, 4}, {2, 2}, 1, Interpolation{3}}, Status::NotSupported},
  };
  Image source = {4, 4}, target = {2, 2};
  Resizer resizer;
  for (const auto& [setup, status] : cases) {
    // A good setup comes first in each round, so the final refusal proves that a failed Configure
    // also discards the setup before it. Band 1 is refused because the good setup has only band 0.
    ASSERT_EQ(resizer.Configure(good), Status::Ok);
    EXPECT_EQ(resizer.RunBand(source.View(), target.View(), 1), Status::BadSize);
    EXPECT_EQ(resizer.Configure(setup), status);
    EXPECT_EQ(resizer.Run(source.View(), target.View()), Status::BadSize);
  }
}

}  // namespace
}  // namespace zd::imaging
