// Turns a decoded picture into an SDK frame.
#pragma once

#include "interfaces/sdk_core.h"
#include "platform/com/com_ptr.h"

#include <mfobjects.h>

namespace zd::streaming {

// The input format, unless it is eMVF_Custom, gives the frame its scan, aspect and rate, and cuts
// off the rows that only fill the last macroblocks. Empty when the sample holds no whole picture or
// no frame can be had.
ComPtr<IMFrame_I> FrameFromSample(ISdkService& service, const VideoProps& decoded,
                                  IMFSample& sample, VideoFormatIndex input);

}  // namespace zd::streaming
