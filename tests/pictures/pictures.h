// Planes for the tests of pixel code, and a way to run that code where any stray access shows.
#pragma once

#include "platform/imaging/plane.h"

#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace zd::test {

// Rows without padding, top down.
struct Image {
  int rowBytes = 0;
  int rows = 0;
  std::vector<uint8_t> bytes = std::vector<uint8_t>(size_t(rowBytes) * rows);

  imaging::Plane View() { return {bytes.data(), rowBytes}; }
  imaging::ConstPlane View() const { return {bytes.data(), rowBytes}; }
  uint8_t At(int x, int y) const { return View().Row(y)[x]; }

  bool operator==(const Image&) const = default;
};

void PrintTo(const Image& image, std::ostream* out);

// The same for the same arguments. The ends of the range are frequent, as they are where
// arithmetic overflows.
Image Noise(int rowBytes, int rows, uint32_t seed = 1);

// Every row starts the pattern anew.
Image Repeating(int rowBytes, int rows, const std::vector<uint8_t>& pattern);

// One of the files that CMakeLists.txt has ffmpeg make.
inline constexpr imaging::Size kReferenceSize = {320, 180};
Image Reference(const std::string& file, int rows = kReferenceSize.height);

int LargestDifference(const Image& a, const Image& b);

// In decibels; infinite for equal images.
double Psnr(const Image& a, const Image& b);

// Runs the operation on copies of the sources, into dirty planes shaped like the targets, stored in
// several ways: tight against a guard page at either end, bottom-up, and with padded rows. Fails
// the test unless every run succeeds, leaves the padding alone and gives the same result, which it
// answers. As the dirt differs, a byte left unwritten shows too.
using Planes = std::span<const imaging::Plane>;
std::vector<Image> RunGuarded(const std::vector<Image>& sources, const std::vector<Image>& targets,
                              const std::function<imaging::Status(Planes, Planes)>& operation);

Image RunGuarded(const Image& source, const Image& target,
                 const std::function<imaging::Status(imaging::Plane, imaging::Plane)>& operation);

}  // namespace zd::test
