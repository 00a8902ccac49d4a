// A capture object: the engine that owns one device, as the device object above it sees it.
#pragma once

#include "interfaces/frame.h"
#include "platform/com/object.h"

#include <functional>
#include <string>
#include <string_view>

namespace zd::streaming {

enum class CaptureState { Closed, Prepared, WaitingForSignal, Capturing };

// Where a capture object's frames go. It is not called once the object has been shut down.
class FrameSink {
 public:
  // On the capture object's own thread. May wait for a client.
  virtual void OnCapturedFrame(IMFrame_I& frame) = 0;
  // Runs a step that waits for that thread; meanwhile no frame waits for a client.
  virtual void RunWithProducerReleased(const std::function<void()>& step) = 0;

 protected:
  ~FrameSink() = default;
};

class MCaptureBase : public ComObjectRoot {
 public:
  // These five take no lock, so any thread may call them at any time.
  const std::wstring& GetName() const { return name_; }
  CaptureState GetState() const { return state_; }
  virtual bool IsBusy() const = 0;
  virtual bool IsVideoFormatSupported(const VideoProps&) const { return true; }
  virtual bool IsAudioFormatSupported(const AudioProps&) const { return true; }

  // The device object calls the others under its lock.

  // Finds the device. S_FALSE unless the object was closed.
  virtual HRESULT Prepare() = 0;
  // Prepares when needed, and captures or waits for a signal.
  virtual HRESULT Start() = 0;
  virtual HRESULT Stop() = 0;
  virtual HRESULT OnPropertyChanged(std::wstring_view name, std::wstring_view value) = 0;
  // The last call: stops without waiting for the driver, and has it let go of the object.
  virtual void Shutdown() = 0;

 protected:
  explicit MCaptureBase(std::wstring name) : name_(std::move(name)) {}
  ~MCaptureBase() = default;

  void SetState(CaptureState state) { state_ = state; }

 private:
  const std::wstring name_;
  std::atomic<CaptureState> state_ = CaptureState::Closed;
};

}  // namespace zd::streaming
