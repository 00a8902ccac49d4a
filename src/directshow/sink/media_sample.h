// A buffer on loan from the sink's allocator, and what the upstream filter says about its content.
#pragma once

#include "directshow/media_types/media_type.h"
#include "platform/com/object.h"

namespace zd {

// Like every media sample, it is used by one thread at a time.
class CMediaSample : public ComObjectRoot, public IMediaSample2 {
 public:
  using Interfaces = InterfaceMap<IMediaSample2, IMediaSample>;

  // The type may be empty.
  CMediaSample(IMemAllocator* allocator, std::span<uint8_t> buffer, MediaType type);
  // Hands the buffer back to the allocator, which the sample's own reference has kept alive until
  // now.
  void FinalRelease() { allocator_->ReleaseBuffer(this); }

  STDMETHODIMP GetPointer(BYTE** buffer) override;
  // The capacity of the buffer, not the length of the data in it.
  STDMETHODIMP_(LONG) GetSize() override { return properties_.cbBuffer; }
  STDMETHODIMP GetTime(REFERENCE_TIME* start, REFERENCE_TIME* stop) override;
  STDMETHODIMP SetTime(REFERENCE_TIME* start, REFERENCE_TIME* stop) override;
  STDMETHODIMP IsSyncPoint() override { return TestFlag(AM_SAMPLE_SPLICEPOINT); }
  // Any nonzero BOOL becomes true, so the flag is set as a whole.
  STDMETHODIMP SetSyncPoint(BOOL on) override { return SetFlag(AM_SAMPLE_SPLICEPOINT, on); }
  STDMETHODIMP IsPreroll() override { return TestFlag(AM_SAMPLE_PREROLL); }
  STDMETHODIMP SetPreroll(BOOL on) override { return SetFlag(AM_SAMPLE_PREROLL, on); }
  STDMETHODIMP_(LONG) GetActualDataLength() override { return properties_.lActual; }
  STDMETHODIMP SetActualDataLength(LONG length) override;
  STDMETHODIMP GetMediaType(AM_MEDIA_TYPE** type) override;
  STDMETHODIMP SetMediaType(AM_MEDIA_TYPE* type) override;
  STDMETHODIMP IsDiscontinuity() override { return TestFlag(AM_SAMPLE_DATADISCONTINUITY); }
  STDMETHODIMP SetDiscontinuity(BOOL on) override {
    return SetFlag(AM_SAMPLE_DATADISCONTINUITY, on);
  }
  STDMETHODIMP GetMediaTime(LONGLONG* start, LONGLONG* stop) override;
  STDMETHODIMP SetMediaTime(LONGLONG* start, LONGLONG* stop) override;
  STDMETHODIMP GetProperties(DWORD size, BYTE* properties) override;
  STDMETHODIMP SetProperties(DWORD size, const BYTE* properties) override;

 private:
  // Kept as a pair, so that there are either both times or none.
  struct MediaTimes {
    LONGLONG start;
    LONGLONG stop;
  };

  // Both answers are success codes, so a result must be compared with S_OK and not tested with
  // SUCCEEDED.
  HRESULT TestFlag(DWORD flag) const { return properties_.dwSampleFlags & flag ? S_OK : S_FALSE; }
  // Leaves the other flags alone, and returns S_OK so that setters can pass its result on.
  HRESULT SetFlag(DWORD flag, bool on);
  void AttachType(MediaType type);
  bool IsAllowed(const AM_SAMPLE2_PROPERTIES& wanted) const;

  const ComPtr<IMemAllocator> allocator_;
  // The type pointer in it is null or points to type_, so the record must not outlive the sample
  // or be copied into another one.
  AM_SAMPLE2_PROPERTIES properties_;
  MediaType type_;
  // Empty until SetMediaTime is given a start, and again after it is given null.
  std::optional<MediaTimes> mediaTimes_;
};

}  // namespace zd
