// Simulated AJA cards that stand still until they are stepped. What goes wrong throws.
#pragma once

#include "simulators/common/test_picture.h"
#include "simulators/common/test_tone.h"
#include "simulators/ntv2/control/control.h"
#include "tests/support/client.h"
#include "tests/support/recorders.h"
#include "tests/support/sdk_core.h"
#include "tests/support/test_frame.h"

namespace zd::test {

inline constexpr auto kIn = ntv2::Direction::Input;
inline constexpr auto kOut = ntv2::Direction::Output;

inline constexpr auto kChannelInUse = static_cast<HRESULT>(0x80070964);
inline constexpr auto kFormatRefused = static_cast<HRESULT>(0x80040248);

// A copy of what an output was given.
struct Played {
  const void* address = nullptr;
  std::vector<uint8_t> video;
  std::vector<uint8_t> audio;
  ntv2::Timecode timecode;
  ntv2::TimecodeFormat timecodeFormat{};
  int32_t bufferLevel = 0;
};

using AjaCards = std::vector<sim::Ntv2CardProfile>;

class AjaRig {
 public:
  // Locks are machine-wide and tests run side by side, so each identifier gets a process id added.
  explicit AjaRig(AjaCards cards = AjaCards(1), DWORD process = GetCurrentProcessId());

  sim::Ntv2CardControl& Card(size_t index = 0) const { return simulator_->Card(index); }
  sim::CallLog& DriverLog() const { return simulator_->Log(); }

  // "AJA Sim0-<process> Ch <number>", without the channel for 0.
  std::wstring Name(int number) const;
  // Whether the first card has a lock such as "Ch0".
  bool IsLocked(const wchar_t* lock) const;
  uint32_t TaskMode() const { return Card().Register({10270}); }

  void WaitUntilRunning(ntv2::Direction direction, ntv2::Channel channel = 0) const;
  void WaitForCalls(std::string_view name, int64_t count) const;
  // Lets time pass until an input, whose frames have all been read, hands on one more.
  void CaptureOne(ntv2::Channel channel = 0) const;

  SdkCore core;

 private:
  ComPtr<sim::INtv2Simulator> simulator_;
  std::wstring identifier_;
};

// Records what the outputs of a card are given, while it lives.
class PlayoutRecorder {
 public:
  explicit PlayoutRecorder(sim::Ntv2CardControl& card);
  ~PlayoutRecorder() { card_.Watch(nullptr); }

  // Waits for the next frame in the order of transfer, and takes it off the card's ring.
  Played Next(ntv2::Channel channel = 0);

 private:
  sim::Ntv2CardControl& card_;
  const std::shared_ptr<Journal<std::shared_ptr<Played>>> journal_;
  size_t next_ = 0;
};

inline constexpr AudioProps kStereo = {2, 48000, 16};

// A frame of the test picture, with its share of the test tone at that many samples to a frame.
ComPtr<IMFrame_I> NumberedFrame(const VideoProps& video, uint32_t number, int samples = 0,
                                const FrameTimes& times = {});

}  // namespace zd::test
