// A filter with one input that turns each coded sample into one sample on each of its outputs: the
// shape of every splitter, demultiplexer and decoder here.
#pragma once

#include "simulators/directshow/driver/output_pin.h"

#include <bdaiface.h>

#include <deque>

namespace zd::sim::dshow {

inline constexpr CLSID kMpeg2DecoderClass = MakeGuid("212690FB-83E5-4526-8FD7-74478B7939CD");
inline constexpr CLSID kCardMjpegDecoderClass = MakeGuid("979520BE-4C52-4BA7-A534-B145EDCFDF21");

struct ConverterKind {
  const CLSID& classId;
  const char* name;  // In the simulator's log.
  // The type of each output for an input type; nothing when that is refused.
  std::optional<MediaTypeList> (*outputsFor)(const AM_MEDIA_TYPE& input);
};

extern const ConverterKind kDvSplitter, kDvDecoder, kDemultiplexer, kMpeg2Decoder, kMjpegDecoder,
    kCardMjpegDecoder;

class Converter : public CBaseFilter, public IMpeg2Demultiplexer {
 public:
  using Interfaces = InterfaceMap<IBaseFilter, IMediaFilter, IMpeg2Demultiplexer>;

  explicit Converter(const ConverterKind& kind) : CBaseFilter(kind.classId), kind_(kind) {}
  HRESULT FinalConstruct();
  bool RefusesInterface(REFIID id) const { return id == IID_IMpeg2Demultiplexer && !IsDemux(); }

  STDMETHODIMP CreateOutputPin(AM_MEDIA_TYPE* type, LPWSTR name, IPin** pin) override;
  STDMETHODIMP SetOutputPinMediaType(LPWSTR, AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
  STDMETHODIMP DeleteOutputPin(LPWSTR) override { return E_NOTIMPL; }

 private:
  class Input : public CInputPin {
   public:
    explicit Input(Converter& owner) : CInputPin(owner, L"In"), owner_(owner) {}

    STDMETHODIMP EndOfStream() override { return owner_.Forward(&IPin::EndOfStream); }
    STDMETHODIMP BeginFlush() override { return owner_.Forward(&IPin::BeginFlush); }
    STDMETHODIMP EndFlush() override { return owner_.Forward(&IPin::EndFlush); }
    STDMETHODIMP NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override {
      return owner_.Forward(&IPin::NewSegment, start, stop, rate);
    }
    STDMETHODIMP GetAllocator(IMemAllocator**) override { return VFW_E_NO_ALLOCATOR; }
    STDMETHODIMP NotifyAllocator(IMemAllocator*, BOOL) override { return S_OK; }
    STDMETHODIMP Receive(IMediaSample* sample) override;

   private:
    bool Accepts(const AM_MEDIA_TYPE& type) override;
    HRESULT OnConnected() override;

    Converter& owner_;
  };

  class Output : public OutputPin, public IMPEG2PIDMap {
   public:
    using Interfaces = InterfaceMap<IPin, InterfaceAlias<IMPEG2PIDMap, IID_IMPEG2PIDMap>>;

    Output(Converter& owner, std::wstring name, MediaType type)
        : OutputPin(owner, std::move(name)), offered(std::move(type)), fed(!owner.IsDemux()) {}

    STDMETHODIMP MapPID(ULONG count, ULONG* streams, MEDIA_SAMPLE_CONTENT content) override;
    STDMETHODIMP UnmapPID(ULONG, ULONG*) override { return E_NOTIMPL; }
    STDMETHODIMP EnumPIDMap(IEnumPIDMap**) override { return E_NOTIMPL; }

    MediaType offered;
    bool fed;  // A demultiplexer's pin needs the right stream mapped to it.

   private:
    MediaTypeList OfferedTypes() override { return {offered}; }
  };

  bool IsDemux() const { return &kind_ == &kDemultiplexer; }
  PinList Pins() override;
  HRESULT BeforeStateChange(FILTER_STATE from, FILTER_STATE to) override;

  template <class Method, class... Arguments>
  HRESULT Forward(Method method, Arguments... arguments) {
    for (const Output& output : outputs_) {
      if (const auto peer = output.Peer()) (peer.Get()->*method)(arguments...);
    }
    return S_OK;
  }

  const ConverterKind& kind_;
  ComPart<Input> input_{static_cast<IBaseFilter*>(this), *this};
  std::deque<ComPart<Output>> outputs_;  // Only grows, and only while the filter is stopped.
};

}  // namespace zd::sim::dshow
