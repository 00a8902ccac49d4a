/*
 * Turns the frames of several inputs into one output stream. Receive registers a frame's format,
 * takes a snapshot of the inputs with SituationOf and picks a way: PassOn hands the frame on with
 * new props, ReceiveAsAudioMaster lets the sound drive the output, and otherwise each input stores
 * its audio while the main input's thread builds the output frame. The last two ways meet in
 * Complete, whose caller must hold assemblyLock_. Among several inputs, the readers hear of an end
 * or a flush from the main input, while the others' notices stop at their own audio stores.
 */
#include "directshow/packer/packer.h"

#include "foundation/media_time.h"
#include "foundation/name_hash.h"
#include "platform/com/out.h"

#include <vfwmsgs.h>

namespace zd {
namespace {

constexpr Setting<bool> kAudioMaster{L"network.audio_master", false};
constexpr Setting<int32_t> kMaxVideoGapMilliseconds{L"network.max_video_gap", 80};
// Fixed, so network.max_video_gap has no effect on frames that go the audio master's way.
constexpr int64_t kAudioMasterGap = 80 * kTicksPerMillisecond;

// How long a frame may wait for its audio, or audio for room.
DWORD PatienceMilliseconds(const FrameTimes& times) {
  // The live flag is tested first, so a frame that is both live and from the network waits 10 ms,
  // not 3000.
  constexpr DWORD kLive = 10, kNetwork = 3000, kOther = 100;
  if (times.flags & kLiveFrame) return kLive;
  return times.flags & kNetworkFrame ? kNetwork : kOther;
}

bool DescribesPicture(const VideoProps& props) {
  if (props.format == eMVF_Disabled) return false;
  // A custom format must bring its own measures. The height may be negative but not 0.
  return props.format != eMVF_Custom ||
         (props.width > 0 && props.height != 0 && props.rowBytes != 0 && props.fourcc != 0);
}

// By the rule of the multi-input file.
bool IsInput(const std::optional<std::wstring>& known, std::wstring_view input) {
  return known && HashWString(*known) == HashWString(input);
}

}  // namespace

HRESULT IMPackerImpl::StartObject(IUnknown* receiver) {
  // Both signals are cleared before the receiver is set. A flush left open by an earlier run would
  // otherwise make the main input's frames end in S_FALSE.
  interruptions_.stop.Reset();
  interruptions_.flush.Reset();
  return IMPackerImpl::SetObjectReceiver(receiver, FALSE);
}

HRESULT IMPackerImpl::CloseObject() try {
  // The order matters: stop ends the waits inside running calls, so that WaitForOthers can return,
  // and the state is cleared after those calls have left.
  interruptions_.stop.Set();
  packerCalls_.WaitForOthers();
  downstream_.Close();
  ResetPackerState();
  return S_OK;
}
CATCH_RETURN()

void IMPackerImpl::ResetPackerState() {
  std::scoped_lock assembly(assemblyLock_);
  timeline_ = {};
  breakOwed_ = false;
  endSent_ = false;
  heldVideoFrame_.Reset();

  std::scoped_lock lock(packerLock_);
  // packing_ and passThrough_ are not reset here and outlive a close.
  formats_ = {};
  inputs_.RemoveAll();
}

HRESULT IMPackerImpl::SetObjectReceiver(IUnknown* receiver, BOOL keepOpen) try {
  if (downstream_.SetReceiver(receiver, keepOpen)) interruptions_.stop.Reset();
  return S_OK;
}
CATCH_RETURN()

HRESULT IMPackerImpl::GetObjectProps(VideoProps* video, AudioProps* audio) {
  std::shared_lock lock(packerLock_);
  SetOptional(video, formats_.output.video);
  SetOptional(audio, formats_.output.audio);
  return S_OK;
}

HRESULT IMPackerImpl::GetObjectState(ObjectState* state, IUnknown** receiver) {
  // No state is stored; it is read off the stop signal, so whatever clears that signal also makes
  // the packer Capturing again.
  SetOptional(state, interruptions_.stop.IsSet() ? ObjectState::Stopped : ObjectState::Capturing);
  return receiver ? downstream_.Receiver().As<IUnknown>().CopyTo(receiver) : S_OK;
}

HRESULT IMPackerImpl::SetPackerSource(BOOL packing, IUnknown* source, IUnknown* second,
                                      BSTR name) try {
  downstream_.SetSource(source, second, name);
  std::scoped_lock lock(packerLock_);
  // Matters when a single input has audio: with packing off, SituationOf does not count it as
  // multi-input and its frames are passed on.
  packing_ = packing;
  return S_OK;
}
CATCH_RETURN()

void IMPackerImpl::EnablePassThrough() {
  std::scoped_lock lock(packerLock_);
  passThrough_ = true;
}

HRESULT IMPackerImpl::SetPackerFormat(BSTR input, const AVProps* props) try {
  RETURN_HR_IF_NULL(E_POINTER, props);
  return RegisterFormat(TextView(input), *props);
}
CATCH_RETURN()

HRESULT IMPackerImpl::RegisterFormat(std::wstring_view input, const AVProps& props) {
  std::scoped_lock lock(packerLock_);
  // Inputs are not told apart here: the output props are simply those of the latest caller.
  if (passThrough_) {
    formats_.output = props;
    return S_OK;
  }
  // Video goes first because it settles the main role; a refused picture format also keeps the
  // input's audio from being registered.
  if (DescribesPicture(props.video)) RETURN_IF_FAILED(RegisterVideo(input, props));
  return IsValidAudioProps(props.audio) ? RegisterAudio(input, props.audio) : S_OK;
}

HRESULT IMPackerImpl::RegisterVideo(std::wstring_view input, const AVProps& props) {
  // The first video input becomes the main one even if an audio input held that role. With video
  // from A, B and C in this order, A is main, B is second and C gets E_UNEXPECTED.
  if (!formats_.videoInput) formats_.mainInput = formats_.videoInput = input;
  if (IsInput(formats_.videoInput, input)) {
    // The output's audio props describe the mix of all inputs, so one input's own props must not
    // overwrite them.
    const AudioProps mixed = formats_.output.audio;
    formats_.output = props;
    formats_.output.audio = mixed;
    return S_OK;
  }
  if (!formats_.secondVideoInput) formats_.secondVideoInput = input;
  return IsInput(formats_.secondVideoInput, input) ? S_OK : E_UNEXPECTED;
}

HRESULT IMPackerImpl::RegisterAudio(std::wstring_view input, const AudioProps& props) {
  const HRESULT taken = inputs_.SetInputFormat(input, props);
  RETURN_HR_IF(VFW_E_INVALID_MEDIA_TYPE, FAILED(taken));
  // Without any video so far, the first audio input leads, until RegisterVideo takes the role
  // away.
  if (!formats_.mainInput) formats_.mainInput = input;
  if (taken == S_OK) formats_.output.audio = inputs_.GetMixedFormat();
  return S_OK;
}

// Copies what a call needs under the lock, so that the caller can go on, and wait, without holding
// packerLock_. One audio store is enough for multiInput when packing is on and there is a video
// input: even a lone input's sound is then cut to the spans of its pictures.
IMPackerImpl::Situation IMPackerImpl::SituationOf(std::wstring_view input) {
  std::shared_lock lock(packerLock_);
  const size_t stores = passThrough_ ? 0 : inputs_.Count();
  return {.role = IsInput(formats_.secondVideoInput, input) ? Role::SecondVideo
                  : IsInput(formats_.mainInput, input)      ? Role::Main
                                                            : Role::Other,
          .multiInput = stores > 1 || (stores == 1 && packing_ && formats_.videoInput),
          .passThrough = passThrough_,
          .hasSecondVideo = formats_.secondVideoInput.has_value(),
          .output = formats_.output};
}

HRESULT IMPackerImpl::Receive(BSTR input, IUnknown*, IUnknown* object) try {
  // Entered before stop is tested, so a call that still finds stop unset is one that CloseObject
  // waits for.
  const RunningCalls::Scope call(packerCalls_);
  const std::wstring_view name = TextView(input);
  ReceivedFrame frame;
  RETURN_IF_FAILED(frame.Read(object));
  RETURN_IF_FAILED(RegisterFormat(name, frame.props));
  // Tested after the registration, so a frame without content still announces its format.
  RETURN_HR_IF(S_OK, frame.video.empty() && frame.audio.empty());
  RETURN_HR_IF(VFW_E_NOT_RUNNING, interruptions_.stop.IsSet());

  const Situation situation = SituationOf(name);
  const bool isUsable = !frame.video.empty() || IsValidAudioProps(frame.props.audio);
  RETURN_HR_IF(S_OK, !isUsable && !situation.passThrough);
  if (!situation.multiInput) return PassOn(frame, situation);
  if ((frame.times.flags & kNetworkFrame) && packerSettings_->Get(kAudioMaster)) {
    return ReceiveAsAudioMaster(name, frame, situation);
  }

  // Must come before the assembly: the main input's own sound is read back from its store together
  // with that of the others.
  StoreAudio(name, frame);
  if (situation.role == Role::Main) return ReceiveFromMainInput(frame, situation);
  const bool isSecondPicture = situation.role == Role::SecondVideo && !frame.video.empty();
  return isSecondPicture ? secondInput_.Offer(frame) : S_OK;
}
CATCH_RETURN()

HRESULT IMPackerImpl::PassOn(const ReceivedFrame& frame, const Situation& situation) {
  AVProps props = situation.output;
  // The output's video props describe the main input's pictures and no others.
  if (frame.video.empty() || situation.role == Role::SecondVideo) props.video = frame.props.video;
  RETURN_IF_FAILED(frame.buffer->SetAVProps(&props));
  return PutPackedFrame(frame.buffer.Get());
}

void IMPackerImpl::StoreAudio(std::wstring_view input, const ReceivedFrame& frame) {
  if (frame.audio.empty() || !IsValidAudioProps(frame.props.audio)) return;
  // The input may have been removed since its format was registered. The result of the write is
  // ignored, so sound that finds no room does not hold up the picture.
  if (const auto store = inputs_.GetInput(input)) {
    store->WriteAudio({frame.props.audio, frame.audio, frame.times},
                      {PatienceMilliseconds(frame.times), interruptions_});
  }
}

HRESULT IMPackerImpl::ReceiveFromMainInput(ReceivedFrame frame, const Situation& situation) {
  RETURN_HR_IF(S_FALSE, interruptions_.flush.IsSet());
  const int64_t maxGap = packerSettings_->Get(kMaxVideoGapMilliseconds) * kTicksPerMillisecond;

  // Covers placing and completing, so that frames get their times and their audio in the same
  // order. It is released before PutPackedFrame, which must run without locks.
  std::unique_lock assembly(assemblyLock_);
  frame.times = timeline_.Place(frame, maxGap);
  if (const HRESULT result = Complete(frame, situation); result != S_OK) return result;
  assembly.unlock();
  return PutPackedFrame(frame.buffer.Get());
}

// The sound drives the output, and takes the latest picture along.
HRESULT IMPackerImpl::ReceiveAsAudioMaster(std::wstring_view input, ReceivedFrame frame,
                                           Situation situation) {
  // A picture without sound produces no output; it replaces the held one and waits for the next
  // sound.
  if (frame.audio.empty()) {
    heldVideoFrame_.Assign(frame.buffer);
    return S_OK;
  }
  StoreAudio(input, frame);
  RETURN_HR_IF(S_FALSE, interruptions_.flush.IsSet());

  std::unique_lock assembly(assemblyLock_);
  // Placed before the picture is swapped in, because Read overwrites the frame's times with those
  // of the held picture. They are put back below.
  const FrameTimes times = timeline_.Place(frame, kAudioMasterGap);
  const auto held = heldVideoFrame_.Get().As<IMFrame_I>();
  // Sound without a picture borrows the held one through a copy, which from here on is the frame.
  // Its old audio does no harm, as Complete replaces it with audio from the stores.
  if (frame.video.empty() && held && !IsEqualObject(held.Get(), frame.buffer.Get())) {
    ComPtr<IUnknown> copy;
    RETURN_IF_FAILED(held->CopyFrame(copy.Put(), CopyKind::Relabel, 0));
    RETURN_IF_FAILED(frame.Read(copy.Get()));
  }
  frame.times = times;
  // The picture may come from the held frame, so its own props count here, not the main input's.
  // No second picture is joined on this way.
  situation.output.video = frame.props.video;
  situation.hasSecondVideo = false;
  if (const HRESULT result = Complete(frame, situation); result != S_OK) return result;
  assembly.unlock();
  return PutPackedFrame(frame.buffer.Get());
}

// Gives the frame its audio, the second picture, its props and its times. S_FALSE drops it.
HRESULT IMPackerImpl::Complete(ReceivedFrame& frame, const Situation& situation) {
  // Readers learn of a break even when the frame that marked it is dropped.
  breakOwed_ |= StartsStream(frame.times);

  AVProps props = situation.output;
  if (frame.video.empty()) props.video = {};
  // A span without length has no audio to read. Start 400 and stop 400 drop the frame.
  RETURN_HR_IF(S_FALSE, frame.times.stop <= frame.times.start);
  RETURN_HR_IF(S_FALSE, FAILED(AttachAudio(frame, props.audio)));
  RETURN_HR_IF(S_FALSE, situation.hasSecondVideo && !secondInput_.JoinTo(frame.video, props.video));

  // Cleared only once the frame has passed every check that drops it. If frame 1 marks a break and
  // is dropped, frame 2 carries the flag.
  if (std::exchange(breakOwed_, false)) frame.times.flags |= kStreamBreak;
  // Written after the audio and the second picture, since both steps may change the props.
  RETURN_IF_FAILED(frame.buffer->SetAVProps(&props));
  RETURN_IF_FAILED(frame.buffer->SetTimes(&frame.times));
  heldVideoFrame_.Assign(frame.buffer);
  return S_OK;
}

HRESULT IMPackerImpl::AttachAudio(const ReceivedFrame& frame, AudioProps& props) {
  // The buffer is a member, used again for each frame and guarded by the caller's assemblyLock_.
  // After WriteAudio the frame's audio span is no longer valid.
  RETURN_IF_FAILED(inputs_.ReadAudio(
      frame.times, {PatienceMilliseconds(frame.times), interruptions_}, props, assembledAudio_));
  return frame.buffer->WriteAudio(static_cast<uint32_t>(assembledAudio_.size()),
                                  assembledAudio_.data());
}

// With A as main input and B beside it, the end of B closes its store and answers S_FALSE, and the
// end of A reaches the readers. A second end of A is swallowed with S_OK until a flush begins and
// clears endSent_.
HRESULT IMPackerImpl::EndOfInput(BSTR input, IUnknown* source, uint32_t flag) try {
  const RunningCalls::Scope call(packerCalls_);
  RETURN_HR_IF(VFW_E_NOT_RUNNING, interruptions_.stop.IsSet());
  const Situation situation = SituationOf(TextView(input));
  if (input && situation.multiInput) {
    if (situation.role != Role::Main) {
      inputs_.EndInput(input);
      return S_FALSE;
    }
    RETURN_HR_IF(S_OK, endSent_.exchange(true));
  }
  return downstream_.EndOfInput(source, ReaderSideObject(), flag);
}
CATCH_RETURN()

HRESULT IMPackerImpl::FlushInput(BSTR input, IUnknown*, BOOL begin) try {
  const RunningCalls::Scope call(packerCalls_);
  const Situation situation = SituationOf(TextView(input));
  if (situation.multiInput) {
    // A null name flushes every store and goes on to the readers; a named input other than the
    // main one stops here.
    if (input) {
      inputs_.FlushInput(input, begin);
      RETURN_HR_IF(S_OK, situation.role != Role::Main);
    } else {
      inputs_.FlushAll(begin);
    }
    if (begin) endSent_ = false;
    secondInput_.RefuseUntilBreak();
  }

  // The end of a flush that is not one input's among several also releases whoever waits.
  if (begin || !input || !situation.multiInput) interruptions_.flush.Set();
  // After a begin, the signal stays set until the matching end, and the main input's frames are
  // turned away meanwhile.
  if (!begin) interruptions_.flush.Reset();
  return downstream_.FlushInput(ReaderSideObject(), begin);
}
CATCH_RETURN()

}  // namespace zd
