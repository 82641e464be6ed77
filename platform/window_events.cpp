#include "platform/window_events.h"

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <vector>

namespace kv {
namespace {

struct OwnedHandler {
  const void* owner;
  WindowEventHandler handler;
};

// SDL's event queue is one per process, and so is this list of its readers.
std::vector<OwnedHandler>& Handlers() {
  static std::vector<OwnedHandler> handlers;
  return handlers;
}

std::atomic<bool> g_focus{true};
std::atomic<bool> g_quit{false};

}  // namespace

void AddWindowEventHandler(const void* owner, WindowEventHandler handler) {
  auto& handlers = Handlers();
  auto found = std::find_if(handlers.begin(), handlers.end(), [owner](const OwnedHandler& h) { return h.owner == owner; });
  if (found != handlers.end()) {
    found->handler = std::move(handler);
  } else {
    handlers.push_back({owner, std::move(handler)});
  }
}

void RemoveWindowEventHandler(const void* owner) {
  auto& handlers = Handlers();
  handlers.erase(std::remove_if(handlers.begin(), handlers.end(), [owner](const OwnedHandler& h) { return h.owner == owner; }),
                 handlers.end());
}

void DispatchWindowEvent(const SDL_Event& event) {
  if (event.type == SDL_ACTIVEEVENT && (event.active.state & SDL_APPINPUTFOCUS)) {
    g_focus = event.active.gain != 0;
  } else if (event.type == SDL_QUIT) {
    g_quit = true;
  }
  for (const OwnedHandler& h : Handlers()) h.handler(event);
}

int PumpAndDispatchWindowEvents() {
  int count = 0;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    DispatchWindowEvent(event);
    ++count;
  }
  return count;
}

bool WindowHasFocus() { return g_focus; }
void SetWindowFocus(bool focused) { g_focus = focused; }
bool WindowQuitRequested() { return g_quit; }
void RequestWindowQuit() { g_quit = true; }

namespace {
extern "C" void OnQuitSignal(int) { g_quit = true; }
}  // namespace

void InstallQuitSignals() {
  static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}
void ClearWindowQuitRequest() { g_quit = false; }

}  // namespace kv
