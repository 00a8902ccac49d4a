/*
 * Open notes in done_ each step that the driver accepted, and Close undoes just those. The same
 * Close serves the owner and, through the scope exit, an Open that fails midway. A step that the
 * driver refuses to undo keeps its flag for the next attempt.
 */
#include "decklink/capture/card_input.h"

#include "platform/com/scope_exit.h"

namespace zd::decklink::capture {

HRESULT CardInput::Open(const ComPtr<IDeckLinkInput>& input, const InputSetup& setup, Hooks hooks) {
  Close();
  // The flags describe the previous card; kept, they would make Close undo steps on a card where
  // they were never taken.
  if (input_ != input) done_ = {};
  input_ = input;
  auto undo = OnScopeExit([this] { Close(); });

  if (setup.noCopy && SUCCEEDED(input_->SetVideoInputFrameMemoryAllocator(hooks.allocator))) {
    done_.allocator = true;
  }
  RETURN_IF_FAILED(EnableVideo(setup));
  done_.video = true;

  // Only now is the input known to be ours, with no one else's callback to displace.
  RETURN_IF_FAILED(input_->SetCallback(hooks.callback));
  done_.callback = true;

  if (setup.HasAudio()) {
    RETURN_IF_FAILED(
        input_->EnableAudioInput(setup.audio.rate, setup.audio.bits, setup.audio.channels));
    done_.audio = true;
  }

  // Set before the streams start, as the first callback may arrive before StartStreams returns.
  open_ = true;
  RETURN_IF_FAILED(input_->StartStreams());
  undo.Dismiss();
  return S_OK;
}

HRESULT CardInput::EnableVideo(const InputSetup& setup) {
  const HRESULT result = input_->EnableVideoInput(setup.mode, setup.pixels, setup.flags);
  // A second try, without format detection, is made only if detection was asked for; otherwise the
  // first result stands.
  RETURN_HR_IF(result, SUCCEEDED(result) || !(setup.flags & kInputDetectFormat));
  return input_->EnableVideoInput(setup.mode, setup.pixels, setup.flags & ~kInputDetectFormat);
}

void CardInput::Close() {
  open_ = false;
  if (done_.video) {
    input_->StopStreams();
    done_.video = FAILED(input_->DisableVideoInput());
  }
  if (done_.audio) done_.audio = FAILED(input_->DisableAudioInput());
  if (done_.callback) done_.callback = FAILED(input_->SetCallback(nullptr));
  if (done_.allocator) done_.allocator = FAILED(input_->SetVideoInputFrameMemoryAllocator(nullptr));
}

}  // namespace zd::decklink::capture
