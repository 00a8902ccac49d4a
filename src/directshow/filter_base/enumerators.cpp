/*
 * Wraps a list of pins or media types in a COM enumerator that owns the list, handing out pins as
 * new references and types as new copies.
 */
#include "directshow/filter_base/enumerators.h"

#include "foundation/enumerator.h"

namespace zd {
namespace {

AM_MEDIA_TYPE* NewCopy(const MediaType& type) { return type.NewCopy(); }

}  // namespace

ComPtr<IEnumPins> MakePinEnumerator(PinList pins) {
  return MakeObject<Enumerator<IEnumPins, ComPtr<IPin>, NewReference<IPin>>>(std::move(pins));
}

ComPtr<IEnumMediaTypes> MakeMediaTypeEnumerator(MediaTypeList types) {
  return MakeObject<Enumerator<IEnumMediaTypes, MediaType, NewCopy>>(std::move(types));
}

}  // namespace zd
