/*
 * Wraps single buffers in samples and opens them for reading and writing. MakeSample fills its new
 * buffer through LockedSample, the same class that readers use, and the lock ends with that
 * object's scope.
 */
#include "bmdstreaming/samples.h"

#include "bmdstreaming/media_foundation.h"

#include <mfapi.h>

#include <algorithm>

namespace zd::streaming {

HRESULT CreateSample(IMFMediaBuffer& buffer, ComPtr<IMFSample>& sample) {
  RETURN_IF_FAILED(MediaFoundation::Get().CreateSample(sample));
  return sample->AddBuffer(&buffer);
}

HRESULT MakeSample(std::span<const uint8_t> prefix, std::span<const uint8_t> bytes, int64_t time,
                   ComPtr<IMFSample>& sample) {
  RETURN_HR_IF(E_INVALIDARG, bytes.empty());
  const auto size = static_cast<DWORD>(prefix.size() + bytes.size());
  ComPtr<IMFMediaBuffer> buffer;
  RETURN_IF_FAILED(
      MediaFoundation::Get().CreateAlignedMemoryBuffer(size, MF_16_BYTE_ALIGNMENT, buffer));
  // A new buffer has a current length of zero, and Lock reports that length. A prefix of 4 and a
  // payload of 1000 bytes must therefore be set as 1004 before the copy.
  RETURN_IF_FAILED(buffer->SetCurrentLength(size));
  RETURN_IF_FAILED(CreateSample(*buffer, sample));

  const LockedSample locked(*sample);
  // Also catches a failed lock, which shows as zero bytes, while size is at least 1 here.
  RETURN_HR_IF(E_FAIL, locked.Bytes().size() != size);
  std::ranges::copy(bytes, std::ranges::copy(prefix, locked.Bytes().begin()).out);
  return sample->SetSampleTime(time);
}

LockedSample::LockedSample(IMFSample& sample) {
  ComPtr<IMFMediaBuffer> buffer;
  BYTE* bytes = nullptr;
  DWORD length = 0;
  if (FAILED(sample.GetBufferByIndex(0, buffer.Put()))) return;
  if (FAILED(buffer->Lock(&bytes, nullptr, &length))) return;
  // Kept only after Lock has succeeded, so the destructor never unlocks a buffer that was not
  // locked.
  locked_ = std::move(buffer);
  bytes_ = {bytes, length};
}

LockedSample::~LockedSample() {
  if (locked_) locked_->Unlock();
}

}  // namespace zd::streaming
