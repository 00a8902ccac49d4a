// The simulated driver's DLL: its cards, the iterator over them, and the control object.
#include "platform/com/server.h"
#include "simulators/decklink/driver/card.h"

namespace zd::sim {
namespace {

constexpr int kDefaultCards = 2;

// One for the process, and never destroyed: a driver's threads run until the process ends.
class Rack {
 public:
  static Rack& Instance() {
    static Rack& rack = *new Rack();
    return rack;
  }

  CallLog log;

  void Install(const std::vector<CardProfile>& profiles, Pace pace) {
    std::scoped_lock lock(lock_);
    installed_.clear();
    for (const CardProfile& profile : profiles) {
      installed_.push_back(all_.emplace_back(MakeObject<SimulatedCard>(profile, pace)).Get());
    }
  }

  std::vector<SimulatedCard*> Cards() const {
    std::shared_lock lock(lock_);
    return installed_;
  }

 private:
  Rack() {
    std::vector<CardProfile> profiles(kDefaultCards);
    for (int i = 0; i < kDefaultCards; ++i) profiles[i].attributes[CardProfile::PersistentId] += i;
    Install(profiles, Pace::RealTime);

    // For a client that cannot reach the control interface, as in the demo.
    if (GetEnvironmentVariableW(L"ZD_SIMULATED_CABLE", nullptr, 0)) {
      installed_[0]->Output().SetPace(OutputPace::OnDemand);
      installed_[0]->Connect(installed_[1]);
    }
  }

  mutable SlimLock lock_;
  std::vector<ComPtr<SimulatedCard>> all_;
  std::vector<SimulatedCard*> installed_;
};

class Iterator : public ComObjectRoot, public IDeckLinkIterator {
 public:
  using Interfaces = InterfaceMap<IDeckLinkIterator>;

  HRESULT FinalConstruct() { return Rack::Instance().log.Record("Iterator.Create"); }

  HRESULT Next(IDeckLink** card) override {
    RETURN_IF_FAILED(Answer(card, nullptr));
    SIMULATED_CALL(Rack::Instance().log, "Iterator.Next");
    return next_ < cards_.size() ? ComPtr(cards_[next_++]).CopyTo(card) : S_FALSE;
  }

 private:
  const std::vector<SimulatedCard*> cards_ = Rack::Instance().Cards();
  size_t next_ = 0;
};

class Controller : public ComObjectRoot, public IDeckLinkSimulator {
 public:
  using Interfaces = InterfaceMap<IDeckLinkSimulator, FreeThreadedMarshaler>;

  void Install(const std::vector<CardProfile>& cards, Pace pace) override {
    rack_.Install(cards, pace);
  }
  CardControl& Card(size_t index) override { return At(index); }
  void Connect(size_t output, size_t input) override { At(output).Connect(&At(input)); }
  void Disconnect(size_t output) override { At(output).Connect(nullptr); }
  CallLog& Log() override { return rack_.log; }

 private:
  SimulatedCard& At(size_t index) const { return *rack_.Cards().at(index); }

  Rack& rack_ = Rack::Instance();
};

constexpr ObjectMapEntry kObjectMap[] = {
    {decklink::kIteratorClass, CreateInstance<Iterator>},
    {kDeckLinkSimulatorClass, CreateInstance<Controller>},
};

ComServer theServer(kObjectMap);

}  // namespace
}  // namespace zd::sim

COM_SERVER_EXPORTS(zd::sim::theServer)
