#pragma once
// Hand-over of window events between the renderer (which pumps SDL's event
// queue where frames are presented) and the services that consume them (the
// input layer's key-state table, the focus flag). Every pumped event is
// passed to every registered handler, so none is dropped on the floor.
#include <SDL.h>

#include <atomic>
#include <functional>
#include <vector>

namespace kv {

using WindowEventHandler = std::function<void(const SDL_Event& event)>;

// The readers of SDL's event queue and what the events said about the
// window: its input focus and a request to close it. app/ owns the game's
// one and hands it to the keyboard, the menus, the stage and whoever pumps
// the queue; a test or tool makes its own. Its handlers are called on the
// thread that pumps.
class WindowEvents {
 public:
  WindowEvents() = default;
  ~WindowEvents();
  WindowEvents(const WindowEvents&) = delete;
  WindowEvents& operator=(const WindowEvents&) = delete;

  // Registers the owner's handler (one per owner: a second call replaces
  // it). Handlers are called in registration order and must not add or
  // remove handlers while they run. The owner (a keyboard, a test) removes
  // its handler before it goes.
  void AddWindowEventHandler(const void* owner, WindowEventHandler handler);
  void RemoveWindowEventHandler(const void* owner);
  // Called by whoever pumps SDL events: forwards one event to every handler
  // and keeps the focus flag and quit request up to date.
  void DispatchWindowEvent(const SDL_Event& event);
  // Drains SDL's queue through DispatchWindowEvent. Returns the number of events.
  int PumpAndDispatchWindowEvents();

  // Input focus of the program's window (SDL_APPINPUTFOCUS). True at start.
  bool WindowHasFocus() const { return focus_; }
  void SetWindowFocus(bool focused) { focus_ = focused; }
  // Set when the window was asked to close, or (once WatchQuitSignals has
  // succeeded) a quit signal came.
  bool WindowQuitRequested() const;
  // Asks the program to quit as if its window had been closed.
  void RequestWindowQuit() { quit_ = true; }
  // Forgets the close request (a quit signal already taken included).
  void ClearWindowQuitRequest() { quit_ = false; }
  // From now on takes the quit signals, which HoldQuitSignals keeps from
  // every thread, as a close request. False when they cannot be watched.
  bool WatchQuitSignals();

 private:
  struct OwnedHandler {
    const void* owner;
    WindowEventHandler handler;
  };
  std::vector<OwnedHandler> handlers_;
  // Safe to read from any thread; a quit signal is taken in when read.
  std::atomic<bool> focus_{true};
  mutable std::atomic<bool> quit_{false};
  int quitSignals_ = -1;  // the signal descriptor of WatchQuitSignals
};

// Holds SIGTERM, SIGINT and SIGHUP back from the calling thread and every
// thread it starts afterwards (call it first in main): instead of ending the
// process they wait for the window events that watch them, so that the game
// ends in order (settings saved) instead of dying. A program the game
// starts must be given them back.
void HoldQuitSignals();

}  // namespace kv
