// An event sink and a receiver that record their calls. Both are made with MakeObject.
#pragma once

#include "foundation/auto_obj_base.h"
#include "foundation/locks.h"
#include "interfaces/events.h"
#include "interfaces/receiver.h"
#include "tests/support/wait.h"

#include <ocidl.h>

#include <functional>
#include <string>
#include <vector>

namespace zd::test {

// A list that any thread may add to and read.
template <class Entry>
class Journal {
 public:
  void Add(Entry entry) {
    std::scoped_lock lock(lock_);
    entries_.push_back(std::move(entry));
  }
  std::vector<Entry> Entries() const {
    std::shared_lock lock(lock_);
    return entries_;
  }
  size_t Count() const {
    std::shared_lock lock(lock_);
    return entries_.size();
  }
  [[nodiscard]] bool WaitFor(size_t count) const {
    return WaitUntil([&] { return Count() >= count; });
  }

 private:
  mutable SlimLock lock_;
  std::vector<Entry> entries_;
};

struct RecordedEvent {
  std::wstring channel;
  std::wstring name;
  std::wstring parameter;
  IUnknown* object = nullptr;  // Only for comparing: no reference is kept.
  DWORD thread = 0;
};

class EventRecorder : public AutoObjBase<IDispatch>, public Journal<RecordedEvent> {
 public:
  explicit EventRecorder(std::vector<IID> answers = {IID_IMEvents})
      : answers_(std::move(answers)) {}

  // Advises the point of the first interface that this sink answers. Throws on failure.
  DWORD Advise(IUnknown* source);
  HRESULT Unadvise(IUnknown* source, DWORD cookie);

  // Runs within each call, after it has been recorded. Set before advising.
  std::function<void(const RecordedEvent&)> onEvent;

  HRESULT QueryOtherInterface(REFIID id, void** out);

  STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* parameters, VARIANT*,
                      EXCEPINFO*, UINT*) override;

 private:
  ComPtr<IConnectionPoint> PointOf(IUnknown* source) const;

  const std::vector<IID> answers_;
};

// Records "Receive(input)", "EndOfInput(input, flag)" and "FlushInput(input, begin)".
class ReceiverRecorder : public AutoObjBase<IMReceiver_I>, public Journal<std::wstring> {
 public:
  Journal<ComPtr<IUnknown>> frames;

  STDMETHODIMP Receive(BSTR input, IUnknown* source, IUnknown* frame) override;
  STDMETHODIMP EndOfInput(BSTR input, IUnknown* source, uint32_t flag) override;
  STDMETHODIMP FlushInput(BSTR input, IUnknown* source, BOOL begin) override;
};

}  // namespace zd::test
