#include "platform/window_events.h"

#include <signal.h>

#include <algorithm>

namespace kv {
namespace {

// Set by the quit signals' handler, which is handed no object to set.
std::atomic<bool> g_quitSignal{false};

extern "C" void OnQuitSignal(int) { g_quitSignal = true; }

}  // namespace

void WindowEvents::AddWindowEventHandler(const void* owner, WindowEventHandler handler) {
  auto found =
      std::find_if(handlers_.begin(), handlers_.end(), [owner](const OwnedHandler& h) { return h.owner == owner; });
  if (found != handlers_.end()) {
    found->handler = std::move(handler);
  } else {
    handlers_.push_back({owner, std::move(handler)});
  }
}

void WindowEvents::RemoveWindowEventHandler(const void* owner) {
  handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(),
                                 [owner](const OwnedHandler& h) { return h.owner == owner; }),
                  handlers_.end());
}

void WindowEvents::DispatchWindowEvent(const SDL_Event& event) {
  if (event.type == SDL_ACTIVEEVENT && (event.active.state & SDL_APPINPUTFOCUS)) {
    focus_ = event.active.gain != 0;
  } else if (event.type == SDL_QUIT) {
    quit_ = true;
  }
  for (const OwnedHandler& h : handlers_) h.handler(event);
}

int WindowEvents::PumpAndDispatchWindowEvents() {
  int count = 0;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    DispatchWindowEvent(event);
    ++count;
  }
  return count;
}

bool WindowEvents::WindowQuitRequested() const { return quit_ || g_quitSignal; }

void InstallQuitSignals() {
  static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

}  // namespace kv
