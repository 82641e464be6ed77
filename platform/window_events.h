#pragma once
// Hand-over of window events between the renderer (which pumps SDL's event
// queue where frames are presented) and the services that consume them (the
// input layer's key-state table, the focus flag). Every pumped event is
// passed to every registered handler, so none is dropped on the floor.
#include <SDL.h>

#include <functional>

namespace kv {

using WindowEventHandler = std::function<void(const SDL_Event& event)>;

// Registers the owner's handler (one per owner: a second call replaces it).
// Handlers are called in registration order and must not add or remove
// handlers while they run. The owner (the keyboard of an input state, a
// test) removes its handler before it goes.
void AddWindowEventHandler(const void* owner, WindowEventHandler handler);
void RemoveWindowEventHandler(const void* owner);
// Called by whoever pumps SDL events: forwards one event to every handler and
// keeps the focus flag and quit request up to date.
void DispatchWindowEvent(const SDL_Event& event);
// Drains SDL's queue through DispatchWindowEvent. Returns the number of events.
int PumpAndDispatchWindowEvents();

// Input focus of the program's window (SDL_APPINPUTFOCUS). True at start.
bool WindowHasFocus();
void SetWindowFocus(bool focused);
// Set when the window was asked to close.
bool WindowQuitRequested();
// Asks the program to quit as if its window had been closed (safe to call
// from a signal handler).
void RequestWindowQuit();
// SIGTERM, SIGINT and SIGHUP request a quit, so that the game ends in
// order (settings saved) instead of dying.
void InstallQuitSignals();
void ClearWindowQuitRequest();

}  // namespace kv
