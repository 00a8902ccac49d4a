// Gives the card each picture in the one layout that it plays: 8-bit UYVY rows without padding,
// below the raster's VANC rows.
#pragma once

#include "interfaces/frame.h"
#include "media/video/converter_context.h"
#include "platform/com/com_ptr.h"

namespace zd::aja {

struct CardPicture {
  ComPtr<IMFrame_I> owner;
  std::span<const uint8_t> bytes;
};

class PictureStager {
 public:
  // The frame's own bytes when they have the layout. Any other picture is converted into a pooled
  // frame, so that the next one can be converted while the card reads this one. The props are the
  // frame's, completed. E_INVALIDARG for a frame that holds less than they describe.
  HRESULT Stage(IMFrame_I& frame, const VideoProps& props, uint32_t rasterBytes,
                CardPicture& picture);

 private:
  HRESULT StageThroughCore(IMFrame_I& frame, const VideoProps& props, uint32_t rasterBytes,
                           CardPicture& picture);
  HRESULT Convert(const uint8_t* source, const VideoProps& props, std::span<uint8_t> raster);

  ConverterContext converter_;
};

}  // namespace zd::aja
