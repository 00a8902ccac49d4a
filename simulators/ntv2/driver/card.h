// A simulated NTV2 card. Everyone who opens it gets this one object.
#pragma once

#include "platform/com/object.h"
#include "simulators/common/test_picture.h"
#include "simulators/ntv2/control/control.h"
#include "simulators/ntv2/driver/ring.h"

namespace zd::sim {

// One object serves two sides: hosts drive it through the card interface, and a test steers and
// inspects it through Ntv2CardControl. Each channel has an input port and an output port, whose
// ring has a lock of its own, while settings, signals and the watcher are kept by the card itself.
// Ring ticks call back into the card through Feed, and that fixes the order of the two locks.
class Ntv2Card : public ComObjectRoot, public ntv2::INtv2Card, public Ntv2CardControl {
 public:
  using Interfaces = InterfaceMap<ntv2::INtv2Card, FreeThreadedMarshaler>;

  Ntv2Card(Ntv2CardProfile profile, Pace pace);

  ntv2::DeviceInfo Describe(uint32_t boardNumber) const;

  // card.cpp: capabilities and settings.
  BOOL CanDoVideoFormat(ntv2::VideoFormat format) override;
  BOOL CanDoInputSource(ntv2::InputSource source) override;
  BOOL CanDoWidget(ntv2::Widget widget) override;
  // Both formats are ignored, so a large raster gets as many frames as a small one. InitCirculate
  // holds endFrame against the same profile value.
  int32_t UsableFrames(ntv2::VideoFormat, ntv2::BufferFormat) override {
    return profile_.usableFrames;
  }
  uint32_t RasterBytes(ntv2::VideoFormat format, ntv2::BufferFormat bufferFormat,
                       ntv2::VancMode vanc) override;
  uint32_t SamplesInFrame(ntv2::FrameRate rate, uint32_t sampleRate, uint32_t frame) override;
  HRESULT ReadRegister(const ntv2::RegisterField& field, uint32_t* value) override;
  HRESULT WriteRegister(const ntv2::RegisterField& field, uint32_t value) override;
  HRESULT WriteChannelControl(ntv2::Channel channel, uint32_t bits, BOOL set) override;
  HRESULT WriteAudioControl(ntv2::AudioSystem system, uint32_t bits, BOOL set) override;
  HRESULT EnableChannel(ntv2::Channel channel) override;
  HRESULT GetInputFormat(ntv2::InputSource source, ntv2::VideoFormat* format) override;
  HRESULT SetVideoFormat(ntv2::Channel channel, ntv2::VideoFormat format) override;
  HRESULT GetFrameRate(ntv2::Channel channel, ntv2::FrameRate* rate) override;
  HRESULT SetFrameRate(ntv2::Channel channel, ntv2::FrameRate rate) override;
  HRESULT GetBufferFormat(ntv2::Channel channel, ntv2::BufferFormat* format) override;
  HRESULT SetBufferFormat(ntv2::Channel channel, ntv2::BufferFormat format) override;
  HRESULT GetVancMode(ntv2::Channel channel, ntv2::VancMode* mode) override;
  HRESULT SetVancMode(ntv2::Channel channel, ntv2::VancMode mode) override;
  HRESULT GetReference(ntv2::ReferenceSource* source) override;
  HRESULT SetReference(ntv2::ReferenceSource source) override;
  HRESULT GetSdiDirection(ntv2::Channel connector, ntv2::Direction* direction) override;
  HRESULT SetSdiDirection(ntv2::Channel connector, ntv2::Direction direction) override;
  HRESULT SetSdiOutputStandard(ntv2::Channel connector, ntv2::VideoFormat format) override;
  HRESULT SetAudioInput(ntv2::AudioSystem system, ntv2::InputSource source) override;
  HRESULT SetAudioChannels(ntv2::AudioSystem system, uint32_t channels) override;
  HRESULT GetSampleRate(ntv2::AudioSystem system, uint32_t* rate) override;
  HRESULT SetSampleRate(ntv2::AudioSystem system, uint32_t rate) override;
  HRESULT UseLargeAudioBuffer(ntv2::AudioSystem system) override;
  HRESULT SetSdiOutputAudio(ntv2::Channel connector, ntv2::AudioSystem system) override;
  void GetRouterField(ntv2::RouterInput input, ntv2::Channel channel,
                      ntv2::RegisterField* field) override;
  HRESULT ApplyRoutes(const ntv2::Route* routes, uint32_t count) override;
  HRESULT EncodeTimecode(const ntv2::Timecode& timecode, ntv2::TimecodeFormat format,
                         ntv2::Rp188* words) override;
  HRESULT DecodeTimecode(const ntv2::Rp188& words, ntv2::Timecode* timecode) override;

  // circulate.cpp: interrupts, rings and transfers.
  HRESULT SubscribeVertical(ntv2::Direction direction, ntv2::Channel channel) override;
  HRESULT WaitForVertical(ntv2::Direction direction, ntv2::Channel channel) override;
  HRESULT InitCirculate(const ntv2::CirculateSetup& setup) override;
  HRESULT StartCirculate(ntv2::Crosspoint crosspoint) override;
  HRESULT StopCirculate(ntv2::Crosspoint crosspoint) override;
  HRESULT GetCirculateStatus(ntv2::Crosspoint crosspoint, ntv2::CirculateStatus* status) override;
  HRESULT Capture(ntv2::Crosspoint crosspoint, const ntv2::CaptureTransfer& transfer,
                  ntv2::CaptureReport* report) override;
  HRESULT Play(ntv2::Crosspoint crosspoint, const ntv2::PlayoutTransfer& transfer) override;

  // The control side hands out this same object, so calls made through either interface act on one
  // state.
  ntv2::INtv2Card& Card() override { return *this; }
  CallLog& Log() override { return log_; }
  void SetSignal(ntv2::InputSource input, const Ntv2Signal& signal) override;
  // Goes straight to the ring, past the call log. The pair must name a port that the card has.
  int Step(ntv2::Direction direction, ntv2::Channel channel, int frames) override;
  ntv2::CirculateStatus Ring(ntv2::Direction direction, ntv2::Channel channel) override;
  // One watcher at a time: a new one replaces the last, and an empty function ends the reports.
  void Watch(std::function<void(const Ntv2Transferred&)> watcher) override;
  Ntv2ChannelState ChannelState(ntv2::Channel channel) override;
  Ntv2AudioState AudioState(ntv2::AudioSystem system) override;
  ntv2::ReferenceSource Reference() override { return reference_; }
  uint32_t Register(const ntv2::RegisterField& field) override;
  uint32_t RoutedTo(ntv2::RouterInput input, ntv2::Channel channel) override;

 private:
  // A ring, and what only the host that transfers on it touches.
  struct Port {
    ntv2::Direction direction;
    ntv2::Channel channel;
    // Held by pointer because the ring's ticker calls back to the ring's address, which must stay
    // put when the vector moves its ports.
    std::unique_ptr<CirculateRing> ring;
    // The raster that the picture below was built for. DrawPicture compares it with the channel's
    // present raster to tell when the picture is out of date.
    VideoProps drawn;
    // Empty until the first capture on this port, then kept from frame to frame.
    std::optional<TestPicture> picture;
    // The last frame that Play took, VANC rows included. Stays empty when the profile moves no
    // data.
    std::vector<uint8_t> memory;
  };

  // Both refuse an index that the card does not have.
  template <class State, class Value>
  HRESULT Read(const std::vector<State>& states, uint32_t index, Value State::* field, Value* out);
  template <class State, class Value>
  HRESULT Write(std::vector<State>& states, uint32_t index, Value State::* field, Value value);
  template <class State>
  HRESULT WriteControl(std::vector<State>& states, uint32_t index, uint32_t bits, bool set);
  void Store(const ntv2::RegisterField& field, uint32_t value);
  Ntv2Signal SignalOn(ntv2::InputSource input);

  // Must be finished before any other thread uses the card, since FindPort reads the ports without
  // a lock.
  void CreatePorts(Pace pace);
  Port* FindPort(ntv2::Direction direction, ntv2::Channel channel);
  Port* FindPort(ntv2::Crosspoint crosspoint);
  // Runs on a tick with the ring's lock held, so it must not call that ring. Nothing means no
  // signal, and all zeros mean a signal whose timecode is not to be used.
  std::optional<ntv2::Rp188> Feed(ntv2::Channel channel, int64_t frame);
  // The two differ in height alone, and the difference in their bytes is where the picture starts
  // in a buffer.
  struct Raster {
    VideoProps whole;   // With the VANC rows.
    VideoProps active;  // The picture alone.
  };
  void DrawPicture(Port& port, const Raster& raster, int64_t number, std::span<uint8_t> video);
  // Must be called without lock_, which it takes for itself.
  void Report(const Ntv2Transferred& transferred);

  // Never changes after construction, so any thread may read it without the lock.
  const Ntv2CardProfile profile_;
  CallLog log_;
  // Atomic, so that Reference() can read it without the lock.
  std::atomic<ntv2::ReferenceSource> reference_ = ntv2::ReferenceSource::External;

  // A tick holds its ring's lock while Feed looks up routes and signals here. Calling a ring with
  // this lock held would turn that order round and could deadlock.
  SlimLock lock_;  // Taken after a ring's.
  std::map<uint32_t, uint32_t> registers_;
  std::map<ntv2::InputSource, Ntv2Signal> signals_;
  std::vector<Ntv2ChannelState> channels_;
  std::vector<Ntv2AudioState> audio_;
  // Copied out under the lock and called after its release; see Report.
  std::function<void(const Ntv2Transferred&)> watcher_;

  // FindPort hands out pointers to these elements, so the vector must not grow or shrink once the
  // card is in use.
  std::vector<Port> ports_;
};

}  // namespace zd::sim
