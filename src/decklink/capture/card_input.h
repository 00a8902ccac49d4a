// Opens and closes the input of a card.
#pragma once

#include "decklink/capture/input_setup.h"
#include "platform/decklink/input.h"

#include <atomic>

namespace zd::decklink::capture {

// It undoes only what it did itself, so it never disturbs a card that someone else is using. The
// owner serialises its calls, except for IsOpen.
class CardInput {
 public:
  struct Hooks {
    IDeckLinkInputCallback* callback;
    IDeckLinkMemoryAllocator* allocator;
  };

  // Starts the streams; after a failure the card is as it was. An allocator that the card does not
  // take is no failure.
  HRESULT Open(const ComPtr<IDeckLinkInput>& input, const InputSetup& setup, Hooks hooks);
  // Waits for a callback that is under way on another thread. What the driver refuses to undo is
  // tried again by the next Close or Open.
  void Close();

  // From before the first callback until Close begins.
  bool IsOpen() const { return open_; }
  bool UsesAllocator() const { return done_.allocator; }

 private:
  struct Steps {
    bool allocator = false;
    bool video = false;
    bool audio = false;
    bool callback = false;
  };

  HRESULT EnableVideo(const InputSetup& setup);

  ComPtr<IDeckLinkInput> input_;
  Steps done_;
  std::atomic<bool> open_ = false;
};

}  // namespace zd::decklink::capture
