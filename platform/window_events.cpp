/*
 * Keeps a list of event handlers and two process-wide flags, focus and quit. Events drained from
 * SDL's queue update the flags first and then go to the handlers, so a handler reads the new
 * state. The quit flag can also be raised by a signal or a direct request, and it stays set until
 * ClearWindowQuitRequest.
 */
#include "platform/window_events.h"

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <vector>

namespace kv {
namespace {

std::vector<WindowEventHandler>& Handlers() {
  // Built on first use, so a handler registered during another file's static initialisation finds
  // a constructed list.
  static std::vector<WindowEventHandler> handlers;
  return handlers;
}

std::atomic<bool> g_focus{true};
std::atomic<bool> g_quit{false};

}  // namespace

void AddWindowEventHandler(WindowEventHandler handler) {
  auto& handlers = Handlers();
  if (std::find(handlers.begin(), handlers.end(), handler) == handlers.end()) {
    handlers.push_back(handler);
  }
}

void RemoveWindowEventHandler(WindowEventHandler handler) {
  auto& handlers = Handlers();
  handlers.erase(std::remove(handlers.begin(), handlers.end(), handler), handlers.end());
}

void DispatchWindowEvent(const SDL_Event& event) {
  if (event.type == SDL_ACTIVEEVENT && (event.active.state & SDL_APPINPUTFOCUS)) {
    g_focus = event.active.gain != 0;
  } else if (event.type == SDL_QUIT) {
    g_quit = true;
  }
  // A handler must not add or remove handlers, since changing the vector can invalidate this
  // loop's iterators.
  for (WindowEventHandler handler : Handlers()) handler(event);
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
  // A signal handler may only touch atomics that are lock-free, so a platform without them fails
  // to compile.
  static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}
void ClearWindowQuitRequest() { g_quit = false; }

}  // namespace kv
