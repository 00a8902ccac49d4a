/*
 * Makes test pictures, measures how far two of them differ, and runs pixel operations on copies
 * laid out in guarded memory. RunGuarded repeats an operation once per entry of kStorages through
 * RunStored, which wraps each picture in a StoredImage, passes the planes to the operation and
 * reads the targets back as rows without padding. The first layout's result is the one the others
 * are compared with and the one returned. A bad status or touched padding is recorded as a test
 * failure, and the run goes on.
 */
#include "tests/pictures/pictures.h"

#include "tests/support/guarded_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <fstream>
#include <random>

namespace zd::test {
namespace {

using imaging::Plane;
using imaging::Status;

// One way to lay a picture out in memory. The tight member names the end of the buffer that lies
// against the guard page, padding is the number of bytes between rows, and dirt is what the buffer
// holds beforehand.
struct Storage {
  GuardedBuffer::TightEnd tight;
  bool bottomUp;
  int padding;
  uint8_t dirt;
};

// The odd padding of the last entry also makes rows start at uneven addresses: rows of 8 bytes get
// a step of 15.
constexpr Storage kStorages[] = {
    {GuardedBuffer::TightEnd::Back, false, 0, 0xCD},
    {GuardedBuffer::TightEnd::Front, true, 0, 0x32},
    {GuardedBuffer::TightEnd::Back, true, 7, 0x99},
};

class StoredImage {
 public:
  // The last stored row has no padding after it, so that its end can touch the guard page: 3 rows
  // of 8 bytes with padding 7 take 15 * 3 - 7 = 38 bytes. An empty picture still gets one byte.
  // The buffer's size uses step_, so step_ must stay declared before buffer_.
  StoredImage(const Image& shape, const Storage& storage)
      : size_{shape.rowBytes, shape.rows},
        storage_(storage),
        step_(shape.rowBytes + storage.padding),
        buffer_(std::max(step_ * shape.rows - storage.padding, 1), storage.tight) {
    std::ranges::fill(buffer_.Bytes(), storage.dirt);
  }

  // The plane points into buffer_ and is valid only while this object lives. When bottomUp is set,
  // row 0 of the picture is the last row in memory.
  Plane View() const {
    const Plane stored = {buffer_.Data(), step_};
    return storage_.bottomUp && size_.height > 0 ? stored.UpsideDown(size_.height) : stored;
  }

  Plane Holding(const Image& image) const {
    for (int y = 0; y < size_.height; ++y) {
      std::copy_n(image.View().Row(y), size_.width, View().Row(y));
    }
    return View();
  }

  Image Content() const {
    Image image = {size_.width, size_.height};
    for (int y = 0; y < size_.height; ++y) {
      std::copy_n(View().Row(y), size_.width, image.View().Row(y));
    }
    return image;
  }

  // Walks the rows in memory order, whichever way up the picture is, and leaves out the last one,
  // which has no padding. Without padding, each count is 0 and the check passes.
  bool PaddingIsUntouched() const {
    for (int y = 0; y + 1 < size_.height; ++y) {
      const auto padding = buffer_.Bytes().subspan(y * step_ + size_.width, storage_.padding);
      if (std::ranges::count(padding, storage_.dirt) != storage_.padding) return false;
    }
    return true;
  }

 private:
  imaging::Size size_;
  Storage storage_;
  int step_;
  GuardedBuffer buffer_;
};

std::vector<Image> RunStored(const std::vector<Image>& sources, const std::vector<Image>& targets,
                             const std::function<Status(Planes, Planes)>& operation,
                             const Storage& storage) {
  // A deque does not move its elements as it grows at the end, so planes already taken from
  // earlier ones stay valid.
  std::deque<StoredImage> storedSources, storedTargets;
  std::vector<Plane> from, to;
  for (const Image& image : sources) {
    from.push_back(storedSources.emplace_back(image, storage).Holding(image));
  }
  // Targets give only their shape; their bytes are not copied, so the operation meets dirt.
  for (const Image& shape : targets)
    to.push_back(storedTargets.emplace_back(shape, storage).View());

  EXPECT_EQ(operation(from, to), Status::Ok);

  std::vector<Image> results;
  for (const StoredImage& stored : storedTargets) {
    EXPECT_TRUE(stored.PaddingIsUntouched());
    results.push_back(stored.Content());
  }
  return results;
}

}  // namespace

// GoogleTest finds this by argument-dependent lookup when a comparison fails. Bytes past the first
// 96 are dropped without a mark.
void PrintTo(const Image& image, std::ostream* out) {
  constexpr size_t kMostShown = 96;
  *out << image.rowBytes << " x " << image.rows << ":";
  for (size_t i = 0; i < std::min(image.bytes.size(), kMostShown); ++i) {
    *out << (i && i % image.rowBytes == 0 ? " / " : " ") << int{image.bytes[i]};
  }
}

// Values run from -32 to 287 before clamping, so 0 and 255 each come from 33 of the 320 cases,
// about one byte in ten. The standard fixes the sequence of mt19937, so a seed gives the same
// picture everywhere.
Image Noise(int rowBytes, int rows, uint32_t seed) {
  Image image = {rowBytes, rows};
  std::mt19937 random(seed);
  for (uint8_t& byte : image.bytes)
    byte = std::clamp(static_cast<int>(random() % 320) - 32, 0, 255);
  return image;
}

// A row may end in the middle of the pattern: rows of 5 bytes with a pattern of 3 take its bytes 0
// 1 2 0 1. The pattern must not be empty.
Image Repeating(int rowBytes, int rows, const std::vector<uint8_t>& pattern) {
  Image image = {rowBytes, rows};
  for (size_t i = 0; i < image.bytes.size(); ++i) {
    image.bytes[i] = pattern[i % rowBytes % pattern.size()];
  }
  return image;
}

// The row length follows from the file size: 115200 bytes in 180 rows make 640 bytes a row. A file
// that can't be opened reads as empty and throws too.
Image Reference(const std::string& file, int rows) {
  std::ifstream stream(REFERENCE_FOLDER "/" + file, std::ios::binary);
  std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(stream), {});
  if (bytes.empty() || bytes.size() % rows) throw std::runtime_error("bad reference " + file);
  return {static_cast<int>(bytes.size() / rows), rows, std::move(bytes)};
}

// Pictures with different byte counts answer INT_MAX, which no tolerance admits.
int LargestDifference(const Image& a, const Image& b) {
  if (a.bytes.size() != b.bytes.size()) return INT_MAX;
  int largest = 0;
  for (size_t i = 0; i < a.bytes.size(); ++i) {
    largest = std::max(largest, std::abs(a.bytes[i] - b.bytes[i]));
  }
  return largest;
}

// Different byte counts answer 0, so a lower limit on quality fails. If all bytes are off by 1,
// the result is about 48.1.
double Psnr(const Image& a, const Image& b) {
  if (a.bytes.size() != b.bytes.size()) return 0;
  double squares = 0;
  for (size_t i = 0; i < a.bytes.size(); ++i) squares += std::pow(a.bytes[i] - b.bytes[i], 2);
  return 10 * std::log10(255.0 * 255.0 * a.bytes.size() / squares);
}

std::vector<Image> RunGuarded(const std::vector<Image>& sources, const std::vector<Image>& targets,
                              const std::function<Status(Planes, Planes)>& operation) {
  const std::vector<Image> first = RunStored(sources, targets, operation, kStorages[0]);
  for (const Storage& storage : std::span(kStorages).subspan(1)) {
    EXPECT_EQ(RunStored(sources, targets, operation, storage), first);
  }
  return first;
}

Image RunGuarded(const Image& source, const Image& target,
                 const std::function<Status(Plane, Plane)>& operation) {
  const auto onPlanes = [&](Planes from, Planes to) { return operation(from[0], to[0]); };
  return RunGuarded(std::vector{source}, std::vector{target}, onPlanes)[0];
}

}  // namespace zd::test
