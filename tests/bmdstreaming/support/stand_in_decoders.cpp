/*
 * Registers class factories under the class IDs of the two decoders, so that creating one in this
 * process gives a scripted transform. The base class does the Media Foundation protocol: it takes
 * one input, decodes it when asked for output, and then asks for more. The derived classes only
 * describe their output types and fill the output buffer. Each transform refers to the
 * DecoderScript of its class, through which the test steers it and sees its calls and counters, so
 * the scripts must outlive the transforms.
 */
#include "tests/bmdstreaming/support/stand_in_decoders.h"

#include "bmdstreaming/decoder_classes.h"
#include "bmdstreaming/media_foundation.h"
#include "bmdstreaming/samples.h"
#include "platform/com/object.h"
#include "platform/com/scope_exit.h"

#include <mfapi.h>
#include <mferror.h>
#include <mftransform.h>

#include <algorithm>

namespace zd::test {
namespace {

using streaming::LockedSample;

constexpr uint8_t kSliceStart[] = {0, 0, 0, 1, 0x65};
// Must differ from the coded size if the first slice is to cause a stream change. The script's
// 1920x1088 and the rig's 64x32 both do.
constexpr FrameSize kDefaultSize{320, 240};
constexpr DWORD kAudioBufferBytes = 0x10000;

// Media Foundation keeps a size or a ratio in one 64-bit attribute, with the width or numerator in
// the upper half.
uint64_t Pair(uint32_t high, uint32_t low) { return uint64_t{high} << 32 | low; }

// Holds one input at a time.
class StandIn : public ComObjectRoot, public IMFTransform {
 public:
  using Interfaces = InterfaceMap<IMFTransform>;

  HRESULT GetStreamCount(DWORD* inputs, DWORD* outputs) override {
    SIMULATED_CALL(script_.log, "GetStreamCount");
    *inputs = *outputs = 1;
    return S_OK;
  }

  HRESULT GetInputStreamInfo(DWORD, MFT_INPUT_STREAM_INFO*) override {
    return script_.log.Record("GetInputStreamInfo");
  }

  HRESULT GetOutputStreamInfo(DWORD, MFT_OUTPUT_STREAM_INFO* info) override {
    SIMULATED_CALL(script_.log, "GetOutputStreamInfo");
    *info = {.cbSize = OutputBytes()};
    return S_OK;
  }

  HRESULT SetInputType(DWORD, IMFMediaType* type, DWORD) override {
    uint8_t data[64];
    // Stays 0 when the type has no user data, and the log then gets an empty list of bytes.
    UINT32 size = 0;
    type->GetBlob(MF_MT_USER_DATA, data, sizeof data, &size);
    // The audio transform offers this count in its output types, so the input type has to be set
    // before those are asked for; until then they say 0 channels.
    channels_ = MFGetAttributeUINT32(type, MF_MT_AUDIO_NUM_CHANNELS, 0);
    return script_.log.Record("SetInputType", {data, data + size});
  }

  HRESULT GetOutputAvailableType(DWORD, DWORD index, IMFMediaType** offered) override {
    ComPtr<IMFMediaType> type;
    RETURN_IF_FAILED(streaming::MediaFoundation::Get().CreateMediaType(type));
    // Describe fills in the type even for an index past the end. Its answer decides whether the
    // caller gets it or the list ends.
    return Describe(index, *type) ? type.CopyTo(offered) : MF_E_NO_MORE_TYPES;
  }

  HRESULT SetOutputType(DWORD, IMFMediaType* type, DWORD) override {
    GUID subtype{};
    type->GetGUID(MF_MT_SUBTYPE, &subtype);
    SIMULATED_CALL(script_.log, "SetOutputType", subtype.Data1);
    // Any type is accepted, and only its subtype is logged. The flag lets the video transform
    // decode again after a stream change.
    typeIsSet_ = true;
    return S_OK;
  }

  HRESULT ProcessInput(DWORD, IMFSample* sample, DWORD) override {
    const auto entered = Enter();
    SIMULATED_CALL(script_.log, "ProcessInput");
    // The previous input stays until ProcessOutput has used it up, so a caller has to ask for
    // output before it can give the next one.
    RETURN_HR_IF(MF_E_NOTACCEPTING, input_);
    input_ = sample;
    ++inputs_;
    DWORD capacity = 0;
    BufferOf(*sample)->GetMaxLength(&capacity);
    script_.largestInputBuffer = std::max<int64_t>(script_.largestInputBuffer, capacity);
    return S_OK;
  }

  HRESULT ProcessOutput(DWORD, DWORD, MFT_OUTPUT_DATA_BUFFER* output, DWORD*) override {
    const auto entered = Enter();
    SIMULATED_CALL(script_.log, "ProcessOutput");
    RETURN_HR_IF_NULL(E_POINTER, output->pSample);
    // Compares with the last buffer only, so a caller that reuses one buffer is counted once, and
    // one that alternates between two is counted at each call.
    if (const auto buffer = BufferOf(*output->pSample); buffer != outputBuffer_) {
      outputBuffer_ = buffer;
      ++script_.outputBuffersSeen;
    }
    const HRESULT result = input_ ? DecodeInput(*output) : MF_E_TRANSFORM_NEED_MORE_INPUT;
    // An input counts as drained only when a call fails with no input left. After a good picture
    // that is the next call, which finds nothing to decode. A unit that is no slice, or one
    // scripted to fail, is counted in the same call. A stream change keeps its input and counts
    // nothing.
    if (FAILED(result) && !input_) script_.inputsDrained += std::exchange(inputs_, 0);
    return result;
  }

  // The module calls none of these.
  HRESULT GetStreamLimits(DWORD*, DWORD*, DWORD*, DWORD*) override { return E_NOTIMPL; }
  HRESULT GetStreamIDs(DWORD, DWORD*, DWORD, DWORD*) override { return E_NOTIMPL; }
  HRESULT GetAttributes(IMFAttributes**) override { return E_NOTIMPL; }
  HRESULT GetInputStreamAttributes(DWORD, IMFAttributes**) override { return E_NOTIMPL; }
  HRESULT GetOutputStreamAttributes(DWORD, IMFAttributes**) override { return E_NOTIMPL; }
  HRESULT DeleteInputStream(DWORD) override { return E_NOTIMPL; }
  HRESULT AddInputStreams(DWORD, DWORD*) override { return E_NOTIMPL; }
  HRESULT GetInputAvailableType(DWORD, DWORD, IMFMediaType**) override { return E_NOTIMPL; }
  HRESULT GetInputCurrentType(DWORD, IMFMediaType**) override { return E_NOTIMPL; }
  HRESULT GetOutputCurrentType(DWORD, IMFMediaType**) override { return E_NOTIMPL; }
  HRESULT GetInputStatus(DWORD, DWORD*) override { return E_NOTIMPL; }
  HRESULT GetOutputStatus(DWORD*) override { return E_NOTIMPL; }
  HRESULT SetOutputBounds(LONGLONG, LONGLONG) override { return E_NOTIMPL; }
  HRESULT ProcessEvent(DWORD, IMFMediaEvent*) override { return E_NOTIMPL; }
  HRESULT ProcessMessage(MFT_MESSAGE_TYPE, ULONG_PTR) override { return E_NOTIMPL; }

 protected:
  // The count goes back to zero only when the last reference to each transform is released, so a
  // test can use it to find leaks.
  explicit StandIn(DecoderScript& script) : script_(script) { ++script_.liveTransforms; }
  ~StandIn() { --script_.liveTransforms; }

  virtual bool Describe(DWORD index, IMFMediaType& type) = 0;
  virtual DWORD OutputBytes() const = 0;
  virtual HRESULT Decode(std::span<const uint8_t> input, MFT_OUTPUT_DATA_BUFFER& output) = 0;

  static ComPtr<IMFMediaBuffer> BufferOf(IMFSample& sample) {
    ComPtr<IMFMediaBuffer> buffer;
    sample.GetBufferByIndex(0, buffer.Put());
    return buffer;
  }

  DecoderScript& script_;
  uint32_t channels_ = 0;
  bool typeIsSet_ = false;

 private:
  // Covers ProcessInput and ProcessOutput together, so one thread in each of them also sets the
  // flag. The flag is not cleared here, and a single overlap stays visible to the test.
  ScopeExit<std::function<void()>> Enter() {
    if (++entered_ > 1) script_.enteredTwice = true;
    return OnScopeExit<std::function<void()>>([this] { --entered_; });
  }

  HRESULT DecodeInput(MFT_OUTPUT_DATA_BUFFER& output) {
    LONGLONG time = 0;
    input_->GetSampleTime(&time);
    output.pSample->SetSampleTime(time);
    const HRESULT result = Decode(LockedSample(*input_).Bytes(), output);
    // On a stream change the input is kept, so that the same slice is decoded once the caller has
    // set a new output type and asks again. After any other result, errors included, it is used
    // up.
    if (result != MF_E_TRANSFORM_STREAM_CHANGE) input_.Reset();
    return result;
  }

  std::atomic<int> entered_ = 0;
  ComPtr<IMFSample> input_;
  int64_t inputs_ = 0;
  ComPtr<IMFMediaBuffer> outputBuffer_;  // Kept, so that a new one cannot have its address.
};

class VideoStandIn : public StandIn {
 public:
  explicit VideoStandIn(DecoderScript& script) : StandIn(script) {}

 private:
  bool Describe(DWORD index, IMFMediaType& type) override {
    type.SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Video);
    type.SetGUID(MF_MT_SUBTYPE, index == 0 ? MFVideoFormat_NV12 : MFVideoFormat_YUY2);
    type.SetUINT64(MF_MT_FRAME_SIZE, Pair(size_.width, size_.height));
    // The rate is fixed and does not follow pictureDuration. It would mean about 333,667 units of
    // 100 ns for a picture, against the 400,000 that samples carry by default.
    type.SetUINT64(MF_MT_FRAME_RATE, Pair(30000, 1001));
    type.SetUINT64(MF_MT_PIXEL_ASPECT_RATIO, Pair(1, 1));
    return index < (script_.offersYuy2 ? 2 : 1);
  }

  // Two bytes for each pixel, as YUY2 needs: 4096 for a picture of 64x32.
  DWORD OutputBytes() const override { return size_.width * size_.height * 2; }

  HRESULT Decode(std::span<const uint8_t> input, MFT_OUTPUT_DATA_BUFFER& output) override {
    constexpr size_t kStart = std::size(kSliceStart);
    // Exactly seven bytes make a slice: the five of kSliceStart, the shade and the Decoding.
    // Anything else is swallowed with a request for more input.
    const bool isSlice =
        input.size() == kStart + 2 && std::ranges::equal(input.first(kStart), kSliceStart);
    RETURN_HR_IF(MF_E_TRANSFORM_NEED_MORE_INPUT, !isSlice);
    // Checked at every slice, so a test can change the size in the middle of a stream. The first
    // slice after that gives a stream change, and goes on doing so until an output type is set.
    if (const FrameSize coded = script_.codedSize; coded != size_) {
      size_ = coded;
      typeIsSet_ = false;
    }
    RETURN_HR_IF(MF_E_TRANSFORM_STREAM_CHANGE, !typeIsSet_);

    const Decoding decoding{input[kStart + 1]};
    IMFSample& sample = *output.pSample;
    // Cut leaves 2048 of the 4096 bytes of a 64x32 picture.
    RETURN_IF_FAILED(
        BufferOf(sample)->SetCurrentLength(OutputBytes() / (decoding == Decoding::Cut ? 2 : 1)));
    std::ranges::fill(LockedSample(sample).Bytes(), input[kStart]);
    sample.SetSampleDuration(script_.pictureDuration);
    if (decoding == Decoding::Discontinuity) sample.SetUINT32(MFSampleExtension_Discontinuity, 1);
    if (decoding == Decoding::Incomplete) output.dwStatus = MFT_OUTPUT_DATA_BUFFER_INCOMPLETE;
    // The failure comes last, so the buffer already holds the whole picture and its length, and
    // only the result tells the caller not to use it.
    return decoding == Decoding::Error ? E_FAIL : S_OK;
  }

  FrameSize size_ = kDefaultSize;
};

class AudioStandIn : public StandIn {
 public:
  explicit AudioStandIn(DecoderScript& script) : StandIn(script) {}

 private:
  bool Describe(DWORD index, IMFMediaType& type) override {
    type.SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Audio);
    type.SetGUID(MF_MT_SUBTYPE, index == 0 ? MFAudioFormat_Float : MFAudioFormat_PCM);
    type.SetUINT32(MF_MT_AUDIO_BITS_PER_SAMPLE, index == 0 ? 32 : 16);
    type.SetUINT32(MF_MT_AUDIO_NUM_CHANNELS, channels_);
    type.SetUINT32(MF_MT_AUDIO_SAMPLES_PER_SECOND, 48000);
    return index < 2;
  }

  DWORD OutputBytes() const override { return kAudioBufferBytes; }

  HRESULT Decode(std::span<const uint8_t> input, MFT_OUTPUT_DATA_BUFFER& output) override {
    // The bytes are copied as they are, whichever output type was set, so a test has to send
    // 16-bit PCM. An input longer than the output buffer fails here.
    RETURN_IF_FAILED(BufferOf(*output.pSample)->SetCurrentLength(input.size()));
    std::ranges::copy(input, LockedSample(*output.pSample).Bytes().begin());
    return S_OK;
  }
};

template <class Transform>
class Factory : public ComObjectRoot, public IClassFactory {
 public:
  using Interfaces = InterfaceMap<IClassFactory>;

  explicit Factory(DecoderScript& script) : script_(script) {}

  HRESULT CreateInstance(IUnknown*, REFIID id, void** out) override {
    SIMULATED_CALL(script_.log, "Create");
    // The caller's reference from QueryInterface is the one that remains; the temporary one ends
    // with the statement.
    return MakeObject<Transform>(script_)->QueryInterface(id, out);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }

 private:
  DecoderScript& script_;
};

template <class Transform>
DWORD Register(REFCLSID decoderClass, DecoderScript& script) {
  DWORD registration = 0;
  // COM holds its own reference to the factory until the class is revoked, so the temporary
  // pointer may go.
  ThrowIfFailed(CoRegisterClassObject(decoderClass, MakeObject<Factory<Transform>>(script).Get(),
                                      CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &registration));
  return registration;
}

}  // namespace

Bytes Slice(uint8_t shade, Decoding decoding) {
  // Starts with the 0x65 that ends kSliceStart, but without the four bytes before it. Slice(200)
  // is {0x65, 200, 0}, and Decode accepts it only once those four have been put in front.
  return {std::end(kSliceStart)[-1], shade, static_cast<uint8_t>(decoding)};
}

// The scripts are declared before the registrations, so they exist when the factories take
// references to them.
StandInDecoders::StandInDecoders()
    : videoRegistration_(Register<VideoStandIn>(streaming::kH264DecoderClass, video)),
      audioRegistration_(Register<AudioStandIn>(streaming::kAacDecoderClass, audio)) {}

// Revoking stops new transforms only. Those that live on still refer to the scripts, so whoever
// uses them has to be gone first; StreamingRig declares its source after the decoders for that
// order.
StandInDecoders::~StandInDecoders() {
  CoRevokeClassObject(videoRegistration_);
  CoRevokeClassObject(audioRegistration_);
}

}  // namespace zd::test
