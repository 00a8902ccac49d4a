// The source part of every live source: it hands the device's frames to the clients' readers.
#pragma once

#include "framework/client_processes.h"
#include "framework/reader_set.h"
#include "platform/com/scope_exit.h"

namespace zd {

// What the source part asks of its device class, on a client's thread and with no lock held. A
// hook's failure is the client's answer.
class SourceHooks {
 public:
  // Before every wait for a frame: starts the device unless it runs.
  virtual HRESULT StartOnRead() = 0;
  // After OpenReader, whose answer this is: starts the device unless it runs.
  virtual HRESULT OnReaderOpened() = 0;
  // After RemoveReader, whose answer this is: S_FALSE while readers are left, else closes the
  // device.
  virtual HRESULT OnReaderRemoved(size_t readersLeft) = 0;

 protected:
  ~SourceHooks() = default;
};

class IMSourceImpl : public IZDSource_I, public IMSource_I, public SourceHooks {
 public:
  STDMETHODIMP ClientGetFrame(IMFrame_I** frame, int64_t timeout, const wchar_t* hints) override;
  STDMETHODIMP ClientGetFrameEx(ReaderId* reader, IMFrame_I** frame, int64_t timeout,
                                const wchar_t* hints) override;
  STDMETHODIMP ClientOpenReader(ReaderId* reader) override { return OpenReader(reader); }
  STDMETHODIMP ClientRemoveReader(ReaderId reader) override { return RemoveReader(reader); }
  STDMETHODIMP GetLastFrameProps(AVProps* props) override;

  STDMETHODIMP GetFrame(int64_t timeout, IPublicFrame** frame, uint32_t flags) override;
  STDMETHODIMP GetFrameEx(ReaderId* reader, int64_t timeout, IPublicFrame** frame,
                          uint32_t flags) override;
  STDMETHODIMP OpenReader(ReaderId* reader) override;
  STDMETHODIMP RemoveReader(ReaderId reader) override;
  STDMETHODIMP AddClientProcess(uint32_t processId) override;
  STDMETHODIMP RemoveClientProcess(uint32_t processId) override;
  STDMETHODIMP CheckClientProcesses(HANDLE* clientsGone) override;

  // For every captured frame, on the device's thread. The readers share the frame, so it must not
  // be changed afterwards. In pull mode the call waits for clients. S_FALSE without readers;
  // VFW_E_WRONG_STATE after SignalReaders or SignalEndOfStream, until a frame starts a stream.
  HRESULT Source_PutFrame(IMFrame_I* frame, const PutOptions& options = {},
                          PutReport* report = nullptr);
  HRESULT PutFrameUnknown(IUnknown* frame, int32_t waitMode = 0);

  // Hold the result while waiting for the device's thread to stop: until it is destroyed, no put
  // waits for a client.
  [[nodiscard]] auto ReleaseProducer() {
    readers_->SuspendPacing();
    return OnScopeExit([this] { readers_->ResumePacing(); });
  }

  bool HasReaders() const { return !readers_->IsEmpty(); }

  // Drops all readers; their waiting requests answer E_ABORT.
  void SignalReaders() { readers_->Stop(); }
  // Requests answer kErrorEndOfMedia once they have taken what is queued.
  void SignalEndOfStream() { readers_->EndStream(); }

 protected:
  // The settings hold the "pull_mode" properties.
  explicit IMSourceImpl(XMLNodePtr settings) : pullModeSettings_(std::move(settings)) {}
  ~IMSourceImpl() { SignalReaders(); }

 private:
  HRESULT SourceFrameGetEx_I(ReaderId* id, IMFrame_I** frame, int64_t timeout, uint32_t flags);

  const XMLNodePtr pullModeSettings_;
  // Shared with the requests that wait, which can so outlast the source.
  const std::shared_ptr<ReaderSet> readers_ = std::make_shared<ReaderSet>();
  ClientProcesses clients_;
};

}  // namespace zd
