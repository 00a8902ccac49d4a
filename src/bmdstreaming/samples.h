// Making and reading Media Foundation samples of one buffer.
#pragma once

#include "platform/com/com_ptr.h"

#include <mfobjects.h>

#include <cstdint>
#include <span>

namespace zd::streaming {

// A sample around a buffer, which may have served another sample before.
HRESULT CreateSample(IMFMediaBuffer& buffer, ComPtr<IMFSample>& sample);

// A sample that holds the prefix and then the bytes. E_INVALIDARG without bytes.
HRESULT MakeSample(std::span<const uint8_t> prefix, std::span<const uint8_t> bytes, int64_t time,
                   ComPtr<IMFSample>& sample);

// Keeps a sample's first buffer locked.
class LockedSample {
 public:
  explicit LockedSample(IMFSample& sample);
  LockedSample(const LockedSample&) = delete;
  LockedSample& operator=(const LockedSample&) = delete;
  ~LockedSample();

  // The buffer's current length; empty when it could not be locked.
  std::span<uint8_t> Bytes() const { return bytes_; }

 private:
  ComPtr<IMFMediaBuffer> locked_;
  std::span<uint8_t> bytes_;
};

}  // namespace zd::streaming
