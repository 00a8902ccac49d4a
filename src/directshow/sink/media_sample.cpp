/*
 * Holds what is said about the buffer in one AM_SAMPLE2_PROPERTIES record, which the single
 * getters and setters share with GetProperties and SetProperties. Flag bits in the record tell
 * whether its times and type are valid. Types go through AttachType, which keeps the record's
 * pointer on the sample's own copy. The media times are stored apart, as the record has no field
 * for them.
 */
#include "directshow/sink/media_sample.h"

#include <algorithm>

namespace zd {

CMediaSample::CMediaSample(IMemAllocator* allocator, std::span<uint8_t> buffer, MediaType type)
    : allocator_(allocator),
      properties_{.pbBuffer = buffer.data(), .cbBuffer = static_cast<LONG>(buffer.size())} {
  AttachType(std::move(type));
}

HRESULT CMediaSample::SetFlag(DWORD flag, bool on) {
  properties_.dwSampleFlags = (properties_.dwSampleFlags & ~flag) | (on ? flag : 0);
  return S_OK;
}

HRESULT CMediaSample::GetPointer(BYTE** buffer) {
  RETURN_HR_IF_NULL(E_POINTER, buffer);
  *buffer = properties_.pbBuffer;
  return S_OK;
}

HRESULT CMediaSample::SetActualDataLength(LONG length) {
  RETURN_HR_IF(VFW_E_BUFFER_OVERFLOW, length < 0 || length > properties_.cbBuffer);
  properties_.lActual = length;
  return S_OK;
}

HRESULT CMediaSample::GetTime(REFERENCE_TIME* start, REFERENCE_TIME* stop) {
  RETURN_HR_IF(E_INVALIDARG, !start || !stop);
  RETURN_HR_IF(VFW_E_SAMPLE_TIME_NOT_SET, TestFlag(AM_SAMPLE_TIMEVALID) != S_OK);
  // A start without a stop is reported as one unit long: 500 gives 500 and 501, with a success
  // code that marks the stop as estimated.
  const bool hasStop = TestFlag(AM_SAMPLE_STOPVALID) == S_OK;
  *start = properties_.tStart;
  *stop = hasStop ? properties_.tStop : properties_.tStart + 1;
  return hasStop ? S_OK : VFW_S_ESTIMATED;
}

HRESULT CMediaSample::SetTime(REFERENCE_TIME* start, REFERENCE_TIME* stop) {
  RETURN_HR_IF(E_INVALIDARG, start && stop && *stop < *start);
  if (start) properties_.tStart = *start;
  if (start && stop) properties_.tStop = *stop;
  // A null start clears both times, even if a stop is given; a start alone clears only the stop.
  SetFlag(AM_SAMPLE_TIMEVALID, start != nullptr);
  return SetFlag(AM_SAMPLE_STOPVALID, start && stop);
}

HRESULT CMediaSample::GetMediaTime(LONGLONG* start, LONGLONG* stop) {
  RETURN_HR_IF(E_POINTER, !start || !stop);
  RETURN_HR_IF_NULL(VFW_E_MEDIA_TIME_NOT_SET, mediaTimes_);
  *start = mediaTimes_->start;
  *stop = mediaTimes_->stop;
  return S_OK;
}

HRESULT CMediaSample::SetMediaTime(LONGLONG* start, LONGLONG* stop) {
  RETURN_HR_IF(E_POINTER, start && !stop);
  mediaTimes_ = start ? std::optional(MediaTimes{*start, *stop}) : std::nullopt;
  return S_OK;
}

void CMediaSample::AttachType(MediaType type) {
  type_ = std::move(type);
  // The pointer and the flag follow the stored type, so they change together with it.
  properties_.pMediaType = type_.IsEmpty() ? nullptr : &type_;
  SetFlag(AM_SAMPLE_TYPECHANGED, !type_.IsEmpty());
}

HRESULT CMediaSample::GetMediaType(AM_MEDIA_TYPE** type) try {
  RETURN_HR_IF_NULL(E_POINTER, type);
  *type = nullptr;
  // No type is a success with a null pointer, so callers must tell S_FALSE from S_OK.
  RETURN_HR_IF(S_FALSE, type_.IsEmpty());
  *type = type_.NewCopy();
  return S_OK;
}
CATCH_RETURN()

HRESULT CMediaSample::SetMediaType(AM_MEDIA_TYPE* type) try {
  // The copy is made before anything changes, so the sample keeps its old type if copying throws.
  AttachType(type ? MediaType(*type) : MediaType());
  return S_OK;
}
CATCH_RETURN()

HRESULT CMediaSample::GetProperties(DWORD size, BYTE* properties) {
  RETURN_HR_IF(S_OK, size == 0);
  RETURN_HR_IF_NULL(E_POINTER, properties);
  AM_SAMPLE2_PROPERTIES copy = properties_;
  // Tells the caller how many bytes are filled in. The type pointer in the record still refers to
  // the sample's own type and is not the caller's to free.
  copy.cbData = std::min<DWORD>(size, sizeof copy);
  std::memcpy(properties, &copy, copy.cbData);
  return S_OK;
}

// A short record changes only the fields that it holds.
HRESULT CMediaSample::SetProperties(DWORD size, const BYTE* properties) try {
  RETURN_HR_IF(E_INVALIDARG, size > sizeof properties_);
  RETURN_HR_IF(S_OK, size == 0);
  RETURN_HR_IF_NULL(E_POINTER, properties);
  // Starts from the current values, so fields beyond the given size stay as they are. A size of 8
  // covers only the record's size and the type-specific flags.
  AM_SAMPLE2_PROPERTIES wanted = properties_;
  std::memcpy(&wanted, properties, size);
  RETURN_HR_IF(E_INVALIDARG, !IsAllowed(wanted));

  const bool hasType = (wanted.dwSampleFlags & AM_SAMPLE_TYPECHANGED) && wanted.pMediaType;
  // Copied before the record is overwritten, because copying can throw and the pointer may be the
  // sample's own type. Without both the flag and a pointer, the sample ends up with no type.
  MediaType type = hasType ? MediaType(*wanted.pMediaType) : MediaType();
  // The caller may have left these 0, so the real values are put back.
  wanted.pbBuffer = properties_.pbBuffer;
  wanted.cbBuffer = properties_.cbBuffer;
  properties_ = wanted;
  AttachType(std::move(type));
  return S_OK;
}
CATCH_RETURN()

// The buffer and its size may be left 0, but not changed.
bool CMediaSample::IsAllowed(const AM_SAMPLE2_PROPERTIES& wanted) const {
  constexpr DWORD kTimes = AM_SAMPLE_TIMEVALID | AM_SAMPLE_STOPVALID;
  constexpr DWORD kKnownFlags = kTimes | AM_SAMPLE_SPLICEPOINT | AM_SAMPLE_PREROLL |
                                AM_SAMPLE_DATADISCONTINUITY | AM_SAMPLE_TYPECHANGED |
                                AM_SAMPLE_TIMEDISCONTINUITY | AM_SAMPLE_FLUSH_ON_PAUSE;
  // Unknown flags are refused, and so is a stop time without a start. The data length must lie
  // between 0 and the size of the buffer.
  return (wanted.dwSampleFlags & ~kKnownFlags) == 0 &&
         (wanted.dwSampleFlags & kTimes) != AM_SAMPLE_STOPVALID &&
         (!wanted.pbBuffer || wanted.pbBuffer == properties_.pbBuffer) &&
         (wanted.cbBuffer == 0 || wanted.cbBuffer == properties_.cbBuffer) && wanted.lActual >= 0 &&
         wanted.lActual <= properties_.cbBuffer;
}

}  // namespace zd
