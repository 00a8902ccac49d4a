// The simulator's DLL: its cards, the driver object that finds them, and the control object.
#include "platform/com/server.h"
#include "simulators/ntv2/driver/card.h"

namespace zd::sim {
namespace {

using Cards = std::vector<ComPtr<Ntv2Card>>;

// One for the process, and never destroyed: a card's threads run until the process ends.
struct Machine {
  // A static inside the function is built on first use, once, even when threads race for it.
  // Allocating it with new means that no destructor runs at exit.
  static Machine& Get() {
    static Machine& machine = *new Machine();
    return machine;
  }

  // Returns a copy whose pointers hold references, so the caller can go on using the cards after
  // the lock is released and after another Install.
  Cards Installed() {
    std::shared_lock hold(lock);
    return cards;
  }

  CallLog log;
  SlimLock lock;
  // One real-time card with the default profile is there from the start, before any Install.
  Cards cards = {MakeObject<Ntv2Card>(Ntv2CardProfile{}, Pace::RealTime)};
};

class Driver : public ComObjectRoot, public ntv2::INtv2Driver {
 public:
  using Interfaces = InterfaceMap<ntv2::INtv2Driver>;

  HRESULT FinalConstruct() { return machine_.log.Record("Create"); }

  HRESULT Scan(uint32_t boardMask, uint32_t* count) override {
    SIMULATED_CALL(machine_.log, "Scan", boardMask);
    RETURN_HR_IF_NULL(E_POINTER, count);
    // The list is a snapshot. Indexes in GetDeviceInfo and OpenCard refer to it until the next
    // Scan, whatever is installed meanwhile.
    found_ = boardMask & ntv2::kScanBoardMask ? machine_.Installed() : Cards{};
    *count = static_cast<uint32_t>(found_.size());
    return S_OK;
  }

  HRESULT GetDeviceInfo(uint32_t index, ntv2::DeviceInfo* info) override {
    SIMULATED_CALL(machine_.log, "GetDeviceInfo", index);
    RETURN_HR_IF(E_INVALIDARG, index >= found_.size() || !info);
    *info = found_[index]->Describe(index);
    return S_OK;
  }

  HRESULT OpenCard(uint32_t boardNumber, uint32_t boardType, ntv2::INtv2Card** card) override {
    SIMULATED_CALL(machine_.log, "OpenCard", boardNumber);
    // Before the first Scan the list is empty, so every board number is refused.
    RETURN_HR_IF(E_INVALIDARG, boardNumber >= found_.size() || boardType != ntv2::kScanBoardMask);
    return found_[boardNumber].CopyTo(card);
  }

 private:
  Machine& machine_ = Machine::Get();
  Cards found_;
};

class Controller : public ComObjectRoot, public INtv2Simulator {
 public:
  using Interfaces = InterfaceMap<INtv2Simulator, FreeThreadedMarshaler>;

  void Install(const std::vector<Ntv2CardProfile>& profiles, Pace pace) override {
    // Declared before the lock, so it is destroyed after it: the old cards, swapped in here, are
    // released with the lock already free. The new cards are likewise built before the lock is
    // taken.
    Cards cards;
    for (const Ntv2CardProfile& profile : profiles)
      cards.push_back(MakeObject<Ntv2Card>(profile, pace));
    std::scoped_lock lock(machine_.lock);
    machine_.cards.swap(cards);
  }
  // An index past the end throws. The reference does not keep the card alive, so it is good only
  // while the card stays installed or is held elsewhere.
  Ntv2CardControl& Card(size_t index) override { return *machine_.Installed().at(index); }
  CallLog& Log() override { return machine_.log; }

 private:
  Machine& machine_ = Machine::Get();
};

constexpr ObjectMapEntry kObjectMap[] = {
    {ntv2::kDriverClass, CreateInstance<Driver>},
    {kNtv2SimulatorClass, CreateInstance<Controller>},
};

ComServer theServer(kObjectMap);

}  // namespace
}  // namespace zd::sim

COM_SERVER_EXPORTS(zd::sim::theServer)
