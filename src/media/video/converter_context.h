// The one entry through which a picture is cut to its aspect, scaled and converted into another
// pixel format, size and field order.
#pragma once

#include "media/video/field_aware_scaler.h"
#include "media/video/frame_wise_scaler.h"
#include "media/video/scaling_method.h"

namespace zd {

struct RectPair;

// Any of them may be null, but not all.
struct TargetBuffers {
  void* frame = nullptr;
  // Progressive pictures, made from the source's first and second field in time.
  void* firstField = nullptr;
  void* secondField = nullptr;
};

// Keeps its threads, tables and scratch memory between frames, so a steady stream allocates for its
// first frame only. The owner serialises its calls.
//
// The props are completed here and say how large the buffers are. A pair of formats that cannot be
// converted is kErrorNoConverter, and a picture of which nothing is left is E_INVALIDARG.
class ConverterContext {
 public:
  ConverterContext() = default;
  explicit ConverterContext(int threads) : pool_(threads) {}

  // Only an unscaled conversion can write v210 (from YCbCr 4:2:2) or r210 (from r210). One eye of a
  // stereo source fills a plain target, and a plain source both eyes of a stereo target.
  HRESULT Convert(const void* source, const TargetBuffers& targets, const VideoProps& sourceProps,
                  const VideoProps& targetProps, ScalingMethod method, Eye eye = Eye::Both);
  HRESULT Convert(const void* source, void* target, const VideoProps& sourceProps,
                  const VideoProps& targetProps, ScalingMethod method, Eye eye = Eye::Both) {
    return Convert(source, TargetBuffers{target}, sourceProps, targetProps, method, eye);
  }
  HRESULT Convert(const ConstImage& source, const TargetImages& targets, ScalingMethod method);

  // Copies or converts between packed formats without scaling, over the size that both have.
  HRESULT ConvertBuffer(const void* source, void* target, const VideoProps& sourceProps,
                        const VideoProps& targetProps);

  WorkerPool& Pool() { return pool_; }

 private:
  struct Request {
    ScalingMethod method;
    bool bothInterlaced;  // As the caller described them.
  };

  HRESULT ConvertEyes(const ConstImage& source, const TargetImages& targets, Request request,
                      Eye eye);
  HRESULT ConvertEye(ConstImage source, TargetImages targets, Request request, Eye eye);
  HRESULT ConvertUnscaled(const ConstImage& source, const Image& target, const RectPair& rects);
  HRESULT ConvertScaled(const ConstImage& source, const TargetImages& targets, RectPair rects,
                        Request request);

  WorkerPool pool_;
  PlaneScaler planes_{pool_};
  WorkingImages images_{pool_};
  FieldAwareScaler fieldAware_{pool_, planes_, images_};
  FrameWiseScaler frameWise_{planes_, images_};
  ScratchPicture unpackedV210_;
};

}  // namespace zd
