// The sound of the direct engine, written to the card by the output step or by a thread of its own.
#pragma once

#include "decklink/playout/output_engine.h"
#include "foundation/locked_ptr.h"
#include "foundation/worker_thread.h"
#include "media/audio/audio_buffer.h"

namespace zd::decklink::playout {

// More than 50 ms that the card does not take is dropped, so sound never falls further behind.
class DirectAudio {
 public:
  enum class WhenCardIsFull { GiveUp, Wait };

  explicit DirectAudio(const EngineSetup& setup);
  ~DirectAudio() { thread_.Stop(); }

  // The thread ends when a write fails, and the output step then takes over.
  bool HasThread() const { return threadWrites_; }

  // With the thread, only queues the frame's sound for it.
  void WriteAudio(const OutgoingFrame& frame, const StatNode& stat, WhenCardIsFull whenFull);
  // Until the card is about to run out of sound.
  void WaitForCard();

 private:
  void WriteWaiting(WhenCardIsFull whenFull);
  void ThreadProc();
  HRESULT WriteOnce(uint32_t& written);
  int32_t WaitingSamples();
  uint32_t SamplesOnCard() const;
  void DropExcess();
  void Publish();

  const EngineSetup setup_;
  LockedPtr<XMLNodeImpl> stat_;
  SlimLock lock_;  // Guards the buffer; never held in a call of the card.
  MAudioBuffer2 waiting_;
  int64_t played_ = 0;  // Belongs to whoever writes.
  std::atomic<bool> threadWrites_ = false;
  WorkerThread thread_;
};

}  // namespace zd::decklink::playout
