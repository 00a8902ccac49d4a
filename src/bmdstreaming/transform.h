// One decoder transform of the system, with its output type and the buffer that it decodes into.
#pragma once

#include "foundation/locks.h"
#include "interfaces/media_types.h"
#include "platform/com/com_ptr.h"

#include <mftransform.h>

namespace zd::streaming {

// Any thread may call anything; the transform itself is only ever entered by one.
class Transform {
 public:
  struct Output {
    AVProps props;
    ComPtr<IMFSample> sample;  // Its bytes are overwritten by the next ProcessOutput.
  };

  // Chooses YUY2 or else any picture format, and 16-bit audio.
  HRESULT Open(REFCLSID decoderClass, IMFMediaType& inputType);
  void Close();

  // S_OK while closed.
  HRESULT ProcessInput(IMFSample& sample);
  // S_FALSE when the transform needs more input. S_OK without a sample when it has changed to a
  // new output type instead, and is to be asked again.
  HRESULT ProcessOutput(Output& output);

 private:
  enum class Pictures { Yuy2, Any };

  // These run under the lock.
  HRESULT Configure(IMFMediaType& inputType);
  HRESULT ChooseOutputType(Pictures pictures);
  HRESULT PrepareSample(ComPtr<IMFSample>& sample);

  SlimLock lock_;
  ComPtr<IMFTransform> transform_;
  AVProps outputProps_;
  ComPtr<IMFMediaBuffer> buffer_;
  MFT_OUTPUT_STREAM_INFO bufferMadeFor_{};
};

}  // namespace zd::streaming
