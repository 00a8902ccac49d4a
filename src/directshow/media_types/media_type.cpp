/*
 * Manages the two things that an AM_MEDIA_TYPE owns, its format block in task memory and its
 * reference in pUnk, and answers questions about types and their codes. CopyMediaType and
 * DeleteMediaType are the base: the constructors, NewCopy and the destructor of MediaType go
 * through them, so a deep copy and its release stay a matched pair. The plain functions report
 * failure as an HRESULT, while the members of MediaType turn it into an exception.
 */
#include "directshow/media_types/media_type.h"

#include "interfaces/declare.h"
#include "platform/com/handle.h"

#include <algorithm>
#include <new>

namespace zd {
namespace {

// Null for no bytes, and when memory is short.
BYTE* CopyFormatBlock(std::span<const uint8_t> bytes) {
  auto* block = bytes.empty() ? nullptr : static_cast<BYTE*>(CoTaskMemAlloc(bytes.size()));
  if (block) std::ranges::copy(bytes, block);
  return block;
}

constexpr GUID kMajorsWithSubtype[] = {
    MakeGuid("E06D8020-DB46-11CF-B4D1-00805F6CBBEA"),  // MPEG-2 elementary packets
    MakeGuid("ED0B916A-044D-11D1-AA78-00C04FC31D60"),  // Encrypted DVD packs
    MakeGuid("670AEA80-3A82-11D0-B79B-00AA003767A7"),  // Line 21 data
    MakeGuid("F72A76E1-EB0A-11D0-ACE4-0000C02CCD0A"),  // Vertical blanking
};

constexpr GUID kMajorsWithoutSubtype[] = {
    MakeGuid("73747874-0000-0010-8000-00AA00389B71"),  // Text
    MakeGuid("7364696D-0000-0010-8000-00AA00389B71"),  // MIDI
    MakeGuid("73636D64-0000-0010-8000-00AA00389B71"),  // Script commands
    MakeGuid("0482DEE3-7817-11CF-8A03-00AA006ECB65"),  // Timecode
    MakeGuid("0482DEE1-7817-11CF-8A03-00AA006ECB65"),  // Analogue audio
};

bool Contains(std::span<const GUID> list, REFGUID id) {
  return std::ranges::any_of(list, [&](REFGUID listed) { return listed == id; });
}

FourCC UpperCase(FourCC code) {
  constexpr FourCC kCaseBit = 0x20;
  for (int shift = 0; shift < 32; shift += 8) {
    const auto letter = static_cast<uint8_t>(code >> shift);
    // The range test protects digits, which also have this bit set: yuy2 becomes YUY2 and its 2
    // stays 0x32.
    if (letter >= 'a' && letter <= 'z') code &= ~(kCaseBit << shift);
  }
  return code;
}

}  // namespace

void DeleteMediaType(AM_MEDIA_TYPE& type) {
  CoTaskMemFree(type.pbFormat);
  if (type.pUnk) type.pUnk->Release();
  // The reset clears both pointers, so a second call on the same record frees nothing twice.
  type = {.bFixedSizeSamples = TRUE, .lSampleSize = 1};
}

void FreeMediaType(AM_MEDIA_TYPE* type) {
  if (type) DeleteMediaType(*type);
  CoTaskMemFree(type);
}

HRESULT CopyMediaType(AM_MEDIA_TYPE* target, const AM_MEDIA_TYPE* source) {
  RETURN_HR_IF(E_INVALIDARG, !target || !source);
  // The checks and the allocation come before the first write, so a failed copy leaves the target
  // as it was. What the target held is overwritten without being freed.
  RETURN_HR_IF(E_UNEXPECTED, (source->cbFormat == 0) != (source->pbFormat == nullptr));
  BYTE* block = CopyFormatBlock(FormatBlock(*source));
  RETURN_HR_IF(E_OUTOFMEMORY, source->pbFormat && !block);

  *target = *source;
  target->pbFormat = block;
  if (target->pUnk) target->pUnk->AddRef();
  return S_OK;
}

MediaType::MediaType(REFGUID major, REFGUID sub) : MediaType() {
  majortype = major;
  subtype = sub;
}

MediaType::MediaType(const AM_MEDIA_TYPE& source) : MediaType() {
  // The delegated constructor has already finished, so a throw here runs the destructor, on a
  // record that is still empty.
  ThrowIfFailed(CopyMediaType(this, &source));
}

MediaType MediaType::Adopt(AM_MEDIA_TYPE* type) {
  const CoTaskMemPtr<AM_MEDIA_TYPE> record(type);
  MediaType adopted;
  // A shallow copy hands the block and the pUnk reference over as they are. From here they belong
  // to the result, and only the memory of the record itself is left to free.
  if (type) static_cast<AM_MEDIA_TYPE&>(adopted) = *type;
  // A size without a block, or the reverse, counts as no block, so that the type can be copied.
  if (FormatBlock(adopted).empty()) adopted.SetFormatBlock(adopted.formattype, {});
  return adopted;
}

AM_MEDIA_TYPE* MediaType::NewCopy() const {
  CoTaskMemPtr<AM_MEDIA_TYPE> copy(
      static_cast<AM_MEDIA_TYPE*>(CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE))));
  if (!copy) throw std::bad_alloc();
  ThrowIfFailed(CopyMediaType(copy.get(), this));
  return copy.release();
}

void MediaType::SetFormatBlock(REFGUID format, std::span<const uint8_t> bytes) {
  // The new block is made before the old one is freed, so bytes may point into the present block,
  // and a failed allocation leaves the type unchanged.
  BYTE* block = CopyFormatBlock(bytes);
  if (!block && !bytes.empty()) throw std::bad_alloc();
  CoTaskMemFree(std::exchange(pbFormat, block));
  cbFormat = static_cast<ULONG>(bytes.size());
  formattype = format;
}

bool IsSameMediaType(const AM_MEDIA_TYPE& a, const AM_MEDIA_TYPE& b) {
  // Sample size, the flags and pUnk take no part, so types that differ only there count as the
  // same.
  return a.majortype == b.majortype && a.subtype == b.subtype && a.formattype == b.formattype &&
         std::ranges::equal(FormatBlock(a), FormatBlock(b));
}

bool IsMediaTypeSpecified(const AM_MEDIA_TYPE& type) {
  const GUID& major = type.majortype;
  const bool hasSubtype = type.subtype != GUID_NULL;
  if (major == MEDIATYPE_Video || major == MEDIATYPE_Audio || major == MEDIATYPE_Interleaved) {
    return hasSubtype && type.formattype != GUID_NULL && type.formattype != FORMAT_None &&
           !FormatBlock(type).empty();
  }
  if (Contains(kMajorsWithSubtype, major)) return hasSubtype;
  // Here a subtype makes the type fail: these major types are complete only without one.
  if (Contains(kMajorsWithoutSubtype, major)) return !hasSubtype;
  return major != GUID_NULL;
}

bool IsSameFourcc(FourCC a, FourCC b) { return UpperCase(a) == UpperCase(b); }

bool IsFourccSubtype(REFGUID subtype) {
  // Only the part after Data1 is compared, so wave tags written in this form, such as
  // MEDIASUBTYPE_PCM, pass as well as codes made of letters.
  GUID pattern = subtype;
  pattern.Data1 = 0;
  return pattern == SubtypeFromFourCC(0);
}

}  // namespace zd
