// The enumerators that filters and pins hand out. Each walks a snapshot, so it is never out of
// step with its owner.
#pragma once

#include "directshow/media_types/media_type.h"
#include "platform/com/com_ptr.h"

#include <vector>

namespace zd {

using PinList = std::vector<ComPtr<IPin>>;
using MediaTypeList = std::vector<MediaType>;

ComPtr<IEnumPins> MakePinEnumerator(PinList pins);
ComPtr<IEnumMediaTypes> MakeMediaTypeEnumerator(MediaTypeList types);

}  // namespace zd
