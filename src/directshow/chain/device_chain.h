// The filters that one capture device needs in a graph before its pictures and sound can go to the
// sink: its own filter, a crossbar in front of it, and the splitter or demultiplexer and decoders
// that turn its stream into pictures and sound.
#pragma once

#include "directshow/toolkit/pins.h"

#include <vfwmsgs.h>
#include <string>

namespace zd {

// A device that gives neither pictures nor sound.
inline constexpr HRESULT kNoOutput = VFW_E_INVALID_MEDIA_TYPE;

// Where the outputs of a chain go; a null place stands for an output that is not wanted.
struct ChainOutputs {
  ComPtr<IPin>* video = nullptr;
  ComPtr<IPin>* audio = nullptr;  // For a video device: the sound that it brings itself.

  bool HasAny() const { return (video && *video) || (audio && *audio); }
};

// Works on the caller's graph, under the caller's lock.
class DeviceChainBuilder {
 public:
  explicit DeviceChainBuilder(IGraphBuilder& graph) : graph_(graph) {}

  // Builds the chain of the device that the moniker names; `name` names its filter, when given.
  // The filters hold the device filter and all that is joined to it, also after a failure, so that
  // the caller can take them out again.
  HRESULT Build(const std::wstring& moniker, const std::wstring& name, FilterList& filters,
                ChainOutputs outputs);

 private:
  HRESULT AddDeviceFilter(const std::wstring& moniker, const std::wstring& name,
                          ComPtr<IBaseFilter>& device);

  // A tape deck's transport stream, demultiplexed into the streams of fixed identifiers. Anything
  // but S_OK leaves nothing in the graph.
  HRESULT BuildHdvOutputs(const std::wstring& moniker, const std::wstring& name,
                          ComPtr<IBaseFilter>& device, ChainOutputs outputs);
  HRESULT AddDecoder(IPin* coded, REFCLSID classId, const wchar_t* name, REFGUID majorType,
                     ComPtr<IPin>& output);

  // Any other device: its capture pins, and the DV chain when its stream is DV.
  HRESULT BuildCaptureChain(const std::wstring& moniker, ComPtr<IBaseFilter>& device,
                            FilterList& filters, ChainOutputs outputs);
  HRESULT FindCaptureOutputs(IBaseFilter* device, ComPtr<IPin>& interleaved, ChainOutputs outputs);
  void AddCrossbar(IBaseFilter* device, const std::wstring& deviceName);
  bool IsDvStream(IPin* video);
  HRESULT BuildDvChain(IPin* interleaved, FilterList& filters, ChainOutputs outputs);

  IGraphBuilder& graph_;
};

}  // namespace zd
