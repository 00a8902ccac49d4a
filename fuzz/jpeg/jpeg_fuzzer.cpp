// The input is a camera's JPEG. Completing it may put in one segment, and loses nothing.
#include "sdkcore/jpeg_tables.h"

#include <algorithm>
#include <cstdlib>

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

bool IsWithOneInsertion(std::span<const uint8_t> complete, std::span<const uint8_t> jpeg) {
  if (complete.size() < jpeg.size()) return false;
  const auto rest = std::span(std::ranges::mismatch(jpeg, complete).in1, jpeg.end());
  return std::ranges::equal(rest, complete.last(rest.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span jpeg(data, size);
  std::vector<uint8_t> complete;
  if (!zd::core::CompleteJpeg(jpeg, complete)) return 0;
  Require(IsWithOneInsertion(complete, jpeg));

  std::vector<uint8_t> again;
  Require(zd::core::CompleteJpeg(complete, again) && again == complete);
  return 0;
}
