/*
 * Passes SDL events to the registered handlers and keeps the focus and quit flags. Quit signals
 * take another route: HoldQuitSignals blocks them, WatchQuitSignals opens a descriptor for them
 * and WindowQuitRequested reads it. The blocking must come first, as an unblocked signal takes its
 * usual action instead of waiting to be read.
 */
#include "platform/window_events.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>

namespace kv {
namespace {

// Used for both blocking and watching, so that the two cover the same signals.
sigset_t QuitSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&signals, signal);
  return signals;
}

}  // namespace

WindowEvents::~WindowEvents() {
  if (quitSignals_ >= 0) ::close(quitSignals_);
}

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
  // Activity events about the mouse or iconifying alone leave the focus flag as it is. Both flags
  // change before the handlers run, so a handler sees the new state.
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

bool WindowEvents::WindowQuitRequested() const {
  // The read does not block: with no signal waiting it fails and the flag stays false. Once the
  // flag is set nothing is read, so a signal still waiting counts again after
  // ClearWindowQuitRequest.
  if (!quit_ && quitSignals_ >= 0) {
    signalfd_siginfo taken{};
    if (::read(quitSignals_, &taken, sizeof taken) == static_cast<ssize_t>(sizeof taken)) quit_ = true;
  }
  return quit_;
}

bool WindowEvents::WatchQuitSignals() {
  if (quitSignals_ >= 0) return true;
  const sigset_t signals = QuitSignals();
  quitSignals_ = ::signalfd(-1, &signals, SFD_NONBLOCK | SFD_CLOEXEC);
  return quitSignals_ >= 0;
}

void HoldQuitSignals() {
  const sigset_t signals = QuitSignals();
  ::pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

}  // namespace kv
