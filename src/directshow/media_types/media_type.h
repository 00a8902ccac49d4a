// The owning type of an AM_MEDIA_TYPE, and access to its format block.
#pragma once

#include "foundation/media_type.h"

#include <dvdmedia.h>

#include <cstring>
#include <optional>
#include <span>
#include <utility>

namespace zd {

// Frees what the record holds and leaves it an empty type.
void DeleteMediaType(AM_MEDIA_TYPE& type);
// The same for a record in task memory, which is freed too. Null is ignored.
void FreeMediaType(AM_MEDIA_TYPE* type);

// A deep copy into a record that holds nothing yet, such as a caller's out argument.
HRESULT CopyMediaType(AM_MEDIA_TYPE* target, const AM_MEDIA_TYPE* source);

class MediaType : public AM_MEDIA_TYPE {
 public:
  MediaType() : AM_MEDIA_TYPE{.bFixedSizeSamples = TRUE, .lSampleSize = 1} {}
  MediaType(REFGUID major, REFGUID sub);
  // Throws when the source's size and block contradict each other.
  MediaType(const AM_MEDIA_TYPE& source);
  MediaType(const MediaType& source) : MediaType(static_cast<const AM_MEDIA_TYPE&>(source)) {}
  MediaType(MediaType&& source) noexcept : MediaType() { Swap(source); }
  ~MediaType() { DeleteMediaType(*this); }

  MediaType& operator=(MediaType source) noexcept {
    Swap(source);
    return *this;
  }

  // Takes over a record in task memory; null gives an empty type.
  static MediaType Adopt(AM_MEDIA_TYPE* type);
  // A copy in task memory, for a caller to free.
  [[nodiscard]] AM_MEDIA_TYPE* NewCopy() const;

  bool IsEmpty() const { return majortype == GUID_NULL; }

  // Empties the type and offers it as an out argument.
  AM_MEDIA_TYPE* Put() {
    DeleteMediaType(*this);
    return this;
  }

  void SetFormatBlock(REFGUID format, std::span<const uint8_t> bytes);
  template <class Block>
  void SetFormat(REFGUID format, const Block& block) {
    SetFormatBlock(format, {reinterpret_cast<const uint8_t*>(&block), sizeof block});
  }

 private:
  void Swap(MediaType& other) { std::swap<AM_MEDIA_TYPE>(*this, other); }
};

inline std::span<const uint8_t> FormatBlock(const AM_MEDIA_TYPE& type) {
  return {type.pbFormat, type.pbFormat ? type.cbFormat : 0};
}

// A copy of the start of the block; nothing when the block is too short. Drivers do not promise
// an aligned block.
template <class Block>
std::optional<Block> ReadFormat(const AM_MEDIA_TYPE& type) {
  if (FormatBlock(type).size() < sizeof(Block)) return std::nullopt;
  Block block;
  std::memcpy(&block, type.pbFormat, sizeof block);
  return block;
}

// Major type, subtype, format type and format bytes.
bool IsSameMediaType(const AM_MEDIA_TYPE& a, const AM_MEDIA_TYPE& b);

// Whether the type says all that its major type needs.
bool IsMediaTypeSpecified(const AM_MEDIA_TYPE& type);

// Letters compare without case.
bool IsSameFourcc(FourCC a, FourCC b);
bool IsFourccSubtype(REFGUID subtype);

}  // namespace zd
