// The capture graph of a DirectShow live source: for each pin name ("video", "audio") a chain from
// a device filter through any splitter and decoders to one output, and one sink filter into which
// all those outputs go. The source calls it under its object lock; it takes no lock of its own.
#pragma once

#include "directshow/graph/graph_thread.h"
#include "directshow/toolkit/pins.h"
#include "directshow/toolkit/running_object.h"
#include "interfaces/sink.h"
#include "proptree/node.h"

#include <string>
#include <vector>

namespace zd {

class CIngrixChain {
 public:
  static constexpr Setting<bool> kRegisterGraph{L"register-graph", false};
  static constexpr Setting<bool> kUseCoreMjpegDecoder{L"mjpg.zddecoder", false};
  static constexpr Setting<bool> kUseCardMjpegDecoder{L"mjpg.bmd_decoder", false};
  // In milliseconds; the sink is given twice this while it connects.
  static constexpr Setting<int32_t> kAudioMaxDuration{L"audio.max-duration", 15};

  // The settings of the owner that the sink takes, in this order.
  static const std::vector<std::wstring_view>& SinkSettings();
  // Sets on the sink, when there is one, each of those settings that the owner's node holds.
  void CopySettingsToSink();

  // Reads its settings from the owner's node.
  explicit CIngrixChain(XMLNodePtr owner);
  ~CIngrixChain();
  CIngrixChain(const CIngrixChain&) = delete;
  CIngrixChain& operator=(const CIngrixChain&) = delete;

  // A device for a pin ("video" with the device node), or one of its settings ("video::format",
  // "video::line-in", "video::tv-format").
  // A null node removes the pin. S_FALSE when the same device is chosen again.
  // A setting that the device refuses, or whose pin has no device, leaves the chain whole. Given
  // `refused`, that answer goes there, and the result fails only for a chain that must be closed.
  HRESULT Configure(std::wstring_view path, const XMLNodeImpl* node, HRESULT* refused = nullptr);
  // Whether the pin already has the device that the node names, which Configure then keeps.
  bool HasDevice(std::wstring_view pinName, const XMLNodeImpl& node) const;

  // Builds the chain of a device for the pin, replacing none: the caller removes an old one first.
  // S_FALSE, and no pin, without a moniker.
  HRESULT CreateGraph(std::wstring_view pinName, std::wstring_view moniker, std::wstring_view name);
  HRESULT RemovePin(std::wstring_view pinName);

  // Joins every chain's output to a new sink filter.
  HRESULT CreateSink();
  // S_FALSE when there is no sink.
  HRESULT DisconnectSink();

  // Sets the type on the pin's device, taking the sink down around the change. The device's
  // refusal is the answer.
  HRESULT ApplyFormat(std::wstring_view pinName, const AM_MEDIA_TYPE* type);

  // Starts the graph thread, which hands the graph's events to the owner.
  HRESULT Run(GraphEventReceiver* owner);
  // E_FAIL while another thread changes the graph's state.
  HRESULT RunGraph(DWORD milliseconds);
  bool IsRunning();
  // Stops the graph and lets go of the sink and the pins; with removeFilters, of the graph too.
  void Close(bool removeFilters);

  // Without a reference; null for an unknown pin.
  IBaseFilter* FindFilterByName(std::wstring_view pinName) const;
  // For a pin without an output of its own, the sound of the video device.
  IPin* FindOutputPin(std::wstring_view pinName) const;

  IGraphBuilder* Graph() const { return graph_.Get(); }
  IMSinkDS* Sink() const { return sink_.Get(); }
  GraphThreadControl& GraphThread() { return graphThread_; }

 private:
  struct PinRecord {
    std::wstring pinName;
    ComPtr<IPin> output;
    ComPtr<IPin> deviceAudio;  // Only on the video pin: sound that the video device brings.
    std::wstring name;
    std::wstring moniker;
    GUID majorType = GUID_NULL;
    FilterList filters;  // The device filter, then all that feed it.
  };

  PinRecord* FindRecord(std::wstring_view pinName);
  const PinRecord* FindRecord(std::wstring_view pinName) const;

  HRESULT ConfigureSink(IBaseFilter* sink, IPin* video, const PinList& audios);
  HRESULT ConnectVideoToSink(IPin* video, IBaseFilter* sink);
  bool HasCoreMjpegDecoder();

  // Takes the graph off a clock that one of the filters gives. False when it runs on another.
  bool ReleaseClockOf(const FilterList& filters);

  // What a device's refusal of a format becomes.
  enum class Refusal { Reported, Passed };

  HRESULT SetPinFormat(const PinRecord& record, const AM_MEDIA_TYPE& type, Refusal refusal);
  HRESULT ApplyFormatNode(const PinRecord& record, const XMLNodeImpl& node);
  HRESULT SelectLineIn(const PinRecord& record, const XMLNodeImpl& node);
  HRESULT SetTvFormat(const PinRecord& record, const XMLNodeImpl& node);

  const XMLNodePtr owner_;
  ComPtr<IGraphBuilder> graph_;
  GraphThreadControl graphThread_;
  ComPtr<IMSinkDS> sink_;
  ComPtr<IBaseFilter> decoder_;  // Between the video pin and the sink, when one is needed.
  RunningObjectEntry runningObject_;
  std::vector<PinRecord> pins_;
};

}  // namespace zd
