#include "framework/event_window.h"

#include "foundation/locks.h"
#include "platform/com/module.h"

namespace zd {
namespace {

constexpr wchar_t kClassName[] = L"ZDDeviceEventWindow";
constexpr wchar_t kWindowName[] = L"~[ MObject Events ]~";
constexpr UINT kWakeMessage = 0x1423;
constexpr RECT kBounds = {64, 64, 256, 256};

// Keeps an EventWindow alive while its window's link to it is followed.
constinit SlimLock linkLock;

// The class names no code of this module, and a window does so only while it is linked. Both may
// therefore outlast the module.
HWND CreateMessageWindow() {
  const WNDCLASSW windowClass{.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS,
                              .lpfnWndProc = DefWindowProcW,
                              .hInstance = GetModuleHandleW(nullptr),
                              .hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1),
                              .lpszClassName = kClassName};
  RegisterClassW(&windowClass);  // Fails from the second time on.
  return CreateWindowExW(WS_EX_APPWINDOW | WS_EX_WINDOWEDGE, kClassName, kWindowName,
                         WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, kBounds.left,
                         kBounds.top, kBounds.right - kBounds.left, kBounds.bottom - kBounds.top,
                         HWND_MESSAGE, nullptr, windowClass.hInstance, nullptr);
}

const EventWindow* LinkOf(HWND window) {
  return reinterpret_cast<const EventWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void Link(HWND window, const EventWindow* owner, WNDPROC procedure) {
  std::scoped_lock lock(linkLock);
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
  SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
}

}  // namespace

EventWindow::EventWindow(std::function<void()> onWake)
    : onWake_(std::move(onWake)), window_(CreateMessageWindow()) {
  if (window_) Link(window_, this, Procedure);
}

EventWindow::~EventWindow() {
  if (!Exists()) return;
  Link(window_, nullptr, DefWindowProcW);
  // Only its own thread can destroy a window.
  if (GetWindowThreadProcessId(window_, nullptr) == GetCurrentThreadId()) {
    DestroyWindow(window_);
  } else {
    PostMessageW(window_, WM_CLOSE, 0, 0);
  }
}

bool EventWindow::Exists() const { return window_ && LinkOf(window_) == this; }

void EventWindow::Wake() const { PostMessageW(window_, kWakeMessage, 0, 0); }

LRESULT CALLBACK EventWindow::Procedure(HWND window, UINT message, WPARAM first,
                                        LPARAM second) try {
  if (message != kWakeMessage) return DefWindowProcW(window, message, first, second);

  const ModuleLock moduleLock;
  std::function<void()> onWake;
  {
    std::shared_lock lock(linkLock);
    if (const EventWindow* owner = LinkOf(window)) onWake = owner->onWake_;
  }
  if (onWake) onWake();
  return 0;
} catch (const std::exception&) {
  return 0;  // No exception may pass through the system's message loop.
}

}  // namespace zd
