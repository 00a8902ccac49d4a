#include "sdkcore/convert_picture.h"

namespace zd::core {

HRESULT ConvertPicture(const VideoProps&, std::span<const uint8_t>, const VideoProps&,
                       std::span<uint8_t>) {
  return E_NOTIMPL;
}

}  // namespace zd::core
