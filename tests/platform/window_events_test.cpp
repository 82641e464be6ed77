// The window's events: what each event does to the focus and the close
// request, who is handed it, and that each WindowEvents keeps its own.
#include "platform/window_events.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <vector>

namespace kv {
namespace {

// Builds SDL events by hand and feeds them straight to WindowEvents objects, so the tests open no
// window. A dispatched event updates the focus and the close request and is passed to the
// registered handlers, and the tests read the outcome through the query calls and through
// counters. The last test takes another route, where signals the process sends to itself become
// close requests; it has to put the signal mask back afterwards.
SDL_Event Active(int state, int gain) {
  SDL_Event event{};
  event.type = SDL_ACTIVEEVENT;
  event.active.state = static_cast<Uint8>(state);
  event.active.gain = static_cast<Uint8>(gain);
  return event;
}

SDL_Event OfType(Uint8 type) {
  SDL_Event event{};
  event.type = type;
  return event;
}

TEST(WindowEvents, EachEventSetsTheFocusAndCloseRequestItSpeaksOf) {
  struct Case {
    const char* name;
    std::vector<SDL_Event> events;
    bool focus, quit;
  };
  // The state of an SDL 1.2 active event is a bit mask: mouse focus is 1 and input focus is 2, so
  // losing both arrives as state 3 with gain 0. The focus must follow the input bit, not the whole
  // value.
  const Case cases[] = {
      {"nothing yet", {}, true, false},
      {"input focus lost", {Active(SDL_APPINPUTFOCUS, 0)}, false, false},
      {"lost and back", {Active(SDL_APPINPUTFOCUS, 0), Active(SDL_APPINPUTFOCUS, 1)}, true, false},
      {"mouse focus only", {Active(SDL_APPMOUSEFOCUS, 0)}, true, false},
      {"input and mouse lost together", {Active(SDL_APPINPUTFOCUS | SDL_APPMOUSEFOCUS, 0)}, false, false},
      {"close button", {OfType(SDL_QUIT)}, true, true},
      {"a key", {OfType(SDL_KEYDOWN)}, true, false},
  };
  for (const Case& c : cases) {
    // A new object for each case, because focus and close request carry over from one event to the
    // next.
    WindowEvents events;
    for (const SDL_Event& event : c.events) events.DispatchWindowEvent(event);
    EXPECT_EQ(events.WindowHasFocus(), c.focus) << c.name;
    EXPECT_EQ(events.WindowQuitRequested(), c.quit) << c.name;
  }
}

TEST(WindowEvents, EveryOwnerIsHandedEveryEventUntilItLeaves) {
  WindowEvents events;
  int first = 0, second = 0, replaced = 0;
  // Both variables hold 0; only their addresses tell the owners apart.
  const int firstOwner = 0, secondOwner = 0;
  events.AddWindowEventHandler(&firstOwner, [&](const SDL_Event&) { ++first; });
  events.AddWindowEventHandler(&secondOwner, [&](const SDL_Event&) { ++second; });
  events.DispatchWindowEvent(OfType(SDL_KEYDOWN));
  events.DispatchWindowEvent(OfType(SDL_QUIT));
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 2);
  // A second registration by the same owner replaces its handler.
  events.AddWindowEventHandler(&firstOwner, [&](const SDL_Event&) { ++replaced; });
  events.DispatchWindowEvent(OfType(SDL_KEYUP));
  EXPECT_EQ(first, 2);
  EXPECT_EQ(replaced, 1);
  EXPECT_EQ(second, 3);
  events.RemoveWindowEventHandler(&secondOwner);
  events.DispatchWindowEvent(OfType(SDL_KEYUP));
  // The second owner got three of the four events, and the first owner's two handlers got two
  // each.
  EXPECT_EQ(second, 3);
  EXPECT_EQ(replaced, 2);
}

TEST(WindowEvents, TwoWindowsEventsKeepTheirOwnState) {
  WindowEvents closed, open;
  closed.DispatchWindowEvent(OfType(SDL_QUIT));
  closed.DispatchWindowEvent(Active(SDL_APPINPUTFOCUS, 0));
  EXPECT_TRUE(closed.WindowQuitRequested());
  EXPECT_FALSE(open.WindowQuitRequested());
  EXPECT_TRUE(open.WindowHasFocus());
  closed.ClearWindowQuitRequest();
  EXPECT_FALSE(closed.WindowQuitRequested());
  // A close request can also be made directly, without an event.
  open.RequestWindowQuit();
  EXPECT_TRUE(open.WindowQuitRequested());
  EXPECT_FALSE(closed.WindowQuitRequested());
}

// A held quit signal is a close request for the events that watch the
// signals, and for them only; each signal is taken once.
TEST(WindowEvents, AHeldQuitSignalClosesTheWindowThatWatchesIt) {
  sigset_t before;
  // With a null new set the call only reads the mask, which must be saved before HoldQuitSignals
  // changes it.
  ASSERT_EQ(pthread_sigmask(SIG_SETMASK, nullptr, &before), 0);
  // Must come before the first kill, since the default action of SIGHUP and SIGTERM ends the
  // process.
  HoldQuitSignals();
  WindowEvents watching, other;
  ASSERT_TRUE(watching.WatchQuitSignals());
  EXPECT_FALSE(watching.WindowQuitRequested());
  ASSERT_EQ(::kill(::getpid(), SIGHUP), 0);  // held: the process goes on
  EXPECT_TRUE(watching.WindowQuitRequested());
  EXPECT_FALSE(other.WindowQuitRequested());
  watching.ClearWindowQuitRequest();
  EXPECT_FALSE(watching.WindowQuitRequested()) << "the signal was taken once";
  ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
  EXPECT_TRUE(watching.WindowQuitRequested());
  // A signal still pending here would be delivered once the old mask unblocks it.
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace
}  // namespace kv
