// The part of the DirectShow source that turns what its inputs deliver into the frames that readers
// get: each picture of the main input, with exactly the sound of its time span from all inputs.
#pragma once

#include "directshow/packer/downstream.h"
#include "directshow/packer/frame_timeline.h"
#include "directshow/packer/multi_input_file.h"
#include "directshow/packer/second_input.h"
#include "foundation/locked_ptr.h"
#include "foundation/running_calls.h"
#include "interfaces/object_control.h"
#include "proptree/node.h"

namespace zd {

// An heir adds GetInnerObject and the two hooks, and lists IMPacker_I, IMObject_I and IMReceiver_I
// in its map. Every input calls on a thread of its own. The packer never takes a reference to its
// heir, and takes only leaf locks.
class IMPackerImpl : public IMPacker_I, public IMReceiver_I {
 public:
  STDMETHODIMP StartObject(IUnknown* receiver) override;
  // Ends every wait, and returns once the calls of other threads have left.
  STDMETHODIMP CloseObject() override;
  STDMETHODIMP SetObjectReceiver(IUnknown* receiver, BOOL keepOpen) override;
  STDMETHODIMP GetObjectProps(VideoProps* video, AudioProps* audio) override;
  STDMETHODIMP GetObjectState(ObjectState* state, IUnknown** receiver) override;
  STDMETHODIMP SetPackerSource(BOOL packing, IUnknown* source, IUnknown* second,
                               BSTR name) override;
  STDMETHODIMP SetPackerFormat(BSTR input, const AVProps* props) override;

  STDMETHODIMP Receive(BSTR input, IUnknown* source, IUnknown* frame) override;
  STDMETHODIMP EndOfInput(BSTR input, IUnknown* source, uint32_t flag) override;
  STDMETHODIMP FlushInput(BSTR input, IUnknown* source, BOOL begin) override;

 protected:
  // The settings hold the "network." properties.
  explicit IMPackerImpl(XMLNodePtr settings) : packerSettings_(std::move(settings)) {}
  ~IMPackerImpl() = default;

  // Hands a finished frame to the readers, on an input's thread and with no lock held.
  virtual HRESULT PutPackedFrame(IUnknown* frame) = 0;
  // What the client's receiver is told that notices come from, unless SetPackerSource named another
  // object. Not counted.
  virtual IUnknown* ReaderSideObject() = 0;

  // From now on every frame goes to the readers as it is.
  void EnablePassThrough();

 private:
  enum class Role { Main, SecondVideo, Other };

  struct Formats {
    std::optional<std::wstring> videoInput;
    std::optional<std::wstring> secondVideoInput;
    std::optional<std::wstring> mainInput;
    AVProps output;
  };

  // What is known of the inputs at the moment when one of them calls.
  struct Situation {
    Role role;
    bool multiInput;
    bool passThrough;
    bool hasSecondVideo;
    AVProps output;
  };

  HRESULT RegisterFormat(std::wstring_view input, const AVProps& props);
  HRESULT RegisterVideo(std::wstring_view input, const AVProps& props);
  HRESULT RegisterAudio(std::wstring_view input, const AudioProps& props);
  Situation SituationOf(std::wstring_view input);

  HRESULT PassOn(const ReceivedFrame& frame, const Situation& situation);
  void StoreAudio(std::wstring_view input, const ReceivedFrame& frame);
  HRESULT ReceiveAsAudioMaster(std::wstring_view input, ReceivedFrame frame, Situation situation);
  HRESULT ReceiveFromMainInput(ReceivedFrame frame, const Situation& situation);
  HRESULT Complete(ReceivedFrame& frame, const Situation& situation);
  HRESULT AttachAudio(const ReceivedFrame& frame, AudioProps& props);
  void ResetPackerState();

  const XMLNodePtr packerSettings_;
  Interruptions interruptions_;
  RunningCalls packerCalls_;
  CAMMultiInputFile inputs_;
  SecondInput secondInput_{interruptions_};
  Downstream downstream_{interruptions_};
  LockedPtr<IFrameBuffer> heldVideoFrame_;
  std::atomic<bool> endSent_ = false;

  SlimLock packerLock_;
  Formats formats_;
  bool packing_ = true;
  bool passThrough_ = false;

  // Held while a frame is put together, waits included. Taken before all other locks of the packer.
  SlimLock assemblyLock_;
  FrameTimeline timeline_;
  std::vector<uint8_t> assembledAudio_;
  bool breakOwed_ = false;
};

}  // namespace zd
