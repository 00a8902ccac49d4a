/*
 * Open creates a decoder and settles its input and output types; callers then feed it through
 * ProcessInput and draw from ProcessOutput until that asks for more input. Output goes into one
 * buffer that is kept between calls, unless the transform supplies its own sample. The public
 * methods hold the lock throughout their use of the transform, so Close cannot remove it in the
 * middle of a call, and calls after Close find it null and return a success code.
 */
#include "bmdstreaming/transform.h"

#include "bmdstreaming/decoder_types.h"
#include "bmdstreaming/media_foundation.h"
#include "bmdstreaming/samples.h"
#include "foundation/media_time.h"
#include "foundation/video_props.h"

#include <mfapi.h>
#include <mferror.h>
#include <vfwmsgs.h>

#include <algorithm>

namespace zd::streaming {
namespace {

constexpr DWORD kStream = 0;
constexpr int32_t kWantedAudioBits = 16;
constexpr HRESULT kErrorNoOutputType = VFW_E_INVALID_MEDIA_TYPE;

HRESULT CheckStreamCounts(IMFTransform& transform) {
  DWORD inputs = 0;
  DWORD outputs = 0;
  RETURN_IF_FAILED(transform.GetStreamCount(&inputs, &outputs));
  return inputs == 1 && outputs == 1 ? S_OK : E_UNEXPECTED;
}

}  // namespace

HRESULT Transform::Open(REFCLSID decoderClass, IMFMediaType& inputType) {
  std::scoped_lock lock(lock_);
  RETURN_IF_FAILED(CoCreate(decoderClass, transform_, CLSCTX_ALL));
  const HRESULT result = Configure(inputType);
  // A transform that is only half set up is dropped, so later calls behave as they do after Close.
  if (FAILED(result)) transform_.Reset();
  return result;
}

HRESULT Transform::Configure(IMFMediaType& inputType) {
  RETURN_IF_FAILED(transform_->SetInputType(kStream, &inputType, 0));
  // YUY2 has a whole pass over the list to itself, so it wins even when another format is listed
  // before it. For audio both passes apply the same test.
  if (FAILED(ChooseOutputType(Pictures::Yuy2))) RETURN_IF_FAILED(ChooseOutputType(Pictures::Any));
  // The figures are not kept; the call just has to succeed.
  MFT_INPUT_STREAM_INFO info{};
  return transform_->GetInputStreamInfo(kStream, &info);
}

void Transform::Close() {
  std::scoped_lock lock(lock_);
  transform_.Reset();
  buffer_.Reset();
}

HRESULT Transform::ChooseOutputType(Pictures pictures) {
  RETURN_IF_FAILED(CheckStreamCounts(*transform_));
  for (DWORD index = 0;; ++index) {
    ComPtr<IMFMediaType> type;
    const HRESULT listed = transform_->GetOutputAvailableType(kStream, index, type.Put());
    // This also ends the loop: past the last type the transform answers with a failure,
    // MF_E_NO_MORE_TYPES.
    RETURN_IF_FAILED(listed);
    RETURN_HR_IF(kErrorNoOutputType, listed != S_OK || !type);

    const AVProps props = PropsFromMediaType(*type);
    const bool suits = IsPropsValid(props.video, Validity::Complete)
                           ? pictures == Pictures::Any || props.video.fourcc == kYUY2
                           : IsValidAudioProps(props.audio) && props.audio.bits == kWantedAudioBits;
    if (!suits) continue;
    RETURN_IF_FAILED(CompleteSpeakerLayout(*type));
    RETURN_IF_FAILED(transform_->SetOutputType(kStream, type.Get(), 0));
    // Replaced only after the transform has accepted the type, because ProcessOutput hands these
    // properties out with each sample.
    outputProps_ = props;
    return S_OK;
  }
}

HRESULT Transform::ProcessInput(IMFSample& sample) {
  std::scoped_lock lock(lock_);
  return transform_ ? transform_->ProcessInput(kStream, &sample, 0) : S_OK;
}

// The sample is new each time, so that no time or flag of the last one stays on it.
HRESULT Transform::PrepareSample(ComPtr<IMFSample>& sample) {
  MFT_OUTPUT_STREAM_INFO info{};
  RETURN_IF_FAILED(transform_->GetOutputStreamInfo(kStream, &info));
  // The comparison is with the figures the transform gave, not with the raised alignment below.
  // That one would differ on each call whenever the transform asks for less, and the buffer would
  // be made anew every time.
  if (!buffer_ || info.cbSize != bufferMadeFor_.cbSize ||
      info.cbAlignment != bufferMadeFor_.cbAlignment) {
    const DWORD alignment = std::max<DWORD>(info.cbAlignment, MF_16_BYTE_ALIGNMENT);
    RETURN_IF_FAILED(
        MediaFoundation::Get().CreateAlignedMemoryBuffer(info.cbSize, alignment, buffer_));
    bufferMadeFor_ = info;
  }
  // Otherwise the length of the previous output would still stand on the reused buffer.
  RETURN_IF_FAILED(buffer_->SetCurrentLength(0));
  return CreateSample(*buffer_, sample);
}

HRESULT Transform::ProcessOutput(Output& output) {
  // Cleared at the start because a change of type returns S_OK without setting it, and the caller
  // tells the two cases apart by the sample.
  output.sample.Reset();
  std::scoped_lock lock(lock_);
  RETURN_HR_IF(S_FALSE, !transform_);

  // A transform that cannot say what it needs yet is asked all the same: it may change its type.
  ComPtr<IMFSample> sample;
  if (FAILED(PrepareSample(sample))) sample.Reset();
  MFT_OUTPUT_DATA_BUFFER data{.dwStreamID = kStream, .pSample = sample.Get()};
  DWORD status = 0;
  const HRESULT result = transform_->ProcessOutput(0, 1, &data, &status);
  // The caller owns the events that come back, even if it has no use for them, and has to release
  // them.
  const auto events = ComPtr<IMFCollection>::Adopt(data.pEvents);
  // Adopted only when none was passed in. Otherwise data.pSample is the sample already owned here,
  // and it would be released twice.
  if (!sample) sample = ComPtr<IMFSample>::Adopt(data.pSample);

  // This code and the stream change are failure codes too, so both must be picked out before the
  // general check.
  RETURN_HR_IF(S_FALSE, result == MF_E_TRANSFORM_NEED_MORE_INPUT);
  if (result == MF_E_TRANSFORM_STREAM_CHANGE) return ChooseOutputType(Pictures::Yuy2);
  RETURN_IF_FAILED(result);
  output.props = outputProps_;
  output.sample = std::move(sample);
  return S_OK;
}

}  // namespace zd::streaming
