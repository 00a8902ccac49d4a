/*
 * Drives ApplyGraphClock on a graph with one camera filter and reads the result back from the
 * graph's sync source. The calls build on each other: each one starts from the clock that the
 * former left.
 */
#include "directshow/source/graph_clock.h"
#include "directshow/toolkit/monikers.h"
#include "tests/directshow/support/simulated_devices.h"

namespace zd::test {
namespace {

class GraphClock : public SimulatedDevices {
 protected:
  GraphClock() {
    Plug(Camera(L"Cam"));
    std::vector<DeviceEntry> devices;
    ThrowIfFailed(GetAllFilters(CLSID_VideoInputDeviceCategory, devices));
    ThrowIfFailed(chain_.CreateGraph(L"video", devices.at(0).moniker, L"Cam"));
  }

  ComPtr<IReferenceClock> Clock() {
    ComPtr<IReferenceClock> clock;
    ThrowIfFailed(Query<IMediaFilter>(chain_.Graph())->GetSyncSource(clock.Put()));
    return clock;
  }

  // COM promises a stable pointer for IUnknown only, so clocks are compared through it.
  ComPtr<IUnknown> Identity(const ComPtr<IReferenceClock>& clock) { return clock.As<IUnknown>(); }

  CIngrixChain chain_{CreateNode(L"props")};
};

TEST_F(GraphClock, TakesTheNamedClockOrLeavesTheGraphsOwn) {
  constexpr wchar_t kSystemClock[] = L"{E436EBB1-524F-11CE-9F53-0020AF0BA770}";
  const auto camera = Query<IReferenceClock>(chain_.FindFilterByName(L"video"));
  ASSERT_TRUE(camera);

  ApplyGraphClock(chain_, L"NULL");
  EXPECT_FALSE(Clock());
  ApplyGraphClock(chain_, L"video");
  EXPECT_EQ(Identity(Clock()), Identity(camera));
  // The camera's clock was set just before, so a name that cannot be used must leave it in place,
  // not clear it.
  for (const wchar_t* unusable : {L"", L"{not a class", L"audio"}) {
    ApplyGraphClock(chain_, unusable);
    EXPECT_EQ(Identity(Clock()), Identity(camera)) << unusable;
  }
  ApplyGraphClock(chain_, kSystemClock);
  ASSERT_TRUE(Clock());
  EXPECT_NE(Identity(Clock()), Identity(camera));
  // Clearing first makes the check below prove that default brings a clock back.
  ApplyGraphClock(chain_, L"NULL");
  ApplyGraphClock(chain_, L"default");
  EXPECT_TRUE(Clock());
}

}  // namespace
}  // namespace zd::test
