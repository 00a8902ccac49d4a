// The top rows of a captured picture, in each pixel format that is searched for captions.
#include "foundation/video_props.h"
#include "media/ancillary/line21_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const zd::FourCC code : {zd::kUYVY, zd::kYUY2, zd::kV210}) {
    zd::FindLine21Captions({data, size}, zd::VideoPropsFromFormat(zd::eMVF_NTSC, code));
  }
  return 0;
}
