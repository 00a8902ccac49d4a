/*
 * Implements COM's connection point protocol on top of a shared event queue. A client finds or
 * enumerates a point and advises its sink there, which enters the sink in the queue's lists;
 * QueueEvent then feeds the queue, which calls the sinks from a window or a thread. A point's
 * index is the same in points_, EventSinks::kPoints and the sink lists.
 */
#include "framework/event_source.h"

#include "foundation/enumerator.h"

#include <olectl.h>

#include <algorithm>

namespace zd {
namespace {

constexpr Setting<bool> kObjectEventsUseWindow{L"object::events.use_window", false};

// Detach hands the sink's reference over to the CONNECTDATA, whose receiver has to release it.
CONNECTDATA NewConnectData(EventSinks::Connection connection) {
  return {connection.sink.Detach(), connection.cookie};
}

using PointEnumerator =
    Enumerator<IEnumConnectionPoints, ComPtr<IConnectionPoint>, NewReference<IConnectionPoint>>;
using ConnectionEnumerator = Enumerator<IEnumConnections, EventSinks::Connection, NewConnectData>;

}  // namespace

CProxyIMEvents_VB2::CProxyIMEvents_VB2(const ComObjectRoot& owner, XMLNodePtr settings)
    : eventOwner_(owner),
      eventSettings_(std::move(settings)),
      points_{ComPart<Point>(this, *this, 0), ComPart<Point>(this, *this, 1),
              ComPart<Point>(this, *this, 2)} {}

void CProxyIMEvents_VB2::ResetEventSettings() {
  eventSettings_->Set(kObjectEventsUseWindow, kObjectEventsUseWindow.fallback);
}

bool CProxyIMEvents_VB2::WantsWindow() const {
  // Either setting is enough: a false in the object's own setting does not cancel a true in the
  // general one.
  return eventSettings_->Get(kObjectEventsUseWindow) || eventSettings_->Get(kEventsUseWindow);
}

HRESULT CProxyIMEvents_VB2::EnumConnectionPoints(IEnumConnectionPoints** points) try {
  std::vector<ComPtr<IConnectionPoint>> all;
  for (auto& point : points_) all.emplace_back(&point);
  return MakeObject<PointEnumerator>(std::move(all)).CopyTo(points);
}
CATCH_RETURN()

HRESULT CProxyIMEvents_VB2::FindConnectionPoint(REFIID id, IConnectionPoint** point) {
  RETURN_HR_IF_NULL(E_POINTER, point);
  *point = nullptr;
  const auto found = std::ranges::find(EventSinks::kPoints, id);
  RETURN_HR_IF(CONNECT_E_NOCONNECTION, found == EventSinks::kPoints.end());
  // The position in kPoints picks the point: IID_IFrameEventSink is entry 1 and gives points_[1].
  return ComPtr<IConnectionPoint>(&points_[found - EventSinks::kPoints.begin()]).CopyTo(point);
}

HRESULT CProxyIMEvents_VB2::QueueEvent(std::wstring_view channel, std::wstring_view name,
                                       std::wstring_view parameter, IUnknown* object,
                                       EventDelivery delivery) try {
  // The object is usually the source itself. Only a reference that goes into the queue may become
  // its last, since the source cannot stop its driver from the driver's own thread.
  RETURN_HR_IF(S_FALSE, events_->IsStopped());
  NamedEvent event{std::wstring(channel), std::wstring(name), std::wstring(parameter),
                   Query<IUnknown>(object)};
  // Asked after the reference is taken: if the source was alive then, the event keeps it so.
  RETURN_HR_IF(S_FALSE, eventOwner_.IsDying());
  // Put tests for a stop again under the queue's lock, since Stop can run after the first test
  // above.
  return events_->Put(std::move(event), delivery);
}
CATCH_RETURN()

HRESULT CProxyIMEvents_VB2::Point::GetConnectionInterface(IID* id) {
  RETURN_HR_IF_NULL(E_POINTER, id);
  *id = EventSinks::kPoints[index_];
  return S_OK;
}

HRESULT CProxyIMEvents_VB2::Point::GetConnectionPointContainer(
    IConnectionPointContainer** container) {
  return ComPtr<IConnectionPointContainer>(&source_).CopyTo(container);
}

HRESULT CProxyIMEvents_VB2::Point::Advise(IUnknown* sink, DWORD* cookie) try {
  RETURN_HR_IF(E_POINTER, !sink || !cookie);
  *cookie = 0;
  // Comes before Add, so that wakes already go to the window when the new sink is listed. An
  // existing window stays, and its thread goes on delivering even if another thread advises here.
  if (source_.WantsWindow()) source_.events_->OpenWindow();
  return source_.events_->Sinks().Add(*sink, *cookie);
}
CATCH_RETURN()

HRESULT CProxyIMEvents_VB2::Point::Unadvise(DWORD cookie) try {
  EventQueue& events = *source_.events_;
  const HRESULT result = events.Sinks().Remove(cookie);
  // IsEmpty looks at the lists of all three points, so removing the last sink of one point keeps
  // the window while another point still has a sink.
  if (events.Sinks().IsEmpty()) events.CloseWindow();
  return result;
}
CATCH_RETURN()

HRESULT CProxyIMEvents_VB2::Point::EnumConnections(IEnumConnections** connections) try {
  // Connections copies the list, so a later Advise or Unadvise does not change what this
  // enumerator returns.
  return MakeObject<ConnectionEnumerator>(source_.events_->Sinks().Connections(index_))
      .CopyTo(connections);
}
CATCH_RETURN()

}  // namespace zd
