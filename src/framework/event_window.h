// A hidden window through which any thread can have a function run on the thread that created it.
#pragma once

#include "platform/com/result.h"

#include <functional>

namespace zd {

class EventWindow {
 public:
  // The function may still be running when the window has been destroyed, so it must keep alive
  // what it uses.
  explicit EventWindow(std::function<void()> onWake);
  EventWindow(const EventWindow&) = delete;
  EventWindow& operator=(const EventWindow&) = delete;
  // On any thread. Wakes that are pending are lost.
  ~EventWindow();

  // False when the window could not be created, or has gone with its thread.
  bool Exists() const;
  void Wake() const;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM first, LPARAM second);

  const std::function<void()> onWake_;
  HWND window_;
};

}  // namespace zd
