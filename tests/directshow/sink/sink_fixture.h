// A sink filter whose pins, clock and receiver are in the test's hands.
#pragma once

#include "directshow/filter_base/base_pin.h"
#include "interfaces/sink.h"
#include "tests/support/recorders.h"
#include "tests/support/results.h"
#include "tests/support/sdk_core.h"
#include "tests/support/test_frame.h"

namespace zd::test {

using Bytes = std::vector<uint8_t>;
using Calls = std::vector<std::wstring>;

inline constexpr int64_t kMs = kTicksPerMillisecond;
inline constexpr int64_t kFrame = 40 * kMs;

MediaType VideoType(FourCC code, int32_t width = 16, int32_t height = 4, int64_t duration = kFrame);
MediaType AudioType(int32_t rate = 48000, int32_t bits = 16);

// Bytes that count up from a value, and are never 0.
Bytes Counting(size_t size, size_t first = 0);

std::wstring MediaPath(const char* name);
Bytes MediaFile(const char* name);

class SteppedClock : public AutoObjBase<IReferenceClock> {
 public:
  std::atomic<int64_t> now = 0;

  STDMETHODIMP GetTime(REFERENCE_TIME* time) override {
    *time = now;
    return S_OK;
  }
  STDMETHODIMP AdviseTime(REFERENCE_TIME, REFERENCE_TIME, HEVENT, DWORD_PTR*) override {
    return E_NOTIMPL;
  }
  STDMETHODIMP AdvisePeriodic(REFERENCE_TIME, REFERENCE_TIME, HSEMAPHORE, DWORD_PTR*) override {
    return E_NOTIMPL;
  }
  STDMETHODIMP Unadvise(DWORD_PTR) override { return E_NOTIMPL; }
};

// An output pin that takes any type and does nothing.
class IdlePin : public CBasePin {
 public:
  using Interfaces = InterfaceMap<IPin>;

  explicit IdlePin(CBaseFilter& filter) : CBasePin(filter, L"Out", PINDIR_OUTPUT) {}

  STDMETHODIMP Connect(IPin*, const AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
  STDMETHODIMP ReceiveConnection(IPin*, const AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
  STDMETHODIMP EndOfStream() override { return E_NOTIMPL; }
  STDMETHODIMP BeginFlush() override { return E_NOTIMPL; }
  STDMETHODIMP EndFlush() override { return E_NOTIMPL; }
  STDMETHODIMP NewSegment(REFERENCE_TIME, REFERENCE_TIME, double) override { return E_NOTIMPL; }

 private:
  bool Accepts(const AM_MEDIA_TYPE&) override { return true; }
};

// A filter with one such pin, or with one that does a little more.
template <class OutputPin = IdlePin>
class IdleFilter : public CBaseFilter {
 public:
  using Interfaces = InterfaceMap<IBaseFilter>;

  IdleFilter() : CBaseFilter(GUID_NULL) {}
  PinList Pins() override { return {&pin_}; }
  OutputPin& Pin() { return pin_; }

 private:
  ComPart<OutputPin> pin_{static_cast<IBaseFilter*>(this), *this};
};

struct SampleRecipe {
  Bytes bytes;  // Also the size of the buffer.
  std::optional<int64_t> start;
  std::optional<int64_t> stop;
  std::optional<LONG> length;
  std::optional<MediaType> type;
};

class SinkFixture : public testing::Test {
 protected:
  SinkFixture();
  ~SinkFixture() override;

  void Set(const wchar_t* name, const wchar_t* value);
  std::wstring Get(const wchar_t* name);

  ComPtr<IPin> Pin(const std::wstring& name);
  // From an output pin that does nothing. A pin that is connected is parted first.
  HRESULT Connect(const std::wstring& pin, const MediaType& type);
  HRESULT Push(const std::wstring& pin, SampleRecipe recipe);

  // The frames with data that the receiver got.
  std::vector<FrameSnapshot> Frames() const;
  // Nothing when the sample is dropped.
  std::optional<FrameSnapshot> FrameOf(const std::wstring& pin, SampleRecipe recipe);

  SdkCore core_;
  const ComPtr<ReceiverRecorder> receiver_ = MakeObject<ReceiverRecorder>();
  const ComPtr<SteppedClock> clock_ = MakeObject<SteppedClock>();
  ComPtr<IBaseFilter> sink_;

 private:
  ComPtr<IPin> output_;
};

}  // namespace zd::test
