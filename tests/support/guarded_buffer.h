// Dirty memory between two inaccessible pages, so that touching a byte beyond it crashes the test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zd::test {

class GuardedBuffer {
 public:
  // Only one end of the bytes can lie right against its page.
  enum class TightEnd { Back, Front };

  static constexpr uint8_t kDirt = 0xCD;

  explicit GuardedBuffer(size_t size, TightEnd tight = TightEnd::Back);
  GuardedBuffer(const GuardedBuffer&) = delete;
  GuardedBuffer& operator=(const GuardedBuffer&) = delete;
  ~GuardedBuffer();

  uint8_t* Data() const { return bytes_.data(); }
  std::span<uint8_t> Bytes() const { return bytes_; }

 private:
  std::span<uint8_t> pages_;
  std::span<uint8_t> bytes_;
};

}  // namespace zd::test
