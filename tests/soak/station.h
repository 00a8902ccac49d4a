// One device class at work for the length of the soak: a thread that reads from a source or feeds a
// renderer as a client would, and a thread that meanwhile sets properties, changes formats, lines
// and devices, opens and removes readers, and closes, reopens and replaces the object.
#pragma once

#include "tests/soak/classes.h"
#include "tests/soak/dice.h"
#include "tests/soak/thread.h"
#include "tests/soak/watchdog.h"
#include "tests/support/client.h"

#include <atomic>
#include <memory>
#include <string>

namespace zd::soak {

struct Tally {
  std::atomic<int64_t> frames = 0;  // Read from a source, or taken by a renderer.
  std::atomic<int64_t> breaks = 0;  // Frames after lost ones.
  std::atomic<int64_t> timeouts = 0;
  std::atomic<int64_t> failures = 0;  // Calls that answered an error.
  std::atomic<int64_t> actions = 0;   // Of the other thread.
  std::atomic<int64_t> replacements = 0;
  std::atomic<HRESULT> lastError = S_OK;

  void Failed(HRESULT result) {
    ++failures;
    lastError = result;
  }
};

// A frame of silence and black, as the feeder of a renderer makes them.
ComPtr<IMFrame_I> RendererFrame(uint32_t format, int64_t number);

class Station {
 public:
  Station(const SoakClass& type, uint64_t seed, size_t index, Watchdog& watchdog);
  Station(const Station&) = delete;
  Station& operator=(const Station&) = delete;
  ~Station() { Stop(); }

  void StopMeddling();
  // Once the faults are over, the devices that the meddling has swapped are set free and each class
  // is sent back to its own. Between Park and Resume the client thread makes no call.
  void Park();
  void Close();
  // Back to the device that the class started on, its properties' defaults and its first format.
  void Rewind();
  void Resume() { parking_ = false; }
  // Whether frames flow again in time.
  bool Recovers();
  // Ends both threads and releases the object.
  void Stop();

  const SoakClass& Type() const { return type_; }
  std::string Describe() const;

 private:
  std::shared_ptr<test::Client> Current();
  void Replace();

  // Answers whether the client thread stays away for now.
  bool Parks(Post& post);
  void Read(Post& post);
  void Feed(Post& post);
  void Meddle(Post& post, Dice dice);
  void MeddleOnce(Post& post, Dice& dice, const test::Client& client);

  const SoakClass& type_;
  Tally tally_;
  std::atomic<size_t> format_ = 0;  // Of a renderer's frames.
  std::atomic<bool> stopping_ = false;
  std::atomic<bool> meddling_ = true;
  std::atomic<bool> parking_ = false;
  std::atomic<bool> parked_ = false;

  SlimLock lock_;
  std::shared_ptr<test::Client> client_;  // Under the lock.

  Thread worker_;
  Thread meddler_;
};

}  // namespace zd::soak
